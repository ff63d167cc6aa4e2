// Shared by the physics tests: a component that counts the contact hooks it hears,
// and small builders for boxes and bodies.
#pragma once

#include <map>
#include <string>

#include "platform/physics/physics.h"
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

namespace cb::test {

// A 12 t, 11 m box bus on four wheels of 0.5 m radius (wheelbase 7 m, track 2.2 m),
// facing +z, standing on the ground plane.
struct TestBus {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
    GameObject& root() const { return body->gameObject(); }
    void setAll(float WheelCollider::*field, float value) {
        for (WheelCollider* w : wheels) w->*field = value;
    }
};

inline TestBus addTestBus(Scene& scene, Vec3 position = Vec3(0, 0.7f, 0)) {
    TestBus bus;
    GameObject& root = scene.createObject("Player");
    root.setTag("Player");
    root.setPosition(position);
    bus.body = &root.addComponent<Rigidbody>();
    bus.body->mass = 12000;
    bus.body->centerOfMass = Vec3(0, 0.3f, 0);
    GameObject& shell = scene.createObject("Shell", &root);
    shell.setLocalPosition(Vec3(0, 1.6f, 0));
    addBox(shell, Vec3(2.5f, 2.6f, 11));
    const Vec3 corners[] = {{-1.1f, 0, 3.5f}, {1.1f, 0, 3.5f}, {-1.1f, 0, -3.5f}, {1.1f, 0, -3.5f}};
    for (Vec3 corner : corners) {
        GameObject& w = scene.createObject("Wheel", &root);
        w.setLocalPosition(corner);
        auto& wheel = w.addComponent<WheelCollider>();
        wheel.radius = 0.5f;
        wheel.suspensionDistance = 0.3f;
        bus.wheels.push_back(&wheel);
    }
    return bus;
}

}  // namespace cb::test
