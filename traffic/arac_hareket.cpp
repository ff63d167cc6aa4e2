/*
 * Drives a car along its waypoints in physics steps, while lateUpdate measures the distance to the
 * bus, blinks the signals and retires a car out of range. Two flags gate the movement: gidebilir
 * follows Dur and Hareket, and kazali is set by a crash and holds the car whatever the sensor
 * says. Removal by distance, crash or overlap ends in sendToPool. The renderer lists filled in
 * onStart are what the brake and signal changes act on, so before it runs those changes reach
 * nothing.
 */
#include "traffic/arac_hareket.h"

#include <algorithm>
#include <cmath>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

// Moves from `from` towards `to` by at most `maxStep`, landing on `to` when it is
// that near; `dist` is the distance it started from, which the caller needs too.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep, float& dist) {
    const Vec3 d = to - from;
    dist = glm::length(d);
    // The zero test guards the division below even for a negative maxStep. From 10 m away with a
    // maxStep of 0.24, the result is 0.24 m along the line.
    if (dist == 0 || dist <= maxStep) return to;
    return from + d / dist * maxStep;
}

void setMaterial(const RefList<MeshRenderer>& renderers, const Ref<Material>& material) {
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* mr = r.get()) mr->material = material;
}

// A null parent gives an empty list, so a car lacking that light simply skips its material
// changes.
RefList<MeshRenderer> activeRenderersUnder(const Ref<GameObject>& parent) {
    RefList<MeshRenderer> out;
    if (GameObject* g = parent.get())
        for (MeshRenderer* r : g->getComponentsInChildren<MeshRenderer>()) out.push_back(r);
    return out;
}

}  // namespace

Material& OwnMaterials::copyOf(const Material& source, size_t index) {
    // Growing the vector moves only the pointers, so materials already handed to renderers keep
    // their addresses.
    if (copies_.size() <= index) copies_.resize(index + 1);
    if (!copies_[index]) copies_[index] = std::make_unique<Material>(source.name + " (instance)");
    Material& m = *copies_[index];
    m.color = source.color;
    m.emission = source.emission;
    m.unlit = source.unlit;
    return m;
}

void AracHareket::inspect(Inspector& in) {
    in("rotaScp", rotaScp);
    in("trafikAyarScp", trafikAyarScp);
    in("hedefNumarasi", hedefNumarasi);
    in("aracHizi", aracHizi);
    in("ulasmaMesafesi", ulasmaMesafesi);
    in("donusHizi", donusHizi);
    in("PlayerKonum", PlayerKonum);
    in("uzaklik", uzaklik);
    in("gidebilir", gidebilir);
    in("kazali", kazali);
    in("FrenLight", FrenLight);
    in("SolSinyal", SolSinyal);
    in("SagSinyal", SagSinyal);
    in("frenrender", frenrender);
    in("solrender", solrender);
    in("sagrender", sagrender);
    in("frenlightOn", frenlightOn);
    in("frenlightOff", frenlightOff);
    in("lrsignalOn", lrsignalOn);
    in("lrsignalOff", lrsignalOff);
    in("RightSignalOn", RightSignalOn);
    in("LeftSignalOn", LeftSignalOn);
    in("audioSource", audioSource);
    in("korna", korna);
    in("crash", crash);
}

const OperationTable& AracHareket::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("Dur", &AracHareket::Dur)
                                            .add("Hareket", &AracHareket::Hareket)
                                            .add("SinyalKapat", &AracHareket::SinyalKapat)
                                            .add("AracSil", &AracHareket::AracSil);
    return table;
}

void AracHareket::onStart() {
    PlayerKonum = SimpleCarController::player;
    solrender = activeRenderersUnder(SolSinyal);
    sagrender = activeRenderersUnder(SagSinyal);
    frenrender = activeRenderersUnder(FrenLight);
    audioSource = getComponent<AudioSource>();
}

