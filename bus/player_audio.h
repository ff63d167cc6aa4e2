// The live bus's sound clips and its five sound sources: the engine loop, the
// horn, indicator and wiper loops that the cab controls start and pause, and one
// source for the door and switch one-shots. The clips are synthesised at start-up
// (platform/sound_synth.h) and set by the bus builder.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace cb {

class PlayerAudio final : public Component {
    CB_COMPONENT(PlayerAudio)
public:
    Ref<AudioClip> busSound;   // engine loop
    Ref<AudioClip> brakeAir;   // air-brake hiss, played once
    Ref<AudioClip> busHorn;    // horn loop
    Ref<AudioClip> busDoor;    // door, played once
    Ref<AudioClip> busSignal;  // indicator ticking loop
    Ref<AudioClip> busWiper;   // wiper loop
    Ref<AudioClip> busSwitch;  // switch click, played once
    Ref<AudioClip> rainSound;  // carried; nothing plays it
    Ref<AudioSource> m_busSound;
    Ref<AudioSource> m_busHorn;
    Ref<AudioSource> m_busSignal;
    Ref<AudioSource> m_busWiper;
    Ref<AudioSource> m_busTek;

    void inspect(Inspector& in) override;
    void onStart() override;

    // A new looping source on the bus for `clip`, at volume 1, already playing.
    AudioSource& Kurulum(const Ref<AudioClip>& clip);
};

}  // namespace cb
