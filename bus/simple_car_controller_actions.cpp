// The live bus's keyboard and gamepad actions: while the bus is switched on it
// binds every driving action (input_actions.h) to what its on-screen button does,
// and unbinds them when it goes (switched off, or its scene unloads). The doors go
// through the bus's own door button, so its lock-out while passengers move holds;
// the map key opens the big map or closes it, and the map pans apply only while
// the big map is open.
#include <functional>
#include <string_view>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"

namespace cb {

namespace {

using S = SimpleCarController;

// An action and the bus operations behind it: on press and, for held controls, on release.
struct BusAction {
    std::string_view action;
    void (S::*press)();
    void (S::*release)();
};

constexpr BusAction kBusActions[] = {
    {action::kThrottle, &S::Gaz, &S::GazdanCek},
    {action::kBrake, &S::Fren, &S::FrendenCek},
    {action::kGear, &S::vitesdegis, nullptr},
    {action::kHeadlights, &S::OnFarlar, nullptr},
    {action::kLeftSignal, &S::SolSinyal, nullptr},
    {action::kRightSignal, &S::SagSinyal, nullptr},
    {action::kHazard, &S::Dortluler, nullptr},
    {action::kHorn, &S::KornaBas, &S::KornaCek},
    {action::kCamera, &S::AnaKamera, nullptr},
    {action::kMirrors, &S::AynaAc, nullptr},
    {action::kWiper, &S::SilecekAc, nullptr},
    {action::kLookLeft, &S::SolKameraAc, &S::SagSolGeriKameraKapat},
    {action::kLookRear, &S::GeriKameraAc, &S::SagSolGeriKameraKapat},
    {action::kLookRight, &S::SagKameraAc, &S::SagSolGeriKameraKapat},
    {action::kLookLeftRear, &S::SolArkaKameraAc, &S::SagSolGeriKameraKapat},
    {action::kLookRightRear, &S::SagArkaKameraAc, &S::SagSolGeriKameraKapat},
};

constexpr BusAction kMapPans[] = {
    {action::kMapLeft, &S::SolaGit, nullptr},
    {action::kMapRight, &S::SagaGit, nullptr},
    {action::kMapUp, &S::YukariGit, nullptr},
    {action::kMapDown, &S::AsagiGit, nullptr},
};

bool bigMapOpen(const S& bus) { return bus.BigMapPanel && bus.BigMapPanel->activeSelf(); }

std::function<void()> run(S& bus, void (S::*op)()) {
    if (!op) return {};
    return [&bus, op] { (bus.*op)(); };
}

}  // namespace

// The handlers hold the bus itself: the action table never calls a binding whose
// owner is gone, and onDisable unbinds before the bus goes.
void SimpleCarController::onEnable() {
    InputActions& actions = engine().actions();
    for (const BusAction& a : kBusActions) actions.bind(a.action, *this, {run(*this, a.press), run(*this, a.release)});
    const auto mapOpen = [this] { return bigMapOpen(*this); };
    for (const BusAction& a : kMapPans) actions.bind(a.action, *this, {run(*this, a.press), {}, mapOpen});
    actions.bind(action::kMap, *this, {[this] { bigMapOpen(*this) ? MapKapat() : BigMap(); }});
    actions.bind(action::kDoors, *this, {[this] { if (KapiButton) KapiButton->tap(); }});
}

void SimpleCarController::onDisable() { engine().actions().unbind(*this); }

}  // namespace cb
