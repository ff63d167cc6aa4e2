// A light group built by the traffic-light builder on the test ground, with the
// real bus and physics: driving into a box counts only while the group shows red.
#include <gtest/gtest.h>

#include "bus/simple_car_controller.h"
#include "platform/physics/physics.h"
#include "trip/oyun_kurulum.h"
#include "trip/traffic_light_controller.h"
#include "trip_test_scene.h"
#include "world/scene_builders.h"
#include "world/scenes.h"
#include "world/traffic_light_builder.h"

namespace cb::test {
namespace {

class RedLightBoxes : public TripTest {
protected:
    TrafficLightController* lights = nullptr;
    SimpleCarController* bus = nullptr;
    OyunKurulum* trip = nullptr;

    void SetUp() override {
        engine.prefs().setString("dilsec", "tr");
        load([this](Scene& scene) {
            buildTestGroundScene(scene);
            trip = &scene.createObject("OyunKurulum").addComponent<OyunKurulum>();
            LightGroupLayout lightGroup;
            lightGroup.poles = {{Vec3(4, 0, 30), 180}};
            lightGroup.boxes = {{Vec3(0, 1.5f, 30), Vec3(7, 3, 2), 0}};
            lightGroup.startRed = true;
            lights = &buildLightGroup(scene, lightGroup);
        });
        step();
        bus = scene().findFirst<SimpleCarController>();
    }
    void putBus(float z) {
        bus->rg->teleport(Vec3(0, 0.2f, z), fromEuler(Vec3(0)));
        runFor(0.3f);
    }
};

TEST_F(RedLightBoxes, EnteringTheBoxCountsOnlyDuringRed) {
    ASSERT_TRUE(lights->kirmizibox[0]->activeSelf());
    putBus(30);
    EXPECT_EQ(trip->Isikihlal, 10.0f);
    EXPECT_EQ(bus->UyariText->text, "Kırmızı ışıkta geçtiniz! -10");
    putBus(-40);
    runFor(12.5f - engine.clock().time);  // yellow: boxes off
    ASSERT_FALSE(lights->kirmizibox[0]->activeSelf());
    putBus(30);
    EXPECT_EQ(trip->Isikihlal, 10.0f);
}

}  // namespace
}  // namespace cb::test
