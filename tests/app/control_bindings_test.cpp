// Every binding the player's controls and the autopilot make by name resolves
// against the real scenes: each key, pad button and trigger runs a game action
// the live bus binds, with every bus model, and each control the autopilot uses
// is on its screen (main menu, loading screen, driving scene).
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot_buttons.h"
#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_sdl.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "profile/profile_keys.h"
#include "world/scenes.h"

namespace cb {
namespace {

constexpr int kBusModels = 6;

bool under(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent())
        if (object == root) return true;
    return false;
}

// The autopilot's controls of one screen, each of them found.
void expectPilotControls(Engine& engine, PilotScreen screen) {
    PilotControls controls;
    EXPECT_EQ(controls.resolve(*engine.scene(), screen), "");
    for (const PilotBinding& b : pilotBindings()) {
        if (b.screen != screen) continue;
        const UiElement* found = b.list ? static_cast<UiElement*>(controls.list(b.control))
                                        : static_cast<UiElement*>(controls.button(b.control));
        ASSERT_NE(found, nullptr) << "the autopilot's control for \"" << b.operation << "\"";
        if (screen == PilotScreen::driving) {
            EXPECT_TRUE(under(&found->gameObject(), SimpleCarController::player.get()))
                << "the autopilot's \"" << b.operation << "\" is not on the live bus's HUD";
        }
    }
}

TEST(ControlBindings, EveryKeyPadAndAutopilotBindingResolves) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    engine.loadScene(kSceneBootstrap);
    for (int i = 0; i < 10 && engine.scene()->buildIndex() != kSceneMainMenu; ++i) engine.runFrames(1);
    ASSERT_EQ(engine.scene()->buildIndex(), kSceneMainMenu);
    {
        SCOPED_TRACE("main menu");
        expectPilotControls(engine, PilotScreen::mainMenu);
    }
    engine.loadScene(kSceneLoading);
    engine.runFrames(2);
    {
        SCOPED_TRACE("loading screen");
        expectPilotControls(engine, PilotScreen::loading);
    }
    const std::vector<DeviceBinding> devices = gameBindings();
    ASSERT_FALSE(devices.empty());
    for (int bus = 0; bus < kBusModels; ++bus) {
        SCOPED_TRACE("driving scene, bus " + std::to_string(bus));
        engine.prefs().setInt(profile::kOtobusSec, bus);
        engine.prefs().setString(profile::kHatSec, "h105");
        engine.loadScene(kSceneDriving);
        engine.runFrames(30);
        ASSERT_EQ(engine.scene()->buildIndex(), kSceneDriving);
        for (const DeviceBinding& d : devices)
            EXPECT_TRUE(engine.actions().bound(d.action))
                << d.device << " runs \"" << d.action << "\", which the live bus does not bind";
        expectPilotControls(engine, PilotScreen::driving);
    }
    engine.loadScene(kSceneMainMenu);
    for (const DeviceBinding& d : devices)
        EXPECT_FALSE(engine.actions().bound(d.action)) << "\"" << d.action << "\" outlives the driving scene";
}

}  // namespace
}  // namespace cb
