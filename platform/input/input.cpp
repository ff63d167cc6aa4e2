/*
 * Turns key events queued between frames into a per-frame set of newly pressed keys, and stores
 * named axis values. beginFrame must run once a frame, before the game reads keyDown; axis changes
 * show at once.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cb {

namespace {

// Entry i must name Key(i), because keyFromName casts the index: the digits stand in the places of
// Num0 to Num9.
constexpr std::array kKeyNames = {
    "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Checks the length only; two swapped names would still compile.
static_assert(kKeyNames.size() == size_t(Key::F12) + 1);

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (name == kKeyNames[i]) return Key(i);
    return std::nullopt;
}

void Input::queueKeyDown(Key key) { queuedDown_.insert(key); }
void Input::queueKeyUp(Key key) { queuedUp_.insert(key); }

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    // std::clamp passes NaN through, and one NaN in the steering puts the bus at
    // NaN a step later: the axis keeps what it had.
    if (std::isnan(value)) return;
    axes_.insert_or_assign(std::string(name), std::clamp(value, -1.0f, 1.0f));
}

// A repeated down event for a held key is not a new press. A down and an up queued together still
// show as down for one frame.
void Input::beginFrame() {
    down_.clear();
    for (Key k : queuedDown_) {
        if (!held_.count(k)) down_.insert(k);
        held_.insert(k);
    }
    for (Key k : queuedUp_) held_.erase(k);
    queuedDown_.clear();
    queuedUp_.clear();
}

}  // namespace cb
