// The player bus: drive model and instruments, cab controls, cameras and map, and
// its reactions at stops, red lights and collisions.
//
// One per bus model in the driving scene; the trip setup switches on the chosen
// one, whose on-load publishes it as the live bus (`player`). Fields are listed in
// declaration order; "scene" fields are set by the bus builder in world/.
// Every operation is registered by name: the HUD buttons, delayed calls and
// automation call them through the operation table.
//
// The implementation is split by concern: simple_car_controller.cpp (set-up,
// steering, pedals, gear, instruments), _controls.cpp (lamps, indicators, doors,
// wiper, horn), _cameras.cpp (views, mirror, look buttons, map) and _stops.cpp
// (stops, passengers, red lights, accidents, warnings); _actions.cpp binds the
// keyboard and gamepad actions while the bus is switched on.
#pragma once

#include <string>
#include <vector>

#include "bus/needle_turn.h"
#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace cb {

class PlayerAudio;
enum class TripCounter;

// One axle: its two physics wheels and what they take.
struct AxleInfo {
    Ref<WheelCollider> leftWheel;
    Ref<WheelCollider> rightWheel;
    bool motor = false;     // carried with the axle; every axle receives motor torque
    bool steering = false;  // the wheels take the steer angle
    bool brake = false;     // carried with the axle; every axle receives brake torque

    void inspect(Inspector& in) {
        in("leftWheel", leftWheel);
        in("rightWheel", rightWheel);
        in("motor", motor);
        in("steering", steering);
        in("brake", brake);
    }
};

class SimpleCarController final : public Component {
    CB_COMPONENT(SimpleCarController)
public:
    enum class Sinyaller : int32_t { hepsikapali = 0, solacik = 1, sagacik = 2, dortluacik = 3 };

    // The scene object of the live bus, set on load and never cleared.
    static Ref<GameObject> player;

    Ref<PlayerAudio> ses;
    std::vector<AxleInfo> axleInfos;
    float maxMotorTorque = 0;    // N·m; set to hizTorque by Gaz, read by nothing
    float maxSteeringAngle = 0;  // degrees of road-wheel lock
    float maxBrakeTorque = 0;    // N·m currently commanded (0 or frenTorque)
    float hizTorque = 0;         // N·m per wheel at gear factor 1
    float frenTorque = 0;        // N·m per wheel while the brake pedal is held
    float maxHiz = 0;            // carried, never consulted
    float vites = 2.5f;          // gear factor: 2.5 until the first gear change, then 2 in D, -1 in R
    float hiz = 0;               // read-out speed: 5 x metres per second
    Ref<Rigidbody> rg;
    Sinyaller Sinyal = Sinyaller::hepsikapali;
    RefList<MeshRenderer> solSinyal;
    RefList<MeshRenderer> sagSinyal;
    RefList<MeshRenderer> onFarlar;
    RefList<MeshRenderer> arkaFarlar;
    RefList<MeshRenderer> geriSinyal;
    RefList<GameObject> solkapilar;
    RefList<GameObject> sagkapilar;
    Ref<GameObject> Direksiyon;
    Ref<GameObject> OkKontrol;
    Ref<GameObject> YonDireksiyon;
    Ref<GameObject> Silecek;
    Ref<Material> brakelightOn, brakelightOff;
    Ref<Material> headlightOn, headlightOff;
    Ref<Material> lrsignalOn, lrsignalOff;
    bool HeadLightsOn = false;
    bool IcCam = false;
    bool Aynalar = true;
    bool vitesgecis = true;  // true = D, false = R
    bool silecekler = false;
    Ref<Light> OnIsik;
    Ref<Button> KapiButton;
    Ref<Text> hiztext;
    Ref<Text> UyariText;
    Ref<Text> vitesText;
    Ref<GameObject> ibre;
    Ref<GameObject> ibre2;
    Ref<GameObject> UyariPanel;
    Ref<GameObject> BigMapPanel;
    RefList<GameObject> koltuklar;   // seat anchors, in seat order
    RefList<GameObject> binmisyolcu; // seated figures, in boarding order
    Ref<GameObject> oturanyolcuf;    // template
    Ref<GameObject> oturanyolcum;    // template
    Ref<GameObject> Camera;
    Ref<GameObject> IcCamera;
    Ref<GameObject> Navcam;
    Ref<GameObject> AynaCam;
    RefList<GameObject> inenyolcular;  // templates
    Ref<GameObject> inmehedef;
    Ref<GameObject> target;
    Ref<GameObject> looktarget;
    int32_t inecekyolcusayisi = 0;
    bool durakta = false;
    bool inebilir = false;
    bool kapilar = false;
    Vec3 eskipozisyon{0, 0, 0};
    Vec3 eskitarget{0, 0, 0};
    Quat eskirotation{1, 0, 0, 0};
    std::vector<std::string> dil;
    std::vector<std::string> tr, en, ru;

    SimpleCarController();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;

    // The instruments' rules: the read-out is 5 x m/s; the needles turn (local z,
    // degrees, negative = clockwise on screen) with the speed in m/s. The HUD
    // draws the dial's marks from the same rule, so the needle meets them.
    static constexpr float kReadoutPerMetrePerSecond = 5;
    static constexpr float speedNeedleAngle(float metresPerSecond) { return -4.2f * metresPerSecond - 60; }
    static constexpr float secondNeedleAngle(float metresPerSecond) { return -4.5f * metresPerSecond; }

    void onLoad() override;
    void onEnable() override;
    void onStart() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onDisable() override;

    // Drive model.
    void ApplyLocalPositionToVisuals(WheelCollider& wheel);
    void Gaz();
    void GazdanCek();
    void Fren();
    void FrendenCek();
    void vitesdegis();
    // Cab controls.
    void OnFarlar();
    void SolSinyal();
    void SagSinyal();
    void Dortluler();
    void KapiAc();
    void KapiBtn();
    void SilecekAc();
    void KornaBas();
    void KornaCek();
    // Cameras and map.
    void AnaKamera();
    void AynaAc();
    void GeriKameraAc();
    void SolKameraAc();
    void SagKameraAc();
    void SolArkaKameraAc();
    void SagArkaKameraAc();
    void SagSolGeriKameraKapat();
    void BigMap();
    void MapKapat();
    void SagaGit();
    void SolaGit();
    void YukariGit();
    void AsagiGit();
    // Stops, passengers and warnings.
    void YolcuOturtf();
    void YolcuOturtm();
    void YolcuIndir();
    void YolcuIndirSon();
    void UyariKapat();
    void dilAyar();

private:
    float speed() const;  // metres per second: length of the body's velocity
    void setMaterials(const RefList<MeshRenderer>& renderers, const Ref<Material>& material);
    void playBrakeAir();
    void updateIndicatorPulse();
    // Switches indicator `mode` on, lighting the given sides and darkening the
    // others, or off again when it is the mode already on.
    void toggleIndicator(Sinyaller mode, bool left, bool right);
    void showWarning(int entry, const char* sign, float total, Color color);
    void countPenalty(TripCounter counter, float amount, int entry);
    void seat(const Ref<GameObject>& figure);
    void alight(int count);

    NeedleTurn speedNeedle_, secondNeedle_;  // ibre and ibre2
};

}  // namespace cb
