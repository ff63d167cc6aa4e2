// The live bus's cab buttons: headlights, indicators and hazard lights with their
// pulsing lamp material, doors with the door button's lock-out, wiper and horn.
//
// Depends on the lamp materials and renderers set by the bus builder, the
// animators on the door leaves and the wiper, and the sources of PlayerAudio.
#include <algorithm>
#include <cmath>

#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/core/animator.h"
#include "platform/core/engine.h"

namespace cb {

namespace {

constexpr float kBeamIntensity = 2;
constexpr float kDoorLockSeconds = 3.5f;  // game time the door button stays locked
constexpr float kOneShotVolume = 0.8f;

void fire(const RefList<GameObject>& objects, std::string_view trigger) {
    for (const Ref<GameObject>& o : objects)
        if (o)
            if (auto* animator = o->getComponent<Animator>()) animator->setTrigger(trigger);
}

void playSource(const Ref<AudioSource>& source) {
    if (source) source->play();
}

void pauseSource(const Ref<AudioSource>& source) {
    if (source) source->pause();
}

void oneShot(const Ref<AudioSource>& source, const Ref<AudioClip>& clip) {
    if (source) source->playOneShot(clip, kOneShotVolume);
}

}  // namespace

void SimpleCarController::OnFarlar() {
    HeadLightsOn = !HeadLightsOn;
    setMaterials(onFarlar, HeadLightsOn ? headlightOn : headlightOff);
    if (OnIsik) OnIsik->intensity = HeadLightsOn ? kBeamIntensity : 0;
}

void SimpleCarController::SolSinyal() { toggleIndicator(Sinyaller::solacik, true, false); }

void SimpleCarController::SagSinyal() { toggleIndicator(Sinyaller::sagacik, false, true); }

void SimpleCarController::Dortluler() { toggleIndicator(Sinyaller::dortluacik, true, true); }

void SimpleCarController::toggleIndicator(Sinyaller mode, bool left, bool right) {
    PlayerAudio* audio = ses.get();
    if (Sinyal == mode) {
        // Only the mode's own lamps go dark: the others are dark already.
        Sinyal = Sinyaller::hepsikapali;
        if (left) setMaterials(solSinyal, lrsignalOff);
        if (right) setMaterials(sagSinyal, lrsignalOff);
        if (audio) pauseSource(audio->m_busSignal);
        return;
    }
    Sinyal = mode;
    if (audio) playSource(audio->m_busSignal);
    setMaterials(solSinyal, left ? lrsignalOn : lrsignalOff);
    setMaterials(sagSinyal, right ? lrsignalOn : lrsignalOff);
}

void SimpleCarController::updateIndicatorPulse() {
    const float t = engine().clock().floatTime();
    const float r = std::clamp(2 * t - 2 * std::floor(t), 0.0f, 2.0f);
    const float e = 1 - std::fabs(r - 1);
    if (Material* lit = lrsignalOn.get()) lit->emission = Color{e, e, e, e};
}

void SimpleCarController::KapiAc() {
    kapilar = !kapilar;
    fire(solkapilar, "OpenCloseSol");
    fire(sagkapilar, "OpenCloseSag");
    if (PlayerAudio* audio = ses.get()) oneShot(audio->m_busTek, audio->busDoor);
    if (KapiButton) KapiButton->interactable = false;
    invoke("KapiBtn", kDoorLockSeconds);
}

void SimpleCarController::KapiBtn() {
    if (KapiButton) KapiButton->interactable = true;
}

void SimpleCarController::SilecekAc() {
    silecekler = !silecekler;
    if (Silecek)
        if (auto* animator = Silecek->getComponent<Animator>()) animator->setTrigger("SilecekAcKapat");
    PlayerAudio* audio = ses.get();
    if (!audio) return;
    oneShot(audio->m_busTek, audio->busSwitch);
    if (silecekler)
        playSource(audio->m_busWiper);
    else
        pauseSource(audio->m_busWiper);
}

void SimpleCarController::KornaBas() {
    if (PlayerAudio* audio = ses.get()) playSource(audio->m_busHorn);
}

void SimpleCarController::KornaCek() {
    if (PlayerAudio* audio = ses.get()) pauseSource(audio->m_busHorn);
}

}  // namespace cb
