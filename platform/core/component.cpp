/*
 * Connects a component to its scene and engine through its owner, and runs named operations from
 * the subclass's table, at once or after a delay.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace cb {

// The owner is not taken from the source.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

const OperationTable& Component::operations() const {
    static const OperationTable none;
    return none;
}

// The base hooks mark themselves as not overridden, so an override must not call them.
void Component::fixedUpdate() { noHooks_ |= 1u << kHookFixed; }
void Component::update() { noHooks_ |= 1u << kHookUpdate; }
void Component::lateUpdate() { noHooks_ |= 1u << kHookLate; }

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Told after the flag changes, and only on a real change.
    owner_->scene().onComponentEnabled(*this, enabled);
}

CallResult Component::call(std::string_view operation, std::span<const Value> args) {
    const OperationTable::Entry* entry = operations().find(operation);
    return entry ? callEntry(*entry, args) : CallResult::unknownOperation;
}

CallResult Component::callEntry(const OperationTable::Entry& entry, std::span<const Value> args) {
    // Without an owner there is no engine to reach, so the operation runs unbracketed.
    if (!owner_) return entry.invoke(*this, args) ? CallResult::ok : CallResult::badArguments;
    Engine& e = engine();
    e.enterOperation();
    const bool fitted = entry.invoke(*this, args);
    e.leaveOperation();  // may replace the scene, this component with it
    // Uses only locals, since this component may be gone by now.
    return fitted ? CallResult::ok : CallResult::badArguments;
}

void Component::invoke(std::string_view operation, float seconds) {
    Engine& e = engine();
    // Needs an owner; at game time 10, a 2 second delay falls due at 12.
    e.delayed().schedule(*this, operation, e.clock().after(seconds));
}

std::string Component::displayName() const { return owner_ ? owner_->name() : std::string(); }

}  // namespace cb
