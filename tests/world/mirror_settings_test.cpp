// The graphics settings and the bus's own mirror button share the mirror picture
// in the driving scene: it shows only in the cab view, and only while both have
// the mirrors on, whatever order the player presses things in.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bus/simple_car_controller.h"
#include "menus/oyun_ayarlari.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "profile/profile_keys.h"
#include "world/scenes.h"

namespace cb {
namespace {

struct Step {
    const char* what;
    bool mirrorShown;  // after the step
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Whether the live bus's mirror picture is on screen: its camera and the picture
// frame under it are live in the scene.
bool mirrorShown(const SimpleCarController& bus) {
    const GameObject* camera = bus.AynaCam.get();
    if (!camera || !camera->activeInHierarchy()) return false;
    const GameObject* frame = camera->findChild("MirrorView");
    return frame && frame->activeInHierarchy();
}

TEST(MirrorSettings, MirrorsShowOnlyInTheCabViewWithBothSwitchesOn) {
    const std::vector<Sequence> sequences{
        {"mirrors off and applied in the cab view stay off until switched back on",
         {{"cab", true}, {"settings mirrors", true}, {"apply", false}, {"chase", false}, {"cab", false},
          {"bus mirrors", false}, {"bus mirrors", false}, {"settings mirrors", false}, {"apply", true}}},
        {"apply in the chase view shows nothing",
         {{"apply", false}, {"settings mirrors", false}, {"apply", false}, {"settings mirrors", false},
          {"apply", false}, {"cab", true}, {"chase", false}, {"apply", false}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Engine engine(EngineConfig{}, makeMemoryPrefs());
        registerGameScenes(engine);
        engine.prefs().setInt(profile::kOtobusSec, 2);
        engine.prefs().setString(profile::kHatSec, "h105");
        engine.loadScene(kSceneDriving);
        engine.runFrames(30);
        GameObject* live = SimpleCarController::player.get();
        ASSERT_NE(live, nullptr);
        auto& bus = *live->getComponent<SimpleCarController>();
        auto* settings = engine.scene()->findFirst<OyunAyarlari>();
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(mirrorShown(bus)) << "the trip starts in the chase view";
        const std::map<std::string, std::function<void()>> press{
            {"cab", [&] { bus.AnaKamera(); }},
            {"chase", [&] { bus.AnaKamera(); }},
            {"bus mirrors", [&] { bus.AynaAc(); }},
            {"settings mirrors", [&] { settings->Aynafunc(); }},
            {"apply", [&] { settings->Uygula(); }},
        };
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            press.at(step.what)();
            engine.runFrames(1);
            EXPECT_EQ(mirrorShown(bus), step.mirrorShown) << "step " << i + 1 << ": " << step.what;
        }
    }
}

}  // namespace
}  // namespace cb
