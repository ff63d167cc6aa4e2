/*
 * Routes a named action to the callbacks of whichever live owner bound it last. bind adds to the
 * end of one list, and press, release and bound all search it from the back through acting, so
 * unbinding the newest owner uncovers the one before.
 */
#include "platform/input/input_actions.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace cb {

void InputActions::bind(std::string_view name, Object& owner, Handler handler) {
    const auto known = std::find(kGameActions.begin(), kGameActions.end(), name);
    if (known == kGameActions.end()) {
        programmerError(log_, "INPUT: no action is called \"" + std::string(name) + "\"; bind one of kGameActions");
        return;
    }
    if (!handler.press) {
        programmerError(log_, "INPUT: the action \"" + std::string(name) + "\" was bound without a press");
        return;
    }
    dropDead();
    // Binding again also moves the owner to the newest place, ahead of others who bound the name
    // meanwhile.
    std::erase_if(bindings_, [&](const Binding& b) { return b.name == name && b.owner.id() == owner.id(); });
    // Stores the view from kGameActions, not the caller's, whose text may be gone after the call.
    bindings_.push_back({*known, &owner, std::move(handler)});
}

void InputActions::unbind(const Object& owner) {
    std::erase_if(bindings_, [&](const Binding& b) { return b.owner.id() == owner.id(); });
    dropDead();
}

const InputActions::Binding* InputActions::acting(std::string_view name) const {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
        if (it->name == name && it->owner) return &*it;
    return nullptr;
}

void InputActions::dropDead() {
    std::erase_if(bindings_, [](const Binding& b) { return !b.owner; });
}

bool InputActions::press(std::string_view name) {
    const Binding* b = acting(name);
    // If the newest binding does not apply, the press ends here; older bindings are not tried.
    if (!b || (b->handler.applies && !b->handler.applies())) return false;
    // A copy: the press may unbind (switch the bus off) while it runs.
    const std::function<void()> run = b->handler.press;
    run();
    return true;
}

void InputActions::release(std::string_view name) {
    const Binding* b = acting(name);
    if (!b || !b->handler.release || (b->handler.applies && !b->handler.applies())) return;
    // Copied for the same reason as in press: unbinding would destroy the function while it runs.
    const std::function<void()> run = b->handler.release;
    run();
}

bool InputActions::bound(std::string_view name) const { return acting(name) != nullptr; }

}  // namespace cb
