// The live bus's drive model: publishing the live bus, set-up on start, steering
// every physics step, the pedals and the gear, and the instruments after every
// frame (needles, speed read-out, engine pitch, speed-dependent drag).
//
// Depends on the physics wheels and rigid body (platform/physics.h), the bus's
// sound sources (PlayerAudio) and the input axis "Horizontal". The cab controls,
// cameras and stop reactions of the same class live in the sibling files.
#include "bus/simple_car_controller.h"

#include <cmath>
#include <string>

#include "bus/player_audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"

namespace cb {

// Shared by all instances: each bus that loads replaces the previous reference.
Ref<GameObject> SimpleCarController::player;

namespace {

constexpr float kCabWheelRatio = 6.5f;     // cab steering wheel turns 6.5x the road wheels
constexpr float kHissSpeed = 4;            // m/s: air hiss above it on braking, below it on release
constexpr float kDragSpeed = 12;           // m/s: drag applies strictly above it
constexpr float kHighSpeedDrag = 0.05f;
constexpr float kOneShotVolume = 0.8f;

// Passes null for a wheel that is not set, so every callback has to check its pointer.
template <class F>
void eachWheel(std::vector<AxleInfo>& axles, F&& f) {
    for (AxleInfo& axle : axles) {
        f(axle.leftWheel.get());
        f(axle.rightWheel.get());
    }
}

}  // namespace

SimpleCarController::SimpleCarController()
    : tr{"Kırmızı ışıkta geçtiniz!", "Kaza yaptınız!", "Taşınan Yolcular"},
      en{"违反交通灯!", "你出事故了！", "运送乘客"},
      ru{"Нарушение красного света", "Вы попали в аварию", "перевезенный пассажир"} {}

void SimpleCarController::inspect(Inspector& in) {
    in("ses", ses);
    in("axleInfos", axleInfos);
    in("maxMotorTorque", maxMotorTorque);
    in("maxSteeringAngle", maxSteeringAngle);
    in("maxBrakeTorque", maxBrakeTorque);
    in("hizTorque", hizTorque);
    in("frenTorque", frenTorque);
    in("maxHiz", maxHiz);
    in("vites", vites);
    in("hiz", hiz);
    in("rg", rg);
    in.enumeration("Sinyal", Sinyal, {"hepsikapali", "solacik", "sagacik", "dortluacik"});
    in("solSinyal", solSinyal);
    in("sagSinyal", sagSinyal);
    in("onFarlar", onFarlar);
    in("arkaFarlar", arkaFarlar);
    in("geriSinyal", geriSinyal);
    in("solkapilar", solkapilar);
    in("sagkapilar", sagkapilar);
    in("Direksiyon", Direksiyon);
    in("OkKontrol", OkKontrol);
    in("YonDireksiyon", YonDireksiyon);
    in("Silecek", Silecek);
    in("brakelightOn", brakelightOn);
    in("brakelightOff", brakelightOff);
    in("headlightOn", headlightOn);
    in("headlightOff", headlightOff);
    in("lrsignalOn", lrsignalOn);
    in("lrsignalOff", lrsignalOff);
    in("HeadLightsOn", HeadLightsOn);
    in("IcCam", IcCam);
    in("Aynalar", Aynalar);
    in("vitesgecis", vitesgecis);
    in("silecekler", silecekler);
    in("OnIsik", OnIsik);
    in("KapiButton", KapiButton);
    in("hiztext", hiztext);
    in("UyariText", UyariText);
    in("vitesText", vitesText);
    in("ibre", ibre);
    in("ibre2", ibre2);
    in("UyariPanel", UyariPanel);
    in("BigMapPanel", BigMapPanel);
    in("koltuklar", koltuklar);
    in("binmisyolcu", binmisyolcu);
    in("oturanyolcuf", oturanyolcuf);
    in("oturanyolcum", oturanyolcum);
    in("Camera", Camera);
    in("IcCamera", IcCamera);
    in("Navcam", Navcam);
    in("AynaCam", AynaCam);
    in("inenyolcular", inenyolcular);
    in("inmehedef", inmehedef);
    in("target", target);
    in("looktarget", looktarget);
    in("inecekyolcusayisi", inecekyolcusayisi);
    in("durakta", durakta);
    in("inebilir", inebilir);
    in("kapilar", kapilar);
    in("eskipozisyon", eskipozisyon);
    in("eskitarget", eskitarget);
    in("eskirotation", eskirotation);
    in("dil", dil);
    in("tr", tr);
    in("en", en);
    in("ru", ru);
}

const OperationTable& SimpleCarController::operations() const {
    using S = SimpleCarController;
    // Built on the first call and shared by all buses, which works because it holds member
    // pointers and no particular instance.
    static const OperationTable table = OperationTable()
        .add("Gaz", &S::Gaz)
        .add("GazdanCek", &S::GazdanCek)
        .add("Fren", &S::Fren)
        .add("FrendenCek", &S::FrendenCek)
        .add("vitesdegis", &S::vitesdegis)
        .add("OnFarlar", &S::OnFarlar)
        .add("SolSinyal", &S::SolSinyal)
        .add("SagSinyal", &S::SagSinyal)
        .add("Dortluler", &S::Dortluler)
        .add("KapiAc", &S::KapiAc)
        .add("KapiBtn", &S::KapiBtn)
        .add("SilecekAc", &S::SilecekAc)
        .add("KornaBas", &S::KornaBas)
        .add("KornaCek", &S::KornaCek)
        .add("AnaKamera", &S::AnaKamera)
        .add("AynaAc", &S::AynaAc)
        .add("GeriKameraAc", &S::GeriKameraAc)
        .add("SolKameraAc", &S::SolKameraAc)
        .add("SagKameraAc", &S::SagKameraAc)
        .add("SolArkaKameraAc", &S::SolArkaKameraAc)
        .add("SagArkaKameraAc", &S::SagArkaKameraAc)
        .add("SagSolGeriKameraKapat", &S::SagSolGeriKameraKapat)
        .add("BigMap", &S::BigMap)
        .add("MapKapat", &S::MapKapat)
        .add("SagaGit", &S::SagaGit)
        .add("SolaGit", &S::SolaGit)
        .add("YukariGit", &S::YukariGit)
        .add("AsagiGit", &S::AsagiGit)
        .add("YolcuOturtf", &S::YolcuOturtf)
        .add("YolcuOturtm", &S::YolcuOturtm)
        .add("YolcuIndir", &S::YolcuIndir)
        .add("YolcuIndirSon", &S::YolcuIndirSon)
        .add("UyariKapat", &S::UyariKapat)
        .add("dilAyar", &S::dilAyar);
    return table;
}

void SimpleCarController::onLoad() { player = &gameObject(); }

void SimpleCarController::onStart() {
    ses = getComponent<PlayerAudio>();
    dilAyar();
    rg = getComponent<Rigidbody>();
    if (GameObject* cab = IcCamera.get()) {
        // Saved in local space, so the starting view stays valid relative to its parent however
        // far the bus has driven.
        eskipozisyon = cab->localPosition();
        eskirotation = cab->localRotation();
    }
    if (GameObject* t = target.get()) eskitarget = t->localPosition();
    PrefsStore& prefs = engine().prefs();
    // The arrows replace the on-screen wheel only when the stored choice equals kOkTuslar. With no
    // stored choice or another value, both objects keep the active state the scene gave them.
    if (prefs.hasKey(profile::kKontrol) && prefs.getString(profile::kKontrol) == profile::kOkTuslar) {
        if (YonDireksiyon) YonDireksiyon->setActive(false);
        if (OkKontrol) OkKontrol->setActive(true);
    }
}

// The length of the whole velocity vector: it is never negative, so reversing reads the same as
// driving forward, and vertical movement counts too. Without a body it is 0.
float SimpleCarController::speed() const {
    const Rigidbody* body = rg.get();
    return body ? glm::length(body->velocity()) : 0.0f;
}

// Lamps are switched by exchanging the renderer's material, not by editing a colour, so other
// renderers using the same material are unaffected. Empty entries are skipped.
void SimpleCarController::setMaterials(const RefList<MeshRenderer>& renderers, const Ref<Material>& material) {
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.get()) renderer->material = material;
}

