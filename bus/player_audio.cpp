#include "bus/player_audio.h"

#include "platform/core/game_object.h"

namespace cb {

void PlayerAudio::inspect(Inspector& in) {
    in("busSound", busSound);
    in("brakeAir", brakeAir);
    in("busHorn", busHorn);
    in("busDoor", busDoor);
    in("busSignal", busSignal);
    in("busWiper", busWiper);
    in("busSwitch", busSwitch);
    in("rainSound", rainSound);
    in("m_busSound", m_busSound);
    in("m_busHorn", m_busHorn);
    in("m_busSignal", m_busSignal);
    in("m_busWiper", m_busWiper);
    in("m_busTek", m_busTek);
}

AudioSource& PlayerAudio::Kurulum(const Ref<AudioClip>& clip) {
    auto& source = gameObject().addComponent<AudioSource>();
    source.clip = clip;
    source.volume = 1;
    source.loop = true;
    source.play();
    return source;
}

void PlayerAudio::onStart() {
    m_busSound = &Kurulum(busSound);
    m_busHorn = &Kurulum(busHorn);
    m_busSignal = &Kurulum(busSignal);
    m_busWiper = &Kurulum(busWiper);
    // The one-shot host starts on the door clip like the others and is stopped
    // below: only its overlaid one-shots are ever heard.
    m_busTek = &Kurulum(busDoor);
    m_busSound->volume = 1;
    m_busSignal->stop();
    m_busHorn->stop();
    m_busWiper->stop();
    m_busTek->stop();
}

}  // namespace cb
