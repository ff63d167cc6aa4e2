/*
 * Flattens the scene's UI tree into a list of window-space quads ordered back to front, and finds
 * what lies under a point by reading that list from its end. layoutUi starts from a root frame
 * covering the window and walks down from the top-level objects; an object with an enabled element
 * derives a new frame from its parent's, so turns and scales add up along the branch. hitTest
 * relies on the order layoutUi produced, so the list must not be re-sorted in between. Entries
 * hold plain element pointers and are usable only while those elements live.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/scene.h"

namespace cb {

namespace {

constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

Vec2 anchorFraction(Anchor a) {
    switch (a) {
        case Anchor::topLeft: return {0, 0};
        case Anchor::top: return {0.5f, 0};
        case Anchor::topRight: return {1, 0};
        case Anchor::left: return {0, 0.5f};
        case Anchor::center: return {0.5f, 0.5f};
        case Anchor::right: return {1, 0.5f};
        case Anchor::bottomLeft: return {0, 1};
        case Anchor::bottom: return {0.5f, 1};
        case Anchor::bottomRight: return {1, 1};
    }
    return {0, 0};
}

struct Frame {
    Vec2 origin{0}, size{kReferenceWidth, kReferenceHeight};  // reference units, unturned
    Affine2 toWindow;
};

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

UiElement* firstElement(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled()) return e;
    return nullptr;
}

// An object without an enabled element of its own counts as 0, whatever orders its children carry.
int orderOf(const GameObject& go) {
    const UiElement* e = firstElement(go);
    return e ? e->order : 0;
}

class Placer {
public:
    Placer(std::vector<PlacedElement>& out, const std::unordered_set<const GameObject*>& withUi)
        : out_(out), withUi_(withUi) {}

    // A parent's entries go in before its children's, so children land on top. An object with no
    // element hands the parent's frame on unchanged; when it has several, all share the frame of
    // the first and their own rects are not read.
    void visit(const GameObject& go, const Frame& parent) {
        if (!go.activeInHierarchy() || !withUi_.count(&go)) return;
        Frame frame = parent;
        UiElement* first = firstElement(go);
        if (first) frame = place(go, *first, parent);
        for (const auto& c : go.components())
            if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled()) out_.push_back(corners(*e, frame));
        std::vector<GameObject*> kids = go.children();
        std::stable_sort(kids.begin(), kids.end(),
                         [](const GameObject* a, const GameObject* b) { return orderOf(*a) < orderOf(*b); });
        for (const GameObject* k : kids) visit(*k, frame);
    }

private:
    static Frame place(const GameObject& go, const UiElement& e, const Frame& parent) {
        const Vec2 af = anchorFraction(e.rect.anchor);
        const Vec2 size(e.rect.w, e.rect.h);
        // The anchor fraction picks the point in the parent and also the point of the element that
        // sits there. With bottomRight in a 1280x720 parent at 0,0, x -20, y -10 and size 200x50,
        // the anchor point is 1260,710 and the origin 1060,660.
        const Vec2 anchorPoint = parent.origin + af * parent.size + Vec2(e.rect.x, e.rect.y);
        Frame f;
        f.origin = anchorPoint - af * size;
        f.size = size;
        // Turn and scale about the element's centre; positive z turns counter-clockwise on screen.
        const Vec2 centre = f.origin + size * 0.5f;
        // With y growing downwards, the usual rotation matrix turns clockwise on screen, hence the
        // minus.
        const float a = glm::radians(-go.localEulerAngles().z);
        const Vec3 s = go.localScale();
        const glm::mat2 turn(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
        const glm::mat2 m = turn * glm::mat2(s.x, 0, 0, s.y);
        // The offset centre - m * centre makes the centre map to itself.
        f.toWindow = parent.toWindow.then(Affine2{m, centre - m * centre});
        return f;
    }

    static PlacedElement corners(UiElement& e, const Frame& f) {
        PlacedElement p;
        p.element = &e;
        const Vec2 o = f.origin, s = f.size;
        // The corners follow the outline in turn; contains() needs neighbours to be adjacent.
        p.corners = {f.toWindow(o), f.toWindow(o + Vec2(s.x, 0)), f.toWindow(o + s), f.toWindow(o + Vec2(0, s.y))};
        const Vec2 xAxis = f.toWindow.m * Vec2(1, 0);
        // The determinant is the area factor, so its root is an average scale: 2 by 0.5 gives 1.
        // The absolute value keeps mirrored elements valid.
        p.scale = std::sqrt(std::abs(glm::determinant(f.toWindow.m)));
        p.angleDegrees = glm::degrees(std::atan2(xAxis.y, xAxis.x));
        return p;
    }

    std::vector<PlacedElement>& out_;
    const std::unordered_set<const GameObject*>& withUi_;
};

// Objects that carry a live UI element or have one below them: the walk skips
// the rest of the scene (the city is thousands of objects without any UI).
std::unordered_set<const GameObject*> objectsWithUi(const Scene& scene) {
    std::unordered_set<const GameObject*> out;
    for (const UiElement* e : scene.findAll<UiElement>()) {
        if (e->gameObject().destroyed()) continue;
        // Stops at the first object already in the set, since its ancestors went in with it.
        for (const GameObject* go = &e->gameObject(); go && out.insert(go).second;) go = go->parent();
    }
    return out;
}

}  // namespace

bool PlacedElement::contains(Vec2 p) const {
    // Inside a convex quad: on the same side of all four edges.
    float sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const float c = cross(corners[(i + 1) % 4] - corners[i], p - corners[i]);
        // On the edge's line the point has no side, so borders count as inside.
        if (c == 0) continue;
        // The first non-zero side sets the sign, so either winding works, mirrored quads included.
        if (sign == 0) sign = c;
        if ((c > 0) != (sign > 0)) return false;
    }
    // A quad shrunk to a point gives zero for every p; without this test it would catch the whole
    // screen.
    return sign != 0 || p == corners[0];
}

float UiScreen::scale() const { return std::min(width / kReferenceWidth, height / kReferenceHeight); }

std::vector<PlacedElement> layoutUi(const Scene& scene, UiScreen screen) {
    std::vector<PlacedElement> out;
    // A 1920x1200 window gives min(1.5, 1.67) = 1.5 and a root of 1280x800, so anchored elements
    // still reach the window's real edges.
    const float s = screen.scale();
    Frame root;
    root.size = {screen.width / s, screen.height / s};
    root.toWindow = Affine2{glm::mat2(s), Vec2(0)};
    // Kept in a local because Placer stores only a reference to it.
    const std::unordered_set<const GameObject*> withUi = objectsWithUi(scene);
    Placer placer(out, withUi);
    // Top-level objects take their `order` too: a menu panel is drawn over the HUD.
    // Only those with UI are sorted: the city's thousands of roots have none.
    std::vector<GameObject*> roots = scene.roots();
    std::erase_if(roots, [&](const GameObject* go) { return !withUi.count(go); });
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return orderOf(*a) < orderOf(*b); });
    for (const GameObject* go : roots) placer.visit(*go, root);
    return out;
}

namespace {

bool isControl(const UiElement* e) {
    return dynamic_cast<const Button*>(e) || dynamic_cast<const Slider*>(e) || dynamic_cast<const ListBox*>(e);
}

// A nearly transparent panel lets the point through unless it shows a camera picture.
bool blocks(const UiElement* e) {
    const auto* panel = dynamic_cast<const Panel*>(e);
    return panel && (panel->color.a > 0.01f || panel->cameraImage);
}

// The control this element belongs to: itself or the nearest ancestor control.
UiElement* owningControl(UiElement* e) {
    for (const GameObject* go = &e->gameObject(); go; go = go->parent())
        for (const auto& c : go->components())
            if (auto* u = dynamic_cast<UiElement*>(c.get()); u && u->enabled() && isControl(u)) return u;
    return nullptr;
}

}  // namespace

UiElement* hitTest(const std::vector<PlacedElement>& placed, Vec2 p, bool* blocked) {
    if (blocked) *blocked = false;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!it->contains(p)) continue;
        // Tested before blocks(), so a label or panel inside a button yields the button.
        if (UiElement* control = owningControl(it->element)) return control;
        if (blocks(it->element)) {
            if (blocked) *blocked = true;
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace cb
