// The one-stop route: the test ground with bus 0 at the origin facing +z, a
// boarding stop with three waiting passengers 40 m ahead, an alighting stop at
// 120 m, a last stop at 200 m and the finish at 280 m, all on the right-hand kerb,
// and a trip instance to count the trip. Script tests and the autopilot drive it.
#include "platform/core/scene.h"
#include "trip/hatlar.h"
#include "trip/oyun_kurulum.h"
#include "world/bus_builder.h"
#include "world/city.h"
#include "world/scene_builders.h"
#include "world/trip_templates.h"

namespace cb {

namespace {

// Stops of a bus travelling +z: the sign faces the road (-x) from the kerb line,
// 3.25 m right of the lane centre (x = 0).
constexpr float kKerbX = 3.25f;  // metres
constexpr float kStopYaw = -90;  // degrees
constexpr float kBoardingZ = 40, kAlightingZ = 120, kLastStopZ = 200, kFinishZ = 280;  // metres
constexpr int kWaitingPassengers = 3;

GameObject* liveBus(Scene& scene) {
    for (GameObject* root : scene.roots())
        if (root->compareTag("Player") && root->activeSelf()) return root;
    return nullptr;
}

void at(Hatlar& hatlar, float x, float z, float yaw) {
    hatlar.ykonum = yaw;
    hatlar.xkonum = x;
    hatlar.zkonum = z;
}

}  // namespace

void buildOneStopScene(Scene& scene) {
    buildTestGroundScene(scene);
    scene.createObject("OyunKurulum").addComponent<OyunKurulum>();
    GameObject* bus = liveBus(scene);
    if (!bus) return;
    Hatlar& hatlar = bus->addComponent<Hatlar>();
    fitRouteCatalogue(scene, hatlar, BusParts{bus}, CityParts{}, buildTripTemplates(scene));

    at(hatlar, kKerbX, kBoardingZ, kStopYaw);
    hatlar.IsaretKoyYolcuAl();
    for (int i = 0; i < kWaitingPassengers; ++i) hatlar.Olusturucu();
    at(hatlar, kKerbX, kAlightingZ, kStopYaw);
    hatlar.IsaretKoyYolcuIndir();
    at(hatlar, kKerbX, kLastStopZ, kStopYaw);
    hatlar.IsaretKoySonDurak();
    at(hatlar, 0, kFinishZ, 0);
    hatlar.BitisKoy();
}

}  // namespace cb
