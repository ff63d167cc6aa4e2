// Sound as the game sees it: clips and sources. A source plays its own clip
// (volume, pitch, looping, play, pause, stop) and overlays one-shots that never
// interrupt that clip. Sources keep their playback state themselves, advancing it
// every frame by real frame time (sound goes on while the game is paused), so a
// headless run knows what is audible; the audio output (SDL mixer in a window,
// null when headless) only reads every live source of the scene each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace cb {

class Scene;

// Mono samples in [-1, 1]; synthesised by the game at start-up.
class AudioClip final : public Object {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name(std::move(name)), sampleRate(sampleRate), samples(std::move(samples)) {}
    std::string name;
    int sampleRate;
    std::vector<float> samples;

    std::string displayName() const override { return name; }
};

class AudioSource final : public Component {
    CB_COMPONENT(AudioSource)
public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void play();       // from the start
    void pause();      // keeps the position
    void unPause();
    void stop();
    // Overlays `clip` once at volume * volumeScale; it neither interrupts nor is
    // interrupted by the source's own clip (pause and stop leave it playing).
    void playOneShot(Ref<AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const { return playing_ && !paused_; }  // false while paused
    bool isPaused() const { return paused_; }
    // Whether anything of this source can be heard now: its own clip playing,
    // not paused, at a volume above 0, or a live one-shot at a volume above 0.
    bool isAudible() const;

    // Playback state (where the clip is, live one-shots).
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale;
        double position;  // samples
        uint32_t serial;  // tells the mixer's voices apart
    };
    double position = 0;  // samples into `clip`
    std::vector<OneShot> oneShots;
    // Bumped by play and stop: the mixer restarts its voice when it changes.
    uint32_t playSerial() const { return playSerial_; }
    // Advances playback by `seconds`; update() does it once a frame.
    void advance(float seconds);

    void inspect(Inspector& in) override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    uint32_t playSerial_ = 0;
    uint32_t nextShotSerial_ = 0;
};

// The mixer: reads the scene's sources once per frame.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void update(Scene* scene, float dt) = 0;
};

// The player's master volume, 0 to 1: every output scales its whole mix by it.
// One for the process, as there is one speaker; set from the settings file.
void setMasterVolume(float volume);
float masterVolume();

// Plays nothing (headless runs, tests).
std::unique_ptr<AudioOutput> makeNullAudio();
// An SDL2 audio device mixing every live source (platform/audio_sdl.cpp). Falls
// back to SDL's dummy driver when no sound device opens, and to the null output
// when even that fails.
std::unique_ptr<AudioOutput> makeSdlAudio();

}  // namespace cb
