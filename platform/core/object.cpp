#include "platform/core/object.h"

namespace cb {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// One table per process; the game has one main thread, so no locking.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id never resolves
    std::vector<uint32_t> freeSlots;

    ObjectId add(Object* object) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void remove(ObjectId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        ++slot.generation;
        freeSlots.push_back(id.index);
    }

    Object* find(ObjectId id) const {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
};

ObjectTable& table() {
    static ObjectTable instance;
    return instance;
}

}  // namespace

Object::Object() : id_(table().add(this)) {}
Object::Object(const Object&) : id_(table().add(this)) {}
Object& Object::operator=(const Object&) { return *this; }
Object::~Object() { table().remove(id_); }

Object* Object::find(ObjectId id) { return table().find(id); }

}  // namespace cb
