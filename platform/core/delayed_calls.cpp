/*
 * Keeps pending timed calls as small heap keys, each naming a slot in a side table that holds the
 * call itself. Scheduling fills a slot and pushes a key; runDue pops the due keys, frees their
 * slots and looks the target up by id before acting. Since targets are held as ids, a pending call
 * does not keep its object alive.
 */
#include "platform/core/delayed_calls.h"

#include <algorithm>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace cb {

void DelayedCalls::push(Call call, double dueTime) {
    uint32_t slot;
    if (freeSlots_.empty()) {
        slot = uint32_t(calls_.size());
        calls_.push_back(std::move(call));
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        calls_[slot] = std::move(call);
    }
    heap_.push_back({dueTime, slot, nextSequence_++});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<Key>());
}

void DelayedCalls::schedule(Component& target, std::string_view operation, double dueTime) {
    if (const OperationTable::Entry* entry = target.operations().find(operation)) push({target.id(), entry}, dueTime);
}

void DelayedCalls::scheduleDestroy(GameObject& target, double dueTime) { push({target.id(), nullptr}, dueTime); }

void DelayedCalls::runDue(double now) {
    // An operation that reschedules itself with no delay gets a sequence at or above this limit,
    // so the loop stops at it instead of spinning within one frame.
    const uint64_t limit = nextSequence_;
    while (!heap_.empty() && heap_.front().due <= now && heap_.front().sequence < limit) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<Key>());
        const uint32_t slot = heap_.back().slot;
        heap_.pop_back();
        // Copied, not referenced: the operation may schedule more calls, which can overwrite this
        // freed slot or reallocate calls_.
        const Call call = calls_[slot];
        freeSlots_.push_back(slot);
        Object* target = Object::find(call.target);
        if (!target) continue;  // destroyed since it was scheduled
        // The call's kind says which kind of object it was scheduled on, and a reused
        // slot has a new generation and is never found here: no cast needs checking.
        if (!call.operation) {
            auto& g = static_cast<GameObject&>(*target);
            g.scene().destroy(g);
        } else {
            static_cast<Component&>(*target).callEntry(*call.operation, {});
        }
    }
}

void DelayedCalls::clear() {
    heap_.clear();
    calls_.clear();
    freeSlots_.clear();
}

bool DelayedCalls::isScheduled(const Component& target, std::string_view operation) const {
    // Walks the heap rather than calls_, because a freed slot still holds its old call until it is
    // reused.
    for (const Key& k : heap_) {
        const Call& c = calls_[k.slot];
        if (c.target == target.id() && c.operation && c.operation->name == operation) return true;
    }
    return false;
}

}  // namespace cb
