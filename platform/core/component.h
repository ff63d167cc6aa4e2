// The script component base: lifecycle hooks, delayed calls by name, operations.
//
// Hook order, as the engine runs them:
//   onLoad     once, when the object first becomes active in the hierarchy (all
//              on-loads of a loading scene run before any on-start; switching an
//              object on inside an on-load runs its on-load at once)
//   onEnable   each time the component becomes active and enabled
//   onStart    once, before the component's first fixedUpdate/update/lateUpdate
//   fixedUpdate every physics step (0.02 s of game time), then the physics world
//              steps and reports onTrigger*/onCollision*
//   update     every frame; then due delayed calls run
//   lateUpdate every frame, after all updates and delayed calls
//   onDisable / onDestroy when switched off / destroyed (destruction is deferred
//              to the end of the frame)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"

namespace cb {

class GameObject;
class Scene;
class Engine;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies configuration, not lifecycle state
    Component& operator=(const Component&) = delete;

    virtual std::string_view typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const OperationTable& operations() const;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Inline: scene queries ask it of every component of a type, every frame.
    bool isActiveAndEnabled() const { return live_ && !dead_; }

    // Runs the named operation now. Unknown names and unfitting arguments do nothing.
    CallResult call(std::string_view operation, std::span<const Value> args = {});
    // Schedules the named operation after `seconds` of game time (a delayed call).
    void invoke(std::string_view operation, float seconds);

    template <class T>
    T* getComponent() const;

    std::string displayName() const override;

    virtual void onLoad() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The base versions of the three per-frame hooks only note that the component
    // has none, so the scene stops calling them (most components have none).
    virtual void fixedUpdate();
    virtual void update();
    virtual void lateUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class DelayedCalls;

    // Runs an operation of this component's type, looked up before.
    CallResult callEntry(const OperationTable::Entry& entry, std::span<const Value> args);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool loaded_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // onEnable ran and onDisable has not yet
    bool dead_ = false;  // destroyed; removed from the scene's lists at the next flush
    uint8_t noHooks_ = 0;  // bit per per-frame hook the component does not override
    uint64_t order_ = 0;   // when it joined its scene: hooks run in this order
};

// Declares the boilerplate every concrete component needs: its type name (what
// automation and delayed calls name it by) and its copy for templates.
#define CB_COMPONENT(Type)                                                            \
public:                                                                               \
    static constexpr std::string_view kTypeName = #Type;                              \
    std::string_view typeName() const override { return kTypeName; }                  \
    std::unique_ptr<::cb::Component> clone() const override {                         \
        return std::make_unique<Type>(*this);                                         \
    }

}  // namespace cb

#include "platform/core/game_object.h"

template <class T>
T* cb::Component::getComponent() const {
    return owner_->getComponent<T>();
}
