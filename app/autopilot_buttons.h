// The on-screen controls the autopilot uses, found the way a player finds them:
// by what they do (the operation their button or list runs), never by object
// name. The names form one table. Each screen's controls are resolved once, when
// its scene is there; a name no control runs, or one its target does not have,
// is an error that stops the trip with the reason instead of a press that does
// nothing.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace cb {

class Button;
class ListBox;
class Scene;
class UiElement;

enum class PilotScreen { mainMenu, loading, driving };
enum class PilotControl { play, busList, routeList, weather, timeOfDay, start, enter, gas, brake, gear, leftSignal };

struct PilotBinding {
    PilotControl control;
    PilotScreen screen;
    std::string_view operation;  // what the control runs
    bool list = false;           // a drop-down list rather than a button
};

// The whole table, in screen order.
std::span<const PilotBinding> pilotBindings();

class PilotControls {
public:
    // Finds every control of `screen` in `scene`: empty when all are there, else
    // the reason for the first missing one. Of several that fit, one shown now
    // wins (the live bus's HUD among the hidden buses' ones), else the first (the
    // menu's play panel opens only after the play button). A screen found once is
    // not looked at again.
    std::string resolve(const Scene& scene, PilotScreen screen);

    // A resolved control; null before its screen is resolved and once its scene is gone.
    Button* button(PilotControl control) const;
    ListBox* list(PilotControl control) const;

private:
    std::map<PilotControl, Ref<UiElement>> found_;
    std::set<PilotScreen> resolved_;
};

}  // namespace cb
