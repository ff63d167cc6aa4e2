/*
 * Turns clicks, presses, drags and list picks into operations called by name on target components.
 * The controls store their new state before running their actions, so an action that reads the
 * control sees the new value.
 */
#include "platform/ui/ui.h"

#include <algorithm>

namespace cb {

void UiAction::run(const Value* value) const {
    Component* t = target.get();
    if (!t) return;
    if (passValue && value)
        t->call(operation, std::span<const Value>(value, 1));
    else
        t->call(operation);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Copy: an action may change this button's own bindings.
    const auto actions = onClick;
    for (const UiAction& a : actions) a.run();
    return true;
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    held = true;
    const auto actions = onPress;
    for (const UiAction& a : actions) a.run();
    return true;
}

bool Button::release() {
    // Only `held` matters here, so a button disabled during a press still runs its release
    // actions.
    if (!held) return false;
    held = false;
    const auto actions = onRelease;
    for (const UiAction& a : actions) a.run();
    return true;
}

bool Button::tap() {
    if (!press()) return false;
    release();
    click();
    return true;
}

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    // Compared after clamping: pushing further past an end runs nothing, and an action that sets
    // the same value again does not recurse.
    if (v == value) return;
    value = v;
    const Value arg = value;
    const auto actions = onValueChanged;
    for (const UiAction& a : actions) a.run(&arg);
}

bool ListBox::select(int index) {
    if (index < 0 || index >= int(options.size())) return false;
    value = index;
    const Value arg = index;
    const auto actions = onValueChanged;
    for (const UiAction& a : actions) a.run(&arg);
    return true;
}

}  // namespace cb
