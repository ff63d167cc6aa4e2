// The driving scene as the game builds it: a seeded trip lays out the same
// passengers twice, and every bus carries a fitted route catalogue.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "trip/hatlar.h"
#include "trip/oyun_kurulum.h"
#include "world/scenes.h"

namespace cb {
namespace {

// Positions of every waiting passenger after the route set-up, as text.
std::string tripLayout(uint64_t seed, const char* route) {
    // Each call has its own engine and in-memory preferences, so nothing saved by one run reaches
    // the next.
    Engine engine(EngineConfig{true, seed}, makeMemoryPrefs());
    registerGameScenes(engine);
    // Both choices must be stored before the scene loads, since the single frame below already
    // lays out the passengers.
    engine.prefs().setInt("OtobusSec", 5);
    engine.prefs().setString("HatSec", route);
    engine.loadScene(kSceneDriving);
    engine.runFrames(1);
    std::ostringstream out;
    // The text follows the order in which the passengers are found, so a changed order counts as a
    // different layout even with equal positions. Height is left out.
    for (const char* tag : {"FemaleYolcu", "MaleYolcu"})
        for (GameObject* p : engine.scene()->findWithTag(tag))
            out << tag << ' ' << p->position().x << ' ' << p->position().z << '\n';
    return out.str();
}

TEST(DrivingScene, SeededTripLaysOutTheSamePassengersTwice) {
    const std::string first = tripLayout(42, "h254");
    // Without this check, two runs that placed nobody would compare equal and pass.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(tripLayout(42, "h254"), first);
    EXPECT_NE(tripLayout(43, "h254"), first);
}

TEST(DrivingScene, EveryBusHasItsCatalogueFittedWithTheCityGroupsAndDrawings) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    engine.loadScene(kSceneDriving);
    engine.runFrames(1);
    OyunKurulum* setup = engine.scene()->findFirst<OyunKurulum>();
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->Otobusler.size(), 6u);
    for (const Ref<GameObject>& bus : setup->Otobusler) {
        Hatlar* h = bus->getComponent<Hatlar>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(bus->tag(), "Player");
        EXPECT_GE(h->Rotalar.size(), 10u);
        EXPECT_EQ(h->NaviRenderer.size(), 11u);
        EXPECT_EQ(h->DurakYolcu.size(), 2u);
        // The null check comes first, so an unset reference fails the expectation instead of being
        // dereferenced.
        for (const Ref<GameObject>& t : {h->isaret, h->durakcollider, h->durakindir, h->durakson, h->finish})
            EXPECT_TRUE(t && t->isTemplate());
        EXPECT_TRUE(h->OnTabela && h->ArkaTabela && h->YanTabela && h->GpsTxt);
    }
    // Exact counts pin lists whose size must not change, while the lower bounds here and on
    // Rotalar let entries be added without touching the test.
    EXPECT_EQ(setup->menutxt.size(), 10u);
    EXPECT_GE(setup->Yagmurlar.size(), 5u);
    EXPECT_TRUE(setup->cikispanel && setup->DirectLight);
}

}  // namespace
}  // namespace cb
