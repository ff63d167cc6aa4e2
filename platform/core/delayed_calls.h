// Delayed calls by name: run a component's operation (or destroy an object) once,
// after some seconds of game time. Calls run in due-time order, ties in the order
// they were scheduled; a call whose target is gone is dropped, and so is a name the
// target's type has no operation for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/operations.h"

namespace cb {

class Component;
class GameObject;

class DelayedCalls {
public:
    void schedule(Component& target, std::string_view operation, double dueTime);
    void scheduleDestroy(GameObject& target, double dueTime);
    // Runs every call due at `now` that was scheduled before this run began; calls
    // scheduled while it runs wait for the next frame.
    void runDue(double now);
    void clear();
    size_t pending() const { return heap_.size(); }
    // Whether a call of this name is pending on the target.
    bool isScheduled(const Component& target, std::string_view operation) const;

private:
    // The heap orders small keys; what a call does waits in `calls_`, so a burst of
    // thousands of calls moves 24-byte keys around. The operation is looked up when
    // the call is scheduled: spawners reschedule themselves every second, each.
    struct Key {
        double due;  // game time, seconds
        uint32_t slot;
        uint64_t sequence;
        bool operator>(const Key& o) const { return due != o.due ? due > o.due : sequence > o.sequence; }
    };
    struct Call {
        ObjectId target;
        const OperationTable::Entry* operation = nullptr;  // null: destroys the target object instead
    };
    void push(Call call, double dueTime);

    std::vector<Key> heap_;  // a min-heap by (due, sequence)
    std::vector<Call> calls_;
    std::vector<uint32_t> freeSlots_;
    uint64_t nextSequence_ = 0;
};

}  // namespace cb
