// The live bus's views: chase and cab view, the mirror camera, the look buttons
// that turn both views while held, and the big map that pauses the game.
//
// Depends on the camera objects and the chase camera's goal and look points set
// by the bus builder; the renderer draws what the cameras see.
#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"

namespace cb {

namespace {

constexpr float kCabEngineVolume = 0.7f;
constexpr float kMapPanStep = 200;  // metres along the map camera's own axes
const Vec3 kSmallMapPosition{0, 160, 70};
const Vec3 kBigMapPosition{0, 500, 70};
const Vec3 kLeftMirrorPosition{-1.3f, 0.54f, 5};
const Vec3 kLeftMirrorEuler{0, 200, 0};
const Vec3 kRightMirrorPosition{1.3f, 0.54f, 5};
const Vec3 kRightMirrorEuler{0, 160, 0};

void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setLocalPosition(const Ref<GameObject>& object, Vec3 position) {
    if (object) object->setLocalPosition(position);
}

void setLocalEuler(const Ref<GameObject>& object, Vec3 degrees) {
    if (object) object->setLocalEulerAngles(degrees);
}

}  // namespace

void SimpleCarController::AnaKamera() {
    IcCam = !IcCam;
    AudioSource* engineSound = ses ? ses->m_busSound.get() : nullptr;
    if (!IcCam) {
        setActive(Camera, true);
        setActive(IcCamera, false);
        if (engineSound) engineSound->volume = 1;
        setActive(AynaCam, false);
    } else {
        setActive(Camera, false);
        setActive(IcCamera, true);
        if (engineSound) engineSound->volume = kCabEngineVolume;
        if (Aynalar) setActive(AynaCam, true);
    }
}

void SimpleCarController::AynaAc() {
    Aynalar = !Aynalar;
    if (Aynalar) {
        if (IcCam) setActive(AynaCam, true);
    } else {
        setActive(AynaCam, false);
    }
}

void SimpleCarController::GeriKameraAc() {
    setLocalPosition(target, Vec3(0, 3, 10));
    setLocalPosition(IcCamera, Vec3(0, 0.6f, 7.5f));
    setLocalEuler(IcCamera, Vec3(15, 180, 0));
    // The chase camera jumps to the goal point (it sits at the top level, so its
    // local position is a world position) instead of gliding round the bus.
    if (Camera && target) Camera->setLocalPosition(target->position());
}

void SimpleCarController::SolKameraAc() {
    setLocalPosition(target, Vec3(5, 1, 5.5f));
    setLocalPosition(looktarget, Vec3(0, 0, 5));
    setLocalEuler(IcCamera, Vec3(5, -60, 0));
}

void SimpleCarController::SagKameraAc() {
    setLocalPosition(target, Vec3(-5, 1, 5.5f));
    setLocalPosition(looktarget, Vec3(0, 0, 5));
    setLocalEuler(IcCamera, Vec3(10, 65, 0));
    setLocalPosition(AynaCam, kRightMirrorPosition);
    setLocalEuler(AynaCam, kRightMirrorEuler);
}

void SimpleCarController::SolArkaKameraAc() {
    setLocalPosition(target, Vec3(5, 1, 7));
    setLocalPosition(looktarget, Vec3(0, 0, 0));
    setLocalPosition(IcCamera, Vec3(-3, 0.6f, 7.5f));
    setLocalEuler(IcCamera, Vec3(10, 145, 0));
}

void SimpleCarController::SagArkaKameraAc() {
    setLocalPosition(target, Vec3(-5, 1, 7));
    setLocalPosition(looktarget, Vec3(0, 0, 0));
    setLocalPosition(IcCamera, Vec3(3, 0.6f, 7.5f));
    setLocalEuler(IcCamera, Vec3(10, -145, 0));
}

void SimpleCarController::SagSolGeriKameraKapat() {
    setLocalPosition(target, eskitarget);
    setLocalPosition(looktarget, Vec3(0, 0, 0));
    setLocalPosition(IcCamera, eskipozisyon);
    if (IcCamera) IcCamera->setLocalRotation(eskirotation);
    setLocalPosition(AynaCam, kLeftMirrorPosition);
    setLocalEuler(AynaCam, kLeftMirrorEuler);
}

void SimpleCarController::BigMap() {
    setActive(BigMapPanel, true);
    setLocalPosition(Navcam, kBigMapPosition);
    engine().clock().timeScale = 0;
}

void SimpleCarController::MapKapat() {
    setActive(BigMapPanel, false);
    setLocalPosition(Navcam, kSmallMapPosition);
    engine().clock().timeScale = 1;
}

void SimpleCarController::SagaGit() {
    if (Navcam) Navcam->translateSelf(Vec3(kMapPanStep, 0, 0));
}

void SimpleCarController::SolaGit() {
    if (Navcam) Navcam->translateSelf(Vec3(-kMapPanStep, 0, 0));
}

void SimpleCarController::YukariGit() {
    if (Navcam) Navcam->translateSelf(Vec3(0, kMapPanStep, 0));
}

void SimpleCarController::AsagiGit() {
    if (Navcam) Navcam->translateSelf(Vec3(0, -kMapPanStep, 0));
}

}  // namespace cb