void SimpleCarController::fixedUpdate() {
    const float steer = maxSteeringAngle * engine().input().axis("Horizontal");
    // With a lock of 29 degrees and the axis at 1, the road wheels turn 29 degrees and the cab
    // wheel 29 * 6.5 = 188.5.
    if (Direksiyon) Direksiyon->setLocalEulerAngles(Vec3(0, steer * kCabWheelRatio, 0));
    for (AxleInfo& axle : axleInfos) {
        if (axle.steering) {
            if (axle.leftWheel) axle.leftWheel->steerAngle = steer;
            if (axle.rightWheel) axle.rightWheel->steerAngle = steer;
        }
        // Done for every axle, steering or not, since the visuals of all wheels have to follow the
        // physics pose.
        if (axle.leftWheel) ApplyLocalPositionToVisuals(*axle.leftWheel);
        if (axle.rightWheel) ApplyLocalPositionToVisuals(*axle.rightWheel);
    }
}

// The visual has to be the first child of the wheel's object; a wheel without children is skipped.
// The pose is in world space, so it is written as a world position and rotation.
void SimpleCarController::ApplyLocalPositionToVisuals(WheelCollider& wheel) {
    GameObject* visual = wheel.gameObject().child(0);
    if (!visual) return;
    Vec3 position;
    Quat rotation;
    wheel.getWorldPose(position, rotation);
    visual->setPositionAndRotation(position, rotation);
}

