// Engine objects and safe references to them.
//
// Every scene object and component is an Object with a generational id. Game code
// keeps Ref<T> (never a raw pointer) wherever the target may be destroyed while the
// reference lives: a Ref to a destroyed object reads as null, so delayed calls, pool
// lists and cross-object fields never dangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

class Inspector;

struct ObjectId {
    uint32_t index = 0;       // slot in the object table; 0 is never used
    uint32_t generation = 0;  // bumped when the slot is freed
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&);             // a copy is a new object with its own id
    Object& operator=(const Object&);  // keeps this object's own id
    virtual ~Object();

    ObjectId id() const { return id_; }

    // Lists the object's fields by name, in declaration order (see fields.h).
    virtual void inspect(Inspector&) {}
    // What automation prints for a reference to this object.
    virtual std::string displayName() const { return {}; }

    // The live object with this id, or null when it has been destroyed. Every
    // Ref read comes here, many thousand times a frame: it stays inline.
    static Object* find(ObjectId id) {
        const std::vector<Slot>& slots = table_.slots;
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // One table per process; the game has one main thread, so no locking. It is
    // made before any other static, so finding an object checks no first-use guard.
    struct Table {
        std::vector<Slot> slots;  // slot 0 stays empty so a zero id never resolves
        std::vector<uint32_t> freeSlots;
        ObjectId add(Object* object);
        void remove(ObjectId id);
    };
    static Table table_;

    ObjectId id_;
};

inline constinit Object::Table Object::table_{};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}  // NOLINT: implicit on purpose
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }

private:
    ObjectId id_;
};

template <class T>
using RefList = std::vector<Ref<T>>;

}  // namespace cb
