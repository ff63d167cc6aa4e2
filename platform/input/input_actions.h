// Player actions by name: what a key, a pad button or a trigger does in the game.
// The device tables (input_sdl.cpp) name the actions listed here; the game binds
// each one to callbacks while the thing it drives is there (the live bus binds
// the driving actions while it is switched on). An action nobody has bound does
// nothing, as the accelerator key does in the menus.
//
// A binding belongs to an owner object and is kept by its generational id: once
// the owner is destroyed the binding is never called again, so a scene load can
// leave no dangling callback behind even if an owner forgot to unbind.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace cb {

class Log;

namespace action {
inline constexpr std::string_view kThrottle = "throttle";  // held
inline constexpr std::string_view kBrake = "brake";        // held
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kDoors = "doors";
inline constexpr std::string_view kHeadlights = "headlights";
inline constexpr std::string_view kLeftSignal = "leftSignal";
inline constexpr std::string_view kRightSignal = "rightSignal";
inline constexpr std::string_view kHazard = "hazard";
inline constexpr std::string_view kHorn = "horn";  // held
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kMirrors = "mirrors";
inline constexpr std::string_view kWiper = "wiper";
inline constexpr std::string_view kLookLeft = "lookLeft";  // the five looks are held
inline constexpr std::string_view kLookRear = "lookRear";
inline constexpr std::string_view kLookRight = "lookRight";
inline constexpr std::string_view kLookLeftRear = "lookLeftRear";
inline constexpr std::string_view kLookRightRear = "lookRightRear";
inline constexpr std::string_view kMap = "map";  // opens the big map, or closes it when open
inline constexpr std::string_view kMapLeft = "mapLeft";  // the four pans apply only while the big map is open
inline constexpr std::string_view kMapRight = "mapRight";
inline constexpr std::string_view kMapUp = "mapUp";
inline constexpr std::string_view kMapDown = "mapDown";
}  // namespace action

// Every action the game can bind.
inline constexpr std::array kGameActions = {
    action::kThrottle, action::kBrake, action::kGear, action::kDoors, action::kHeadlights, action::kLeftSignal,
    action::kRightSignal, action::kHazard, action::kHorn, action::kCamera, action::kMirrors, action::kWiper,
    action::kLookLeft, action::kLookRear, action::kLookRight, action::kLookLeftRear, action::kLookRightRear,
    action::kMap, action::kMapLeft, action::kMapRight, action::kMapUp, action::kMapDown,
};

constexpr bool isGameAction(std::string_view name) {
    for (std::string_view a : kGameActions)
        if (a == name) return true;
    return false;
}

class InputActions {
public:
    struct Handler {
        std::function<void()> press;
        std::function<void()> release;  // held actions only
        std::function<bool()> applies;  // when set, the action acts only while this holds
    };

    explicit InputActions(Log& log) : log_(log) {}

    // Binds `name` to `owner`'s handler, over any other owner's binding of it (the
    // newest live binding acts); binding the same name again replaces the owner's
    // own. A name outside kGameActions, or a handler without a press, is a
    // programmer error (see programmerError) and binds nothing.
    void bind(std::string_view name, Object& owner, Handler handler);
    // Drops every binding `owner` made; an older owner's binding acts again.
    void unbind(const Object& owner);

    // Runs the press of the acting binding; false when none is bound or it does not apply now.
    bool press(std::string_view name);
    // Runs the release of the acting binding, if it has one and applies now.
    void release(std::string_view name);
    // Whether a live owner has bound the name (whether or not it applies now).
    bool bound(std::string_view name) const;

private:
    struct Binding {
        std::string_view name;  // one of kGameActions, so it outlives the binding
        Ref<Object> owner;
        Handler handler;
    };
    const Binding* acting(std::string_view name) const;
    void dropDead();

    Log& log_;
    std::vector<Binding> bindings_;  // oldest first
};

}  // namespace cb
