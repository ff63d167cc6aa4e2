/*
 * Keeps an object's place in the scene tree, its active state and its transform. The local pose is
 * what is stored; a transform write marks the world matrices of the subtree stale, and
 * worldMatrix() rebuilds one only when it is read, parents first. World-space setters convert into
 * the parent's space and end in the local setters, which do the dirty marking and version
 * counting. Activation changes are handed to the Scene, which also holds the list of top-level
 * objects.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"

namespace cb {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Defined here because destroying the component list needs the complete Component type, which the
// header only forward-declares.
GameObject::~GameObject() = default;

bool GameObject::isDead(const Component& c) { return c.dead_; }

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    // The scene hears of the component last, when its owner is set and lookups can already find
    // it.
    scene_->onAttached(c);
}

Component* GameObject::componentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->dead_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A template, or an object in a scene that is not live, only records the flag, with no
    // activation calls.
    if (template_ || !scene_->live()) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy_;
    if (!parentActive) return;  // hierarchy state does not change under an inactive parent
    if (active)
        scene_->onActivated(*this);
    else
        scene_->onDeactivated(*this);
}

void GameObject::refreshActiveInHierarchy(std::vector<GameObject*>& changed) {
    const bool now = !template_ && scene_->live() && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    // Children come after their parent because each reads the parent's fresh flag; `changed`
    // therefore lists parents first too.
    for (GameObject* c : children_) c->refreshActiveInHierarchy(changed);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Read before unlinking, as both depend on the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
    if (keepWorld) {
        // Local scale is kept in either case, so the world size may change under a scaled parent.
        setPositionAndRotation(worldPos, worldRot);
    } else {
        markWorldDirty();
        ++transformVersion_;
    }
    if (!template_ && scene_->live()) {
        std::vector<GameObject*> changed;
        refreshActiveInHierarchy(changed);
        if (!changed.empty()) {
            // Re-run the activation rules for the moved subtree.
            if (activeInHierarchy_)
                scene_->onActivated(*this);
            else
                scene_->onDeactivated(*this);
        }
    }
}

void GameObject::markWorldDirty() {
    // A world matrix is built from its parent's, which cleans the parent first: no
    // clean object has a dirty ancestor, so below a dirty object all is dirty.
    // A clean matrix is one somebody read, so a stale one needs no new revision.
    if (worldDirty_) return;
    worldDirty_ = true;
    ++worldRevision_;
    // Once per clean-to-dirty change: the world reads the pose back, which cleans it.
    if (transformWatches_ > 0) scene_->physics().transformChanged(*this);
    for (GameObject* c : children_) c->markWorldDirty();
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markWorldDirty();
    ++transformVersion_;
}

void GameObject::setLocalRotation(Quat q) {
    // mat4_cast expects a unit quaternion; rounding drift would otherwise show up as scaling.
    localRotation_ = glm::normalize(q);
    markWorldDirty();
    ++transformVersion_;
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markWorldDirty();
    ++transformVersion_;
}

const Mat4& GameObject::worldMatrix() const {
    if (worldDirty_) {
        // Translation x rotation x scale, composed column by column: the two
        // matrix products would only multiply by the identity's ones and zeros.
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Quat GameObject::rotationThroughParents() const {
    // Multiplies the local rotations up the chain instead of reading the matrix, whose columns
    // also carry scale.
    Quat q = localRotation_;
    for (GameObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vec3 GameObject::transformPoint(Vec3 local) const { return Vec3(worldMatrix() * glm::vec4(local, 1.0f)); }

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes the parent's scale as well: under an unrotated parent at x = 10 with scale 2, world x
    // = 14 becomes local x = 2.
    setLocalPosition(Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.0f)));
}

void GameObject::setRotation(Quat world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::setPositionAndRotation(Vec3 position, Quat rotation) {
    setRotation(rotation);
    setPosition(position);
}

void GameObject::setWorldPoseFromPhysics(Vec3 position, Quat rotation) {
    // The two setters raise the version by two, say from 7 to 9, and it is then put back to 7; any
    // increase of worldRevision_ stays, so matrix caches still notice.
    const uint32_t version = transformVersion_;
    setPositionAndRotation(position, rotation);
    transformVersion_ = version;
}

void GameObject::lookAt(Vec3 target, Vec3 up) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

// The delta is rotated but not scaled, so it stays in metres under scaled parents.
void GameObject::translateSelf(Vec3 delta) { setPosition(position() + rotation() * delta); }

void GameObject::inspect(Inspector& in) {
    in("name", name_);
    in("tag", tag_);
}

}  // namespace cb
