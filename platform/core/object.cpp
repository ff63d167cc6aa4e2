/*
 * Gives each object a table slot and an id, reusing freed slots before growing the table.
 */
#include "platform/core/object.h"

namespace cb {

ObjectId Object::Table::add(Object* object) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (slots.empty()) slots.push_back(Slot{});  // the slot no id points at
        index = static_cast<uint32_t>(slots.size());
        slots.push_back(Slot{});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void Object::Table::remove(ObjectId id) {
    Slot& slot = slots[id.index];
    slot.object = nullptr;
    // Freeing slot 3 at generation 1 makes it 2, so an old id {3, 1} does not resolve to the next
    // object in that slot.
    ++slot.generation;
    freeSlots.push_back(id.index);
}

Object::Object() : id_(table_.add(this)) {}
Object::Object(const Object&) : id_(table_.add(this)) {}
Object& Object::operator=(const Object&) { return *this; }
Object::~Object() { table_.remove(id_); }

}  // namespace cb
