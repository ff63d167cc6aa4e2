// A traffic car: drives itself from waypoint to waypoint of its path as a closed
// loop, holds while its sensor (Algilama, on a child at the nose) sees an obstacle,
// shows brake lights while held, blinks its hazard lights after the bus has hit it,
// and goes back to the car pool of its TrafikAyar when it is far from the bus, 5 s
// after a crash, or when another car overlaps it (that other car goes).
//
// Depends on the live bus (SimpleCarController::player), the path
// (RotaOlusturucu) and the pool (TrafikAyar). The car is a kinematic body moved by
// writing its transform every physics step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"

namespace cb {

// Per-renderer copies of a lit material, so that one car's blink level never shows
// on another car. A copied car starts with none of its own.
class OwnMaterials {
public:
    OwnMaterials() = default;
    OwnMaterials(const OwnMaterials&) {}
    OwnMaterials& operator=(const OwnMaterials&) { return *this; }
    // The copy kept for slot `index`, refreshed from `source`.
    Material& copyOf(const Material& source, size_t index);

private:
    std::vector<std::unique_ptr<Material>> copies_;
};

class AracHareket final : public Component {
    CB_COMPONENT(AracHareket)
public:
    static constexpr float kReturnDistance = 230;   // metres from the bus beyond which the car is pooled
    static constexpr float kCrashRemovalSeconds = 5;
    static constexpr float kCrashVolume = 0.8f;

    Ref<RotaOlusturucu> rotaScp;
    Ref<TrafikAyar> trafikAyarScp;
    int32_t hedefNumarasi = 0;
    static constexpr float kDefaultSpeed = 12;  // m/s

    float aracHizi = kDefaultSpeed;
    float ulasmaMesafesi = 1;   // metres: a waypoint this near counts as reached
    float donusHizi = 3;        // per second: share of the remaining turn taken per second
    Ref<GameObject> PlayerKonum;
    float uzaklik = 0;          // metres to the bus, after the last frame
    bool gidebilir = true;
    bool kazali = false;
    Ref<GameObject> FrenLight;
    Ref<GameObject> SolSinyal;
    Ref<GameObject> SagSinyal;
    RefList<MeshRenderer> frenrender;
    RefList<MeshRenderer> solrender;
    RefList<MeshRenderer> sagrender;
    Ref<Material> frenlightOn, frenlightOff;
    Ref<Material> lrsignalOn, lrsignalOff;
    bool RightSignalOn = false;
    bool LeftSignalOn = false;
    Ref<AudioSource> audioSource;
    Ref<AudioClip> korna;
    Ref<AudioClip> crash;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;

    void onStart() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

    void Dur();
    void Hareket();
    void SinyalKapat();
    void AracSil();

    // The signals' emission level at game time `t` seconds: a triangle wave with a
    // period of 1 s, 0 at every whole second and 1 at every half second.
    static float blinkLevel(float t);

private:
    void blink(const RefList<MeshRenderer>& renderers, OwnMaterials& copies, float level);
    void sendToPool(GameObject& car);
    void removeOverlapping(GameObject& other);

    OwnMaterials solLit_, sagLit_;
};

}  // namespace cb
