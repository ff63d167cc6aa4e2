// Traffic-light groups: the 12/2/12/2 s cycle from either start phase, the red-light
// boxes live exactly during red, and the freeze under a time scale of 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render.h"
#include "trip/traffic_light_controller.h"
#include "trip_test_scene.h"
#include "world/materials.h"
#include "world/traffic_light_builder.h"

namespace cb::test {
namespace {

// Builds a light group, advances game time and compares a short text picture of the lamps and
// red-light boxes with the expected phase. build swaps the lamps' materials for a neutral one and
// then runs the first frame, so lamps the cycle has not yet touched can be told from dark ones.
// lamps and boxes read the group at the current moment; the parameterised test walks a timeline
// with them, and the others use them for the pause and for the builder's own result.
class TrafficLights : public TripTest {
protected:
    TrafficLightController* lights = nullptr;
    Material* sceneMaterial = nullptr;  // what the scene gives the lamps before the cycle reaches them

    void build(bool startRed) {
        load([this, startRed](Scene& scene) {
            LightGroupLayout lightGroup;
            lightGroup.poles = {{Vec3(10, 0, 0), 180}, {Vec3(-10, 0, 0), 0}};
            lightGroup.boxes = {{Vec3(0, 1.5f, 5)}, {Vec3(0, 1.5f, -5)}};
            lightGroup.startRed = startRed;
            lights = &buildLightGroup(scene, lightGroup);
            sceneMaterial = &surfaceMat(scene.engine().assets(), "test.unlit", {0.5f, 0.5f, 0.5f, 1});
            // Has to happen before the first step, since the controller writes its first lamps on
            // start. A group starting red leaves green untouched, giving "Ry?".
            for (auto* list : {&lights->allredlights, &lights->allyellowlights, &lights->allgreenlights})
                for (auto& lamp : *list) lamp->material = sceneMaterial;
        });
        step();  // on start
    }

    // "R", "Y", "G" for lamps lit on every pole, "r", "y", "g" for all dark, "?" otherwise.
    std::string state(const RefList<MeshRenderer>& lamps, const Ref<Material>& on, const Ref<Material>& off,
                      char lit) const {
        // Both flags start true and are narrowed lamp by lamp. One lit and one dark lamp clear
        // both, giving '?'; an empty list leaves both true and reads as lit.
        bool allOn = true, allOff = true;
        for (const auto& lamp : lamps) {
            allOn = allOn && lamp->material == on;
            allOff = allOff && lamp->material == off;
        }
        return std::string(1, allOn ? lit : allOff ? char(std::tolower(lit)) : '?');
    }
    std::string lamps() const {
        return state(lights->allredlights, lights->redlightOn, lights->redlightOff, 'R') +
               state(lights->allyellowlights, lights->yellowlightOn, lights->yellowlightOff, 'Y') +
               state(lights->allgreenlights, lights->greenlightOn, lights->greenlightOff, 'G');
    }
    std::string boxes() const {
        // Works like state: boxes that disagree read "mixed", and an empty list reads "on".
        bool allOn = true, allOff = true;
        for (const auto& box : lights->kirmizibox) {
            allOn = allOn && box->activeSelf();
            allOff = allOff && !box->activeSelf();
        }
        return allOn ? "on" : allOff ? "off" : "mixed";
    }
};

struct Moment {
    float seconds;  // game time since on start
    const char* lamps;
    const char* boxes;
};

struct Cycle {
    const char* name;
    bool startRed;
    std::vector<Moment> timeline;
};

// Adds the start phase and timeline as a parameter, leaving TrafficLights itself usable for plain
// tests.
class TrafficLightCycle : public TrafficLights, public testing::WithParamInterface<Cycle> {};

TEST_P(TrafficLightCycle, RunsTwelveTwoTwelveTwo) {
    build(GetParam().startRed);
    // build has already run the starting frame, so the times in the timeline count from here and
    // not from zero.
    const float start = engine.clock().time;
    for (const Moment& m : GetParam().timeline) {
        // Runs only the time still missing, so the overshoot of a frame does not add up. Going
        // from 11.9 to 12.1 takes about 0.2 s and crosses the change at 12.
        runFor(start + m.seconds - engine.clock().time);
        EXPECT_EQ(lamps(), m.lamps) << "at " << m.seconds << " s";
        EXPECT_EQ(boxes(), m.boxes) << "at " << m.seconds << " s";
    }
}

// '?' marks lamps still showing the scene's material: the cycle has not reached them.
INSTANTIATE_TEST_SUITE_P(FromEitherStart, TrafficLightCycle,
                         testing::Values(Cycle{"StartingRed",
                                               true,
                                               {{0.1f, "Ry?", "on"},
                                                {11.9f, "Ry?", "on"},
                                                {12.1f, "rY?", "off"},
                                                {14.1f, "ryG", "off"},
                                                {26.1f, "rYg", "off"},
                                                {28.1f, "Ryg", "on"},
                                                {40.1f, "rYg", "off"}}},
                                         Cycle{"StartingGreenWithRedInTheMiddle",
                                               false,
                                               {{0.1f, "?yG", "off"},
                                                {12.1f, "?Yg", "off"},
                                                {14.1f, "Ryg", "on"},
                                                {26.1f, "rYg", "off"},
                                                {28.1f, "ryG", "off"}}}),
                         [](const testing::TestParamInfo<Cycle>& info) { return std::string(info.param.name); });

TEST_F(TrafficLights, PausedGameHoldsThePhase) {
    build(true);
    // Leaves one second of the 12 s red phase.
    runFor(11);
    engine.clock().timeScale = 0;
    // Steps frames directly because runFor waits for game time, which stands still at scale 0, and
    // would not return.
    for (int i = 0; i < 600; ++i) step();  // ten seconds of frames, no game time
    EXPECT_EQ(lamps(), "Ry?");
    EXPECT_EQ(boxes(), "on");
    engine.clock().timeScale = 1;
    // 11 + 1.1 = 12.1 s of game time, just past the end of red. Had the pause counted, the phase
    // would have changed before this.
    runFor(1.1f);
    EXPECT_EQ(lamps(), "rY?");
    EXPECT_EQ(boxes(), "off");
}

// No frame is stepped after loading, so this sees the group as the builder left it, before the
// cycle starts.
TEST_F(TrafficLights, BuilderMakesTaggedTriggerBoxesSwitchedOffAndDarkLamps) {
    load([this](Scene& scene) {
        LightGroupLayout lightGroup;
        lightGroup.poles = {{Vec3(1, 0, 2), 90}};
        lightGroup.boxes = {{Vec3(3, 1.5f, 4), Vec3(7, 3, 2), 90}};
        lightGroup.startRed = false;
        lights = &buildLightGroup(scene, lightGroup);
    });
    EXPECT_FALSE(lights->z);
    EXPECT_TRUE(lights->sari);
    ASSERT_EQ(lights->kirmizibox.size(), 1u);
    GameObject& box = *lights->kirmizibox[0];
    EXPECT_EQ(box.tag(), "Kirmizi");
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(box.position(), Vec3(3, 1.5f, 4));
    auto* trigger = box.getComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    EXPECT_GE(trigger->size.y, 3.0f);
    // Lower case means each lamp already carries its off material; a lamp without it would read
    // '?'.
    EXPECT_EQ(lamps(), "ryg");
    // The lamps face the pole's heading.
    EXPECT_GT(lights->allredlights[0]->gameObject().position().x, 1.0f);
}

}  // namespace
}  // namespace cb::test
