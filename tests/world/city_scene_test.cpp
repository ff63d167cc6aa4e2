// The city as scene objects: the parts the driving scene and the route catalogue
// rely on, and a city that runs its first frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "traffic/arac_olustur.h"
#include "traffic/rota_olusturucu.h"
#include "traffic/trafik_ayar.h"
#include "trip/traffic_light_controller.h"
#include "world/city.h"
#include "world/city_layout.h"
#include "world/materials.h"

namespace cb {
namespace {

// Builds the whole city as scene 50 in an engine with in-memory preferences, then counts and
// inspects the objects found there. The expected numbers come mostly from cityLayout(), so the
// scene is held against the layout it is built from. The drawn flag passes through the engine's
// configuration, which lets one test compare a drawn city with an undrawn one.
EngineConfig drawnConfig(bool drawn) {
    EngineConfig config;
    config.drawn = drawn;
    return config;
}

// The scene is loaded in the constructor's body, when both members exist, because the builder
// stores its result in parts. The builder keeps a pointer to this object, so a CityScene has to
// stay where it was made.
struct CityScene {
    explicit CityScene(bool drawn = true) : engine(drawnConfig(drawn), makeMemoryPrefs()) {
        engine.registerScene(50, [this](Scene& s) { parts = buildCity(s); });
        engine.loadScene(50);
    }
    Scene& scene() { return *engine.scene(); }
    Engine engine;
    CityParts parts;
};

TEST(CityScene, OffersTheRouteGroupsTheDrawingsAndTheSun) {
    CityScene city;
    ASSERT_EQ(city.parts.rotalar.size(), 10u);
    for (const auto& group : city.parts.rotalar) {
        ASSERT_TRUE(group);
        // Route groups start switched off, so their traffic is not live until a group is
        // activated.
        EXPECT_FALSE(group->activeSelf());
    }
    ASSERT_EQ(city.parts.naviRenderer.size(), 11u);
    for (const auto& navi : city.parts.naviRenderer) {
        ASSERT_TRUE(navi);
        EXPECT_FALSE(navi->activeSelf());
        EXPECT_EQ(navi->layer(), kLayerMap);
        const MeshRenderer* r = navi->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_GT(r->mesh->vertices.size(), 100u);
    }
    ASSERT_NE(city.parts.sun, nullptr);
    EXPECT_NE(city.parts.sun->getComponent<Light>(), nullptr);
}

TEST(CityScene, StreetLampsShareTheTwoLampMaterials) {
    CityScene city;
    Assets& a = city.engine.assets();
    size_t lamp1 = 0, lamp2 = 0;
    for (MeshRenderer* r : city.scene().findAll<MeshRenderer>()) {
        // Compares addresses, not values: a lamp with its own equal copy of the material would not
        // be counted.
        lamp1 += r->material.get() == &streetLightMat(a);
        lamp2 += r->material.get() == &streetLightMat2(a);
    }
    EXPECT_GT(lamp1, 0u);
    EXPECT_GT(lamp2, 0u);
}

TEST(CityScene, TrafficLightsPoolAndSpawnersAreInPlace) {
    CityScene city;
    const CityLayout& layout = cityLayout();
    EXPECT_EQ(city.scene().findAll<TrafficLightController>().size(), layout.lightGroups.size());
    const auto settings = city.scene().findAll<TrafikAyar>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->HavuzAraclari.size(), 32u);
    // Loops outside the route groups are live at once; the rest wait for their route.
    size_t alwaysOn = 0, spawners = 0;
    for (const TrafficLoop& loop : layout.trafficLoops)
        if (loop.group < 0) alwaysOn++, spawners += loop.spawners.size();
    EXPECT_EQ(city.scene().findAll<RotaOlusturucu>().size(), alwaysOn);
    EXPECT_EQ(city.scene().findAll<AracOlustur>().size(), spawners);
    // findAll passes over objects that are switched off, so activating one group must raise the
    // count above the always-on spawners without loading the scene again.
    city.parts.rotalar[0]->setActive(true);
    EXPECT_GT(city.scene().findAll<AracOlustur>().size(), spawners);
}

// Every component but the drawing ones, by object name, in scene order.
std::vector<std::string> undrawnParts(Scene& scene) {
    std::vector<std::string> parts;
    for (const Component* c : scene.components())
        if (c->typeName() != "MeshRenderer") parts.push_back(c->gameObject().name() + " " + std::string(c->typeName()));
    return parts;
}

TEST(CityScene, LeftUndrawnItKeepsAllButTheCityGeometry) {
    CityScene drawn, undrawn(false);
    // Compares the lists in order, so a component that is missing, added or moved in the undrawn
    // city shows up.
    EXPECT_EQ(undrawnParts(undrawn.scene()), undrawnParts(drawn.scene()));
    size_t drawnVertices = 0;
    for (const MeshRenderer* r : drawn.scene().findAll<MeshRenderer>()) drawnVertices += r->mesh->vertices.size();
    EXPECT_GT(drawnVertices, 100000u);
    // Renderers may remain in the undrawn city, but each must be small; the limit holds for a
    // single mesh, while the drawn figure above is a sum over the scene.
    for (const MeshRenderer* r : undrawn.scene().findAll<MeshRenderer>())
        EXPECT_LT(r->mesh->vertices.size(), 1000u) << r->gameObject().name();
}

TEST(CityScene, RunsItsFirstSecondsWithoutABus) {
    CityScene city;
    // Two seconds at 60 frames a second, with no bus in the scene for the traffic and the lights
    // to rely on.
    city.engine.runFrames(120);
    EXPECT_EQ(city.scene().findAll<TrafficLightController>().size(), cityLayout().lightGroups.size());
}

}  // namespace
}  // namespace cb
