// Scene objects: name, tag, layer, active flag, hierarchy, transform, components.
//
// Objects are created through their Scene (createObject, createTemplate,
// instantiate) and owned by it. Positions are metres, rotations quaternions;
// the Euler helpers use degrees in the convention of platform/math.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace cb {

class Component;
class Scene;

// Layers: what cameras draw and what ray casts see.
enum Layer : int {
    kLayerDefault = 0,
    kLayerIgnoreRaycast = 2,
    kLayerUi = 5,
    kLayerMap = 8,  // drawn only by the map cameras (route drawings, map icons)
};

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    size_t childCount() const { return children_.size(); }
    int siblingIndex() const;
    // Re-parents; keepWorld keeps the world pose, otherwise the local pose is kept.
    void setParent(GameObject* parent, bool keepWorld = false);
    GameObject* findChild(std::string_view name) const;  // direct children only

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }
    // Inline: a top-level object (every traffic car, the bus) is read many times a
    // step and its world pose is its local one.
    Vec3 position() const { return parent_ ? Vec3(worldMatrix()[3]) : localPosition_; }
    Quat rotation() const { return parent_ ? rotationThroughParents() : localRotation_; }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    Vec3 forward() const { return forwardOf(rotation()); }
    Vec3 up() const { return upOf(rotation()); }
    // Turns the object so that its forward axis points at `target`, keeping `up`.
    void lookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));
    // Moves along the object's own axes.
    void translateSelf(Vec3 delta);
    const Mat4& worldMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    // Bumped by every transform write except those of the physics world, which
    // compares it to tell a teleport from its own write-back.
    uint32_t transformVersion() const { return transformVersion_; }
    void setWorldPoseFromPhysics(Vec3 position, Quat rotation);
    // Bumped whenever the world matrix goes stale, by any write (physics too) to
    // this object or an ancestor: a cache of world-space data that read the matrix
    // is current while this still matches.
    uint32_t worldRevision() const { return worldRevision_; }
    // The physics world watches the objects of static colliders: a watched object
    // tells it when its world pose changes, by its own move or an ancestor's.
    void addTransformWatch() { ++transformWatches_; }
    void removeTransformWatch() { --transformWatches_; }

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDead(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDead(*c)) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* componentByType(std::string_view typeName) const;

    void inspect(Inspector& in) override;
    std::string displayName() const override { return name_; }

private:
    friend class Scene;

    void attach(std::unique_ptr<Component> component);
    static bool isDead(const Component& c);
    void markWorldDirty();
    Quat rotationThroughParents() const;
    void refreshActiveInHierarchy(std::vector<GameObject*>& changed);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (GameObject* c : children_)
            if (includeInactive || c->activeSelf_) c->collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = kLayerDefault;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins a live scene
    bool template_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    uint32_t worldRevision_ = 0;
    uint32_t transformVersion_ = 0;
    int transformWatches_ = 0;
};

}  // namespace cb
