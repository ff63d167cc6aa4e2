#include "platform/delayed_calls.h"

#include "platform/component.h"
#include "platform/scene.h"

namespace cb {

void DelayedCalls::schedule(Component& target, std::string operation, float dueTime) {
    queue_.push({dueTime, nextSequence_++, target.id(), std::move(operation), false});
}

void DelayedCalls::scheduleDestroy(GameObject& target, float dueTime) {
    queue_.push({dueTime, nextSequence_++, target.id(), {}, true});
}

void DelayedCalls::runDue(float now) {
    const uint64_t limit = nextSequence_;
    while (!queue_.empty() && queue_.top().due <= now && queue_.top().sequence < limit) {
        Call call = queue_.top();
        queue_.pop();
        Object* target = Object::find(call.target);
        if (!target) continue;  // destroyed since it was scheduled
        // The id says which kind of object it was scheduled on; a reused slot has a
        // new generation and is never found here.
        if (call.destroy) {
            if (auto* g = dynamic_cast<GameObject*>(target)) g->scene().destroy(*g);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            c->call(call.operation);
        }
    }
}

void DelayedCalls::clear() {
    queue_ = {};
}

bool DelayedCalls::isScheduled(const Component& target, std::string_view operation) const {
    auto copy = queue_;
    while (!copy.empty()) {
        if (copy.top().target == target.id() && !copy.top().destroy && copy.top().operation == operation) return true;
        copy.pop();
    }
    return false;
}

}  // namespace cb
