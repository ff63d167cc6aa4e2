// A loaded scene: owns its objects, templates and physics world, and runs the
// lifecycle hooks of their components in the order component.h describes.
//
// Structural changes while hooks run are safe: new objects join the lists at once
// (their on-start comes before their first frame hook), destruction is deferred to
// the end of the frame, and references to destroyed objects read as null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/render.h"

namespace cb {

class Engine;
class Component;
class PhysicsWorld;

// The per-frame hooks, as indices of the scene's hook lists.
enum Hook : int { kHookFixed = 0, kHookUpdate = 1, kHookLate = 2, kHookCount = 3 };

class Scene {
public:
    Scene(Engine& engine, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }

    // A new object, active, at the top level or under `parent`.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A template: kept out of the live scene (no hooks, not found by tag or type),
    // copied by instantiate. Children created under it belong to the template.
    GameObject& createTemplate(std::string name);
    // A copy of `original` and its whole subtree. References inside the copied
    // subtree are remapped to the copies; references outside it are kept.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Destroys the object and its subtree at the end of the frame, or after
    // `delaySeconds` of game time (the earliest scheduled time wins).
    void destroy(GameObject& object, float delaySeconds = 0);

    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // Active objects with this tag, in creation order.
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    GameObject* findFirstWithTag(std::string_view tag) const;
    // Active (in hierarchy) and enabled components by type, in creation order.
    template <class T>
    std::vector<T*> findAll() const;
    template <class T>
    T* findFirst() const;
    // Every component of type T not yet destroyed, switched on or off, in creation order.
    template <class T>
    std::vector<T*> findAllIncludingInactive() const;
    Component* findFirstByTypeName(std::string_view typeName) const;
    size_t countByTypeName(std::string_view typeName) const;
    // Every component of every live object, in creation order (dead ones skipped by callers).
    const std::vector<Component*>& components() const { return components_; }

    RenderSettings& renderSettings() { return renderSettings_; }
    // Made on first use: the menus' scenes never touch one, and a Bullet world
    // costs a millisecond or two to make and to take apart.
    PhysicsWorld& physics();
    // Whether anything has used the physics world yet: an unmade one has nothing to step.
    bool hasPhysics() const { return physics_ != nullptr; }

    // Frame phases, run by Engine::frame.
    void goLive();
    void runPendingStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void flushDestroyed();
    void destroyAll();

    // Called by GameObject/Component when their state changes.
    void onAttached(Component& component);
    void onActivated(GameObject& root);
    void onDeactivated(GameObject& root);
    void onComponentEnabled(Component& component, bool enabled);

private:
    friend class GameObject;
    GameObject& newObject(std::string name, GameObject* parent, bool asTemplate);
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    GameObject& instantiatePosed(const GameObject& original, GameObject* parent, const Pose* pose);
    GameObject& copySubtree(const GameObject& source, GameObject* parent, Remap& remap,
                            std::vector<GameObject*>& created);
    void enable(Component& component);
    void disable(Component& component);
    void destroyNow(GameObject& object);
    template <class F>
    void eachRunnable(Hook hook, F&& f);
    // Every component of type T (dead and inactive ones included), in creation
    // order. Built on the first query for T and kept up to date from then on, so
    // that finding by type walks the matches, not every component of a city.
    // Members passed a dynamic_cast to join, so readers cast them statically.
    template <class T>
    const std::vector<Component*>& componentsOfType() const;
    struct TypeIndex {
        bool (*matches)(const Component*) = nullptr;
        std::vector<Component*> members;
    };

    Engine& engine_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // Per hook, the live components that may have it, by join order. Pooled cars
    // and switched-off panels stay out, so a frame walks only what can run.
    std::vector<Component*> hookLists_[kHookCount];
    uint64_t hookListChanges_[kHookCount] = {};
    uint64_t nextOrder_ = 1;
    static std::vector<Component*>::iterator hookPlace(std::vector<Component*>& list, uint64_t order);
    void joinHookLists(Component& component);
    void leaveHookLists(Component& component);
    void leaveHookList(Hook hook, Component& component);
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    mutable std::unordered_map<std::type_index, TypeIndex> typeIndex_;
    RenderSettings renderSettings_;
    std::unique_ptr<PhysicsWorld> physics_;
};

template <class T>
const std::vector<Component*>& Scene::componentsOfType() const {
    auto [it, added] = typeIndex_.try_emplace(std::type_index(typeid(T)));
    TypeIndex& index = it->second;
    if (added) {
        index.matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        for (Component* c : components_)
            if (index.matches(c)) index.members.push_back(c);
    }
    return index.members;
}

template <class T>
std::vector<T*> Scene::findAll() const {
    std::vector<T*> out;
    for (Component* c : componentsOfType<T>())
        if (c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T>
std::vector<T*> Scene::findAllIncludingInactive() const {
    std::vector<T*> out;
    for (Component* c : componentsOfType<T>())
        if (!c->dead_) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T>
T* Scene::findFirst() const {
    for (Component* c : componentsOfType<T>())
        if (c->isActiveAndEnabled()) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace cb