void AracHareket::fixedUpdate() {
    // kazali needs its own test because the sensor may call Hareket after a crash and set
    // gidebilir again; the wreck must still stand.
    if (!gidebilir || kazali) return;
    RotaOlusturucu* rota = rotaScp.get();
    if (!rota || rota->rotaObjeleri.empty()) return;
    const int count = static_cast<int>(rota->rotaObjeleri.size());
    // An index set from outside the list (by hand, or a path that shrank) starts the loop over.
    if (hedefNumarasi < 0 || hedefNumarasi >= count) hedefNumarasi = 0;
    const GameObject* waypoint = rota->rotaObjeleri[static_cast<size_t>(hedefNumarasi)].get();
    if (!waypoint) return;

    GameObject& car = gameObject();
    const Vec3 target = waypoint->position();
    const Vec3 start = car.position();
    const float dt = engine().clock().deltaTime;
    float startDistance = 0;
    // At 12 m/s and a step of 0.02 s the car advances at most 0.24 m.
    const Vec3 moved = moveTowards(start, target, aracHizi * dt, startDistance);
    // Landing on the waypoint leaves no direction to face: the heading aims at identity then.
    const Quat heading = lookRotation(target - moved);
    // With donusHizi 3 and a step of 0.02 s, 6% of the remaining turn is taken. The clamp stops a
    // long step from turning past the heading.
    const Quat turned = glm::slerp(car.rotation(), heading, std::clamp(dt * donusHizi, 0.0f, 1.0f));
    car.setPositionAndRotation(moved, turned);

    // Judged by the distance before this step's move: from 1.1 m the car may end at 0.86 m, yet
    // the index advances only on the next step.
    if (startDistance <= ulasmaMesafesi) ++hedefNumarasi;
    if (hedefNumarasi >= count) hedefNumarasi = 0;
}

float AracHareket::blinkLevel(float t) {
    // r runs from 0 to 2 within each second. At t = 3.25 it is 0.5 and at t = 3.75 it is 1.5, and
    // both give a level of 0.5.
    const float r = 2 * t - 2 * std::floor(t);
    return 1 - std::fabs(r - 1);
}

void AracHareket::blink(const RefList<MeshRenderer>& renderers, OwnMaterials& copies, float level) {
    const Material* lit = lrsignalOn.get();
    if (!lit) return;
    // The list index doubles as the copy's slot, so a renderer gets the same copy each frame and a
    // missing one doesn't shift the others.
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer* r = renderers[i].get();
        if (!r) continue;
        Material& own = copies.copyOf(*lit, i);
        // Must follow copyOf, which resets the emission to the source's value.
        own.emission = {level, level, level, level};
        r->material = &own;
    }
}

void AracHareket::lateUpdate() {
    const GameObject* bus = PlayerKonum.get();
    if (bus) uzaklik = glm::distance(gameObject().position(), bus->position());
    if (LeftSignalOn || RightSignalOn) {
        // One level serves both sides, so hazard lights blink in step.
        const float level = blinkLevel(engine().clock().floatTime());
        if (LeftSignalOn) blink(solrender, solLit_, level);
        if (RightSignalOn) blink(sagrender, sagLit_, level);
    }
    // The bus test matters because uzaklik keeps its last value once the bus is gone.
    if (bus && uzaklik > kReturnDistance) sendToPool(gameObject());
}

// The car passed in may be another one, which then goes to this car's pool.
void AracHareket::sendToPool(GameObject& car) {
    if (TrafikAyar* ayar = trafikAyarScp.get())
        ayar->poolCar(car);
    else
        car.setActive(false);  // without settings there is no pool: the car just leaves the road
}

void AracHareket::Dur() {
    gidebilir = false;
    setMaterial(frenrender, frenlightOn);
}

void AracHareket::Hareket() {
    // Leaves kazali alone, so a crashed car's brake lights go off but it doesn't drive away.
    gidebilir = true;
    setMaterial(frenrender, frenlightOff);
}

void AracHareket::SinyalKapat() {
    RightSignalOn = false;
    LeftSignalOn = false;
    // Clearing the flags only stops the blinking; the renderers would keep their last lit copy
    // without this.
    setMaterial(sagrender, lrsignalOff);
    setMaterial(solrender, lrsignalOff);
}

void AracHareket::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("Player")) return;
    gidebilir = false;
    kazali = true;
    RightSignalOn = true;
    LeftSignalOn = true;
    if (AudioSource* source = audioSource.get()) {
        source->playOneShot(korna, kCrashVolume);
        source->playOneShot(crash, kCrashVolume);
    }
    // Every hit schedules its own removal; the pool keeps the car listed once.
    invoke("AracSil", kCrashRemovalSeconds);
}

void AracHareket::AracSil() {
    sendToPool(gameObject());
    // Resetting the flags after pooling lets the same car drive again when it is put back on the
    // road.
    gidebilir = true;
    kazali = false;
    RightSignalOn = false;
    LeftSignalOn = false;
}

void AracHareket::onCollisionStay(const Collision& collision) {
    // onCollisionEnter reacts only to the bus, so solid contact between cars is settled here.
    if (collision.gameObject) removeOverlapping(*collision.gameObject);
}

void AracHareket::onTriggerEnter(Collider& other) { removeOverlapping(other.gameObject()); }

void AracHareket::removeOverlapping(GameObject& other) {
    // A car that the other one has just sent to the pool in this same step no longer acts.
    if (!isActiveAndEnabled() || &other == &gameObject() || !other.compareTag("Arac")) return;
    sendToPool(other);
}

}  // namespace cb