void SimpleCarController::Gaz() {
    // Cleared before the loop, which copies it to each wheel: pressing the gas therefore also
    // lifts any braking torque.
    maxBrakeTorque = 0;
    maxMotorTorque = hizTorque;
    // The gear factor sets both strength and direction: with hizTorque 480, a factor of 2 gives
    // 960 per wheel and -1 gives -480. It is read only at this press, so a gear change with the
    // pedal down reaches the wheels at the next Gaz().
    const float torque = hizTorque * vites;
    eachWheel(axleInfos, [&](WheelCollider* wheel) {
        if (!wheel) return;
        wheel->motorTorque = torque;
        wheel->brakeTorque = maxBrakeTorque;
        ApplyLocalPositionToVisuals(*wheel);
    });
}

// Removes the drive but applies no brake, so the bus rolls on.
void SimpleCarController::GazdanCek() {
    eachWheel(axleInfos, [](WheelCollider* wheel) {
        if (wheel) wheel->motorTorque = 0;
    });
}

// Leaves the motor torque as it is; only GazdanCek() takes the drive away.
void SimpleCarController::Fren() {
    maxBrakeTorque = frenTorque;
    eachWheel(axleInfos, [&](WheelCollider* wheel) {
        if (wheel) wheel->brakeTorque = maxBrakeTorque;
    });
    if (speed() > kHissSpeed) playBrakeAir();
    setMaterials(arkaFarlar, brakelightOn);
}

void SimpleCarController::FrendenCek() {
    maxBrakeTorque = 0;
    // The opposite test to the one in Fren(): braking hisses above 4 m/s and releasing hisses
    // below it, so a release at speed is silent, as is either one at exactly 4.
    if (speed() < kHissSpeed) playBrakeAir();
    eachWheel(axleInfos, [](WheelCollider* wheel) {
        if (wheel) wheel->brakeTorque = 0;
    });
    setMaterials(arkaFarlar, brakelightOff);
}

void SimpleCarController::playBrakeAir() {
    PlayerAudio* audio = ses.get();
    // Overlaid as a one-shot on the engine's source, so the engine loop keeps playing underneath.
    // Without the audio component or that source, nothing is played.
    if (audio && audio->m_busSound) audio->m_busSound->playOneShot(audio->brakeAir, kOneShotVolume);
}

// Toggles between two states: a false vitesgecis means reverse with factor -1, a true one means
// forward with factor 2. The factor, the read-out and the reversing lamps change together here and
// have to stay in step. Speed is not checked, so the change is accepted while moving.
void SimpleCarController::vitesdegis() {
    vitesgecis = !vitesgecis;
    if (!vitesgecis) {
        vites = -1;
        if (vitesText) vitesText->text = "R";
        // The reversing lamps share the headlight materials, so a change to those shows on both.
        setMaterials(geriSinyal, headlightOn);
    } else {
        vites = 2;
        if (vitesText) vitesText->text = "D";
        setMaterials(geriSinyal, headlightOff);
    }
}

// The needles take the speed in m/s, while the engine pitch and the text use the scaled hiz, which
// therefore has to be computed before them.
void SimpleCarController::lateUpdate() {
    if (ibre) speedNeedle_.turn(*ibre, speedNeedleAngle(speed()));
    if (ibre2) secondNeedle_.turn(*ibre2, secondNeedleAngle(speed()));
    hiz = kReadoutPerMetrePerSecond * speed();
    PlayerAudio* audio = ses.get();
    // Pitch rises linearly from 0.5 at standstill: a hiz of 50 gives 1.0 and 100 gives 1.5.
    if (audio && audio->m_busSound) audio->m_busSound->pitch = hiz / 100 + 0.5f;
    // Truncated, not rounded, so 59.9 reads "59 kmh".
    if (hiztext) hiztext->text = std::to_string(static_cast<long long>(std::trunc(hiz))) + " kmh";
    // Written every frame, so a drag value set on the body elsewhere does not last. At exactly 12
    // m/s it is still 0.
    if (Rigidbody* body = rg.get()) body->drag = speed() > kDragSpeed ? kHighSpeedDrag : 0;
    // The pulse advances only while an indicator or the hazard lights are on.
    if (Sinyal != Sinyaller::hepsikapali) updateIndicatorPulse();
}

}  // namespace cb
