// Shared by the physics tests: a component that counts the contact hooks it hears,
// and small builders for boxes and bodies.
#pragma once

#include <map>
#include <string>

#include "platform/physics.h"
#include "test_support.h"

namespace cb::test {

class ContactLog final : public Component {
    CB_COMPONENT(ContactLog)
public:
    // Counts by hook and by the other side's object name: "enter:Gate".
    std::map<std::string, int> counts;
    Collision lastCollision;

    int count(const std::string& key) const {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
    void onTriggerEnter(Collider& other) override { ++counts["enter:" + other.gameObject().name()]; }
    void onTriggerStay(Collider& other) override { ++counts["stay:" + other.gameObject().name()]; }
    void onTriggerExit(Collider& other) override { ++counts["exit:" + other.gameObject().name()]; }
    void onCollisionEnter(const Collision& c) override {
        ++counts["hit:" + c.gameObject->name()];
        lastCollision = c;
    }
    void onCollisionStay(const Collision& c) override { ++counts["touch:" + c.gameObject->name()]; }
};

inline BoxCollider& addBox(GameObject& g, Vec3 size, bool trigger = false) {
    auto& box = g.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return box;
}

// A 1 m cube body at `position`, floating (no gravity) unless told otherwise.
inline Rigidbody& addCubeBody(Scene& scene, const std::string& name, Vec3 position, bool gravity = false) {
    GameObject& g = scene.createObject(name);
    g.setPosition(position);
    auto& rb = g.addComponent<Rigidbody>();
    rb.mass = 100;
    rb.useGravity = gravity;
    addBox(g, Vec3(1));
    return rb;
}

}  // namespace cb::test
