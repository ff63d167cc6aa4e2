/*
 * Keeps a scene's objects and decides when the lifecycle hooks of their components run. Objects
 * own their components, and the scene's other lists hold raw pointers or Refs to them. Once goLive
 * has run, creating, attaching or switching on leads through onActivated, onAttached or
 * onComponentEnabled to enable, which joins the hook lists and queues a first onStart.
 * runPendingStarts marks components as started, and the per-frame walks pass over those that are
 * not. destroy only queues: flushDestroyed later runs the hooks, sweeps the lists and frees the
 * objects last, so a hook can destroy its own object while it runs.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace cb {

Scene::Scene(Engine& engine, int buildIndex) : engine_(engine), buildIndex_(buildIndex) {}

Scene::~Scene() { destroyAll(); }

PhysicsWorld& Scene::physics() {
    if (!physics_) physics_ = createPhysicsWorld(*this);
    return *physics_;
}

// The parent's template flag passes down, so a child made under a template belongs to it. objects_
// takes ownership, while the parent or roots_ gets a raw pointer. Nothing is activated here, so
// callers can finish the setup first.
GameObject& Scene::newObject(std::string name, GameObject* parent, bool asTemplate) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& g = *object;
    g.template_ = asTemplate || (parent && parent->template_);
    g.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&g);
    objects_.push_back(std::move(object));
    return g;
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    GameObject& g = newObject(std::move(name), parent, false);
    // An object made before goLive or under an inactive parent waits until the scene or that
    // parent is activated. It has no components yet, so their hooks run from onAttached as they
    // are added.
    if (live_ && !g.template_ && (!parent || parent->activeInHierarchy_)) onActivated(g);
    return g;
}

// newObject puts a parentless object last in roots_, so pop_back takes out exactly this one, while
// objects_ goes on owning it.
GameObject& Scene::createTemplate(std::string name) {
    GameObject& g = newObject(std::move(name), nullptr, true);
    // Templates are not part of the scene's hierarchy.
    roots_.pop_back();
    return g;
}

GameObject& Scene::copySubtree(const GameObject& source, GameObject* parent, Remap& remap,
                               std::vector<GameObject*>& created) {
    GameObject& copy = newObject(source.name_, parent, false);
    copy.template_ = false;
    copy.tag_ = source.tag_;
    copy.layer_ = source.layer_;
    copy.activeSelf_ = source.activeSelf_;
    copy.localPosition_ = source.localPosition_;
    copy.localRotation_ = source.localRotation_;
    copy.localScale_ = source.localScale_;
    // Objects and components share one map from the original's id to its copy, which the remap
    // pass in instantiatePosed reads.
    remap.copies[Remap::key(source.id())] = &copy;
    created.push_back(&copy);
    for (auto& c : source.components_) {
        if (c->dead_) continue;
        std::unique_ptr<Component> clone = c->clone();
        remap.copies[Remap::key(c->id())] = clone.get();
        copy.attach(std::move(clone));  // no hooks yet: the copy is not active in the hierarchy
    }
    for (GameObject* child : source.children_) copySubtree(*child, &copy, remap, created);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
    return instantiatePosed(original, parent, nullptr);
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    const Pose pose{position, rotation};
    return instantiatePosed(original, parent, &pose);
}

GameObject& Scene::instantiatePosed(const GameObject& original, GameObject* parent, const Pose* pose) {
    Remap remap;
    std::vector<GameObject*> created;
    GameObject& root = copySubtree(original, parent, remap, created);
    // The pose is in place before any hook of the copy runs.
    if (pose) root.setPositionAndRotation(pose->position, pose->rotation);
    // Remapping waits for the whole subtree, because a component may refer to a child that is
    // copied after it. It comes before onActivated, so the copy's hooks already see the remapped
    // references.
    EachField each([](void* m, std::string_view, Node& n) { n.remap(*static_cast<Remap*>(m)); }, &remap);
    for (GameObject* g : created)
        for (auto& c : g->components_) c->inspect(each);
    if (live_ && (!parent || parent->activeInHierarchy_)) onActivated(root);
    return root;
}

void Scene::destroy(GameObject& object, float delaySeconds) {
    // When the time comes, the delayed call returns here without a delay. It holds the target by
    // id: with calls due at 2 and 5 seconds, the first destroys the object and the second finds
    // nothing.
    if (delaySeconds > 0) {
        engine_.delayed().scheduleDestroy(object, engine_.clock().after(delaySeconds));
        return;
    }
    // The flag goes up before any hook runs, so repeated calls in one frame queue the object once.
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

GameObject* Scene::findFirstWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

// Compares the exact type name, so a derived class that reports its own name is passed over here,
// while findFirst accepts it through dynamic_cast.
Component* Scene::findFirstByTypeName(std::string_view typeName) const {
    for (Component* c : components_)
        if (c->isActiveAndEnabled() && c->typeName() == typeName) return c;
    return nullptr;
}

size_t Scene::countByTypeName(std::string_view typeName) const {
    size_t n = 0;
    for (Component* c : components_)
        if (c->isActiveAndEnabled() && c->typeName() == typeName) ++n;
    return n;
}

void Scene::onAttached(Component& component) {
    GameObject& g = component.gameObject();
    if (g.template_) return;
    // Orders rise with each attach, which keeps components_ in creation order and gives the hook
    // lists their sort key.
    component.order_ = nextOrder_++;
    components_.push_back(&component);
    // Only types already queried have an index. One built later scans components_, which holds
    // this component by then.
    for (auto& [type, index] : typeIndex_)
        if (index.matches(&component)) index.members.push_back(&component);
    if (!g.activeInHierarchy_) return;
    // Set before onLoad, so that switching the component off and on inside the hook cannot load it
    // twice. The hook may also enable it or deactivate the object, hence the fresh checks
    // afterwards.
    component.loaded_ = true;
    component.onLoad();
    if (g.activeInHierarchy_ && component.enabled_ && !component.live_) enable(component);
}

void Scene::onActivated(GameObject& root) {
    std::vector<GameObject*> changed;
    root.refreshActiveInHierarchy(changed);
    for (GameObject* g : changed) {
        // Walks by index, since an onLoad may attach another component and reallocate the vector.
        // onAttached has then loaded the newcomer, and loaded_ and live_ keep this loop from
        // repeating its hooks.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break;  // an on-load switched it off again
            Component& c = *g->components_[i];
            if (c.dead_) continue;
            if (!c.loaded_) {
                c.loaded_ = true;
                c.onLoad();
            }
            if (g->activeInHierarchy_ && c.enabled_ && !c.live_) enable(c);
        }
    }
}

void Scene::onDeactivated(GameObject& root) {
    std::vector<GameObject*> changed;
    root.refreshActiveInHierarchy(changed);
    for (GameObject* g : changed)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (g->components_[i]->live_) disable(*g->components_[i]);
}

// On an inactive object nothing happens yet: onActivated reads enabled_ when the object comes on.
void Scene::onComponentEnabled(Component& component, bool enabled) {
    if (!component.gameObject().activeInHierarchy_ || component.dead_) return;
    if (enabled && !component.live_) {
        // Reached, for example, when one component's onLoad switches on a sibling that onActivated
        // has not come to yet. The walk then finds the sibling loaded and live and leaves it
        // alone.
        if (!component.loaded_) {
            component.loaded_ = true;
            component.onLoad();
        }
        enable(component);
    } else if (!enabled && component.live_) {
        disable(component);
    }
}

// The first entry of a hook list that joined at or after `order`.
std::vector<Component*>::iterator Scene::hookPlace(std::vector<Component*>& list, uint64_t order) {
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const Component* x, uint64_t o) { return x->order_ < o; });
}

void Scene::joinHookLists(Component& c) {
    for (int hook = 0; hook < kHookCount; ++hook) {
        if (c.noHooks_ & (1u << hook)) continue;
        auto& list = hookLists_[hook];
        // Inserting by order_ gives a component its old place back after being off: with 4 and 9
        // in the list, 6 goes between them. The change count tells a running eachRunnable that its
        // index may have shifted.
        list.insert(hookPlace(list, c.order_), &c);
        ++hookListChanges_[hook];
    }
}

void Scene::leaveHookList(Hook hook, Component& c) {
    auto& list = hookLists_[hook];
    auto it = hookPlace(list, c.order_);
    // Being absent is normal: joinHookLists skips hooks flagged in noHooks_, and eachRunnable
    // sweeps such entries out.
    if (it == list.end() || *it != &c) return;
    list.erase(it);
    ++hookListChanges_[hook];
}

void Scene::leaveHookLists(Component& c) {
    for (int hook = 0; hook < kHookCount; ++hook) leaveHookList(Hook(hook), c);
}

void Scene::enable(Component& c) {
    c.live_ = true;
    joinHookLists(c);
    c.onEnable();
    // onEnable may have switched the component off again, so live_ is read afresh. startQueued_
    // prevents a second entry when it goes off and on before its first start.
    if (!c.started_ && !c.startQueued_ && c.live_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Scene::disable(Component& c) {
    c.live_ = false;
    leaveHookLists(c);
    c.onDisable();
}

void Scene::goLive() {
    live_ = true;
    // A copy, because an onLoad may create root objects and grow roots_. createObject activates
    // those itself, as live_ is already true.
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots)
        if (r->activeSelf_) onActivated(*r);
}

void Scene::runPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        // Components enabled by an onStart land in the emptied queue and start within this same
        // call, in the next round.
        batch.swap(startQueue_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks, so a component switched off before its start is dropped
            // now and can be queued again by its next enable.
            c->startQueued_ = false;
            if (c->dead_ || c->started_ || !c->live_) continue;
            c->started_ = true;
            c->onStart();
        }
    }
}

// Each component in the list when the walk reaches its place runs; components
// that join during the walk wait for the next one. Hooks may switch components on
// and off, so after a change the walk finds its place again by join order.
// Components found not to have the hook leave the list in one sweep at the end:
// the first walk of a new city finds thousands, one erase each would move the
// whole list each time.
template <class F>
void Scene::eachRunnable(Hook hook, F&& f) {
    std::vector<Component*>& list = hookLists_[hook];
    const uint8_t bit = uint8_t(1u << hook);
    const uint64_t end = nextOrder_;
    size_t i = 0;
    bool without = false;
    while (i < list.size() && list[i]->order_ < end) {
        Component* c = list[i];
        const uint64_t changes = hookListChanges_[hook];
        if (c->started_ && !c->dead_) {
            f(*c);
            without = without || (c->noHooks_ & bit);
        }
        // Say the list holds orders 3, 5 and 8 and the hook of 5 switches off 3 and 5. Only 8 is
        // left, at index 0, and a plain increment would step past it. Searching for order 6 finds
        // it, whether or not 5 is still listed.
        if (hookListChanges_[hook] == changes)
            ++i;
        else
            i = size_t(hookPlace(list, c->order_ + 1) - list.begin());
    }
    // joinHookLists reads the same bits, so a swept component does not rejoin this list when it is
    // next enabled.
    if (without && std::erase_if(list, [bit](const Component* c) { return c->noHooks_ & bit; }) > 0)
        ++hookListChanges_[hook];
}

void Scene::fixedUpdate() {
    eachRunnable(kHookFixed, [](Component& c) { c.fixedUpdate(); });
}

void Scene::update() {
    eachRunnable(kHookUpdate, [](Component& c) { c.update(); });
}

void Scene::lateUpdate() {
    eachRunnable(kHookLate, [](Component& c) { c.lateUpdate(); });
}

namespace {

void collectSubtree(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (GameObject* c : g.children()) collectSubtree(*c, out);
}

}  // namespace

void Scene::destroyNow(GameObject& object) {
    // Switching off first gives the live components of the whole subtree their onDisable before
    // any onDestroy runs.
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        onDeactivated(object);
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // A component that was never loaded gets no onDestroy. dead_ prevents a second one when a
    // child was queued along with its parent.
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (c->loaded_ && !c->dead_) c->onDestroy();
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        for (auto& c : g->components_) c->dead_ = true;
    }
    // Only the top object is unlinked, since the rest of the subtree goes with it. A surviving
    // parent would otherwise keep a pointer to a freed child.
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
}

void Scene::flushDestroyed() {
    if (destroyQueue_.empty()) return;
    while (!destroyQueue_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(destroyQueue_);
        for (const Ref<GameObject>& ref : batch)
            if (GameObject* g = ref.get()) destroyNow(*g);  // onDestroy may queue more
    }
    // The predicates read dead_ through raw pointers, so both component lists must be swept while
    // objects_ still owns the components.
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->dead_; }),
                      components_.end());
    for (auto& [type, index] : typeIndex_) std::erase_if(index.members, [](Component* c) { return c->dead_; });
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                   objects_.end());
}

void Scene::destroyAll() {
    // Taking a city's thousands of boxes out of the physics world one by one
    // would cost a pause at every trip's end: the world goes whole instead, once
    // the objects' hooks have heard whatever their switching off tells them.
    if (physics_) physics_->beginTeardown();
    // destroyNow erases each root from roots_, so the loop needs its own copy.
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) destroyNow(*r);
    physics_.reset();  // before the objects its Bullet objects stand for
    components_.clear();
    for (auto& list : hookLists_) list.clear();
    typeIndex_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    objects_.clear();  // templates too
    roots_.clear();
    live_ = false;
}

}  // namespace cb
