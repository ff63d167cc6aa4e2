/*
 * Finds the buttons and lists the autopilot works by the operation their actions run, not by
 * object name or label. A table ties each control to a screen and an operation; resolve() searches
 * a scene for one screen's controls and remembers them, and button() and list() only look them up,
 * so both give null until that screen has been resolved.
 */
#include "app/autopilot_buttons.h"

#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {

namespace {

using C = PilotControl;
using S = PilotScreen;

constexpr PilotBinding kBindings[] = {
    {C::play, S::mainMenu, "Basla"},
    {C::busList, S::mainMenu, "OtobusDropDown", true},
    {C::routeList, S::mainMenu, "HatDropDown", true},
    {C::weather, S::mainMenu, "Hava"},
    {C::timeOfDay, S::mainMenu, "Zaman"},
    {C::start, S::mainMenu, "OyunuBaslat"},
    {C::enter, S::loading, "OyunaGir"},
    {C::gas, S::driving, "Gaz"},
    {C::brake, S::driving, "Fren"},
    {C::gear, S::driving, "vitesdegis"},
    {C::leftSignal, S::driving, "SolSinyal"},
};

const char* screenName(PilotScreen screen) {
    switch (screen) {
        case S::mainMenu: return "the main menu";
        case S::loading: return "the loading screen";
        case S::driving: return "the driving scene";
    }
    return "";
}

// The actions run `op` on a live target that has it.
bool runs(const std::vector<UiAction>& actions, std::string_view op) {
    for (const UiAction& a : actions)
        if (a.operation == op && a.target && a.target->operations().find(op)) return true;
    return false;
}

bool fits(const Component& c, const PilotBinding& binding) {
    if (binding.list) {
        const auto* l = dynamic_cast<const ListBox*>(&c);
        return l && runs(l->onValueChanged, binding.operation);
    }
    // Either set of actions counts, so a control held down can match by its press and a plain one
    // by its click.
    const auto* b = dynamic_cast<const Button*>(&c);
    return b && (runs(b->onClick, binding.operation) || runs(b->onPress, binding.operation));
}

}  // namespace

std::span<const PilotBinding> pilotBindings() { return kBindings; }

std::string PilotControls::resolve(const Scene& scene, PilotScreen screen) {
    // Only a complete success is recorded: later calls return at once, while a failed screen is
    // searched again in full.
    if (resolved_.count(screen)) return {};
    for (const PilotBinding& binding : kBindings) {
        if (binding.screen != screen) continue;
        UiElement* first = nullptr;
        UiElement* shown = nullptr;
        for (Component* c : scene.components()) {
            if (!fits(*c, binding)) continue;
            // The cast holds because fits() lets through only a ListBox or a Button.
            auto* e = static_cast<UiElement*>(c);
            if (!first) first = e;
            // An active match ends the search; with none, the first inactive one is kept, so
            // hidden A then shown B gives B, but two hidden ones give A.
            if (e->isActiveAndEnabled()) {
                shown = e;
                break;
            }
        }
        if (!first)
            return std::string(screenName(screen)) + " has no " + (binding.list ? "list" : "button") + " that runs \"" +
                   std::string(binding.operation) + "\"";
        found_[binding.control] = shown ? shown : first;
    }
    resolved_.insert(screen);
    return {};
}

Button* PilotControls::button(PilotControl control) const {
    auto it = found_.find(control);
    // The cast also gives null for a control that is bound to a list.
    return it == found_.end() ? nullptr : dynamic_cast<Button*>(it->second.get());
}

ListBox* PilotControls::list(PilotControl control) const {
    auto it = found_.find(control);
    return it == found_.end() ? nullptr : dynamic_cast<ListBox*>(it->second.get());
}

}  // namespace cb
