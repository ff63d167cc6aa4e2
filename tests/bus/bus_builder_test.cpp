// Every model of the catalogue built into a scene: complete, inactive, and with
// its physical set-up taken from the model table.
#include <gtest/gtest.h>

#include "bus/bus_hud.h"
#include "bus/bus_models.h"
#include "bus/camera_follow.h"
#include "bus/player_audio.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "world/bus_builder.h"

namespace cb {

namespace {

// Length of the bus's painted body along z, from the shapes under "Body" and "RearSection".
float bodyLength(const GameObject& root) {
    // The start values lie far outside any bus and are the wrong way round, so the first shape
    // replaces both. If no shape is found the result is hugely negative and the length check
    // fails. A model without a rear section simply skips that part.
    float front = -1e9f, rear = 1e9f;
    for (const char* part : {"Body", "RearSection"})
        if (const GameObject* section = root.findChild(part))
            for (const GameObject* shape : section->children()) {
                // A shape extends half its scale to either side of its centre: at z = 1 with scale
                // 4 it covers -1 to 3. This holds for shapes that are one unit long before scaling
                // and not turned.
                front = std::max(front, shape->localPosition().z + shape->localScale().z / 2);
                rear = std::min(rear, shape->localPosition().z - shape->localScale().z / 2);
            }
    return front - rear;
}

}  // namespace

TEST(BusBuilder, EveryModelIsACompleteInactiveBus) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    // The checks run inside the scene builder, so they happen only when loadScene is called at the
    // end. A failed ASSERT leaves just this function, and the remaining models then go unchecked.
    engine.registerScene(0, [](Scene& scene) {
        // One camera serves all the buses: each must refer to this object, and none may take it as
        // a child, which the last two checks confirm.
        GameObject& chase = buildChaseCamera(scene);
        for (int i = 0; i < profile::kBusCount; ++i) {
            const BusParts parts = buildBus(scene, i, chase);
            const BusModel& model = busModel(i);
            SCOPED_TRACE(model.name);
            ASSERT_NE(parts.root, nullptr);
            EXPECT_FALSE(parts.root->activeSelf());
            EXPECT_TRUE(parts.root->compareTag("Player"));
            auto* bus = parts.root->getComponent<SimpleCarController>();
            ASSERT_NE(bus, nullptr);
            EXPECT_NE(parts.root->getComponent<PlayerAudio>(), nullptr);
            // Values copied from the model table are compared exactly. Length and wheelbase are
            // worked out from positions in the scene, so they get a small tolerance.
            EXPECT_EQ(parts.root->getComponent<Rigidbody>()->mass, model.mass);
            EXPECT_EQ(bus->hizTorque, model.hizTorque);
            EXPECT_EQ(bus->frenTorque, model.frenTorque);
            EXPECT_EQ(bus->maxSteeringAngle, model.maxSteeringAngle);
            EXPECT_EQ(bus->maxHiz, model.maxHiz);
            EXPECT_EQ(bus->koltuklar.size(), size_t(model.seats));
            EXPECT_NEAR(bodyLength(*parts.root), model.length, 0.05f);
            ASSERT_EQ(bus->axleInfos.size(), 2u);
            EXPECT_TRUE(bus->axleInfos[0].steering);
            EXPECT_FALSE(bus->axleInfos[1].steering);
            // The steered axle comes first and lies further along z, so front minus rear is
            // positive. Swapping the axles would change the sign and fail the comparison.
            const float wheelbase = bus->axleInfos[0].leftWheel->gameObject().localPosition().z -
                                    bus->axleInfos[1].leftWheel->gameObject().localPosition().z;
            EXPECT_NEAR(wheelbase, model.wheelbase, 1e-4f);
            EXPECT_EQ(bus->axleInfos[0].leftWheel->radius, model.wheelRadius);
            // Compared both ways: an articulated model must have the section, and a rigid one must
            // not.
            EXPECT_EQ(parts.root->findChild("RearSection") != nullptr, model.articulated);
            // Scene fields the operations rely on.
            for (const Ref<GameObject>* field : {&bus->Direksiyon, &bus->OkKontrol, &bus->YonDireksiyon, &bus->Silecek,
                                                 &bus->ibre, &bus->ibre2, &bus->UyariPanel, &bus->BigMapPanel,
                                                 &bus->Camera, &bus->IcCamera, &bus->Navcam, &bus->AynaCam,
                                                 &bus->inmehedef, &bus->target, &bus->looktarget})
                EXPECT_TRUE(*field);
            EXPECT_TRUE(bus->KapiButton && bus->hiztext && bus->UyariText && bus->vitesText && bus->OnIsik);
            EXPECT_TRUE(bus->brakelightOn && bus->headlightOff && bus->lrsignalOn && bus->lrsignalOff);
            EXPECT_FALSE(bus->solkapilar.empty());
            EXPECT_EQ(bus->solkapilar.size(), bus->sagkapilar.size());
            EXPECT_EQ(bus->Camera.get(), &chase);
            // The camera target hangs two levels below the bus, so it moves along with the root.
            EXPECT_EQ(bus->target->parent()->parent(), parts.root);
            EXPECT_TRUE(parts.onTabela && parts.arkaTabela && parts.yanTabela && parts.gpsText);
            EXPECT_EQ(parts.cabCamera, bus->IcCamera.get());
            EXPECT_EQ(parts.mirror, bus->AynaCam.get());
            EXPECT_NE(parts.hudRoot->getComponent<BusHud>(), nullptr);
            // The starting view: chase camera only, mirrors and cab hidden, lamps dark.
            EXPECT_FALSE(bus->IcCamera->activeSelf());
            EXPECT_FALSE(bus->AynaCam->activeSelf());
            EXPECT_FALSE(bus->UyariPanel->activeSelf());
            EXPECT_FALSE(bus->BigMapPanel->activeSelf());
            EXPECT_FALSE(bus->OkKontrol->activeSelf());
            EXPECT_EQ(bus->OnIsik->intensity, 0);
        }
        EXPECT_NE(chase.getComponent<CameraFollow>(), nullptr);
        EXPECT_EQ(chase.parent(), nullptr);
    });
    engine.loadScene(0);
}

}  // namespace cb
