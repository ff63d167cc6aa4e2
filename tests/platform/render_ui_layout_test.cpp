// Where UI elements land on the window and what a pointer hits: anchors in the
// reference screen, scaling with the window, nesting, turning, hit bubbling from
// labels to their buttons, and panels that take the pointer.
#include <gtest/gtest.h>

#include "platform/ui/ui_layout.h"
#include "test_support.h"

namespace cb::test {
namespace {

// A null parent makes the element a root. The component is added before its rect is set, so the
// layout must be run after this returns.
template <class T>
T& addElement(Scene& scene, UiRect rect, GameObject* parent = nullptr, const char* name = "ui") {
    T& e = scene.createObject(name, parent).addComponent<T>();
    e.rect = rect;
    return e;
}

// Finds the element by address and throws when it is absent, so a missing element fails the test
// with a message. The result points into the given vector: a temporary layout may be passed only
// if the result is used within the same statement.
const PlacedElement& placedOf(const std::vector<PlacedElement>& placed, const UiElement& e) {
    for (const PlacedElement& p : placed)
        if (p.element == &e) return p;
    throw std::runtime_error("element not placed");
}

void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

TEST(UiLayout, AnchorsPlaceElementsOnTheReferenceScreenAndItsEdges) {
    struct Case {
        Anchor anchor;
        float x, y;
        Vec2 topLeft1280, topLeft1920;  // on 1280 x 720 and on 1920 x 720 (scale 1, wider)
    };
    // An element's own matching point is laid on the anchor, then moved by x and y, with y growing
    // downwards. For bottom at 1280 x 720 the left edge is 640 - 50 = 590 and the top is 720 - 5 -
    // 40 = 675; at 1920 wide only the left edge changes, to 910.
    const Case cases[] = {
        {Anchor::topLeft, 10, 20, {10, 20}, {10, 20}},
        {Anchor::topRight, -10, 20, {1280 - 10 - 100, 20}, {1920 - 10 - 100, 20}},
        {Anchor::center, 0, 0, {640 - 50, 360 - 20}, {960 - 50, 360 - 20}},
        {Anchor::bottom, 0, -5, {640 - 50, 720 - 5 - 40}, {960 - 50, 720 - 5 - 40}},
        {Anchor::bottomRight, 0, 0, {1180, 680}, {1820, 680}},
    };
    // Each case gets a fresh world, so its panel is the sole element laid out.
    for (const Case& c : cases) {
        EngineWithScene world;
        Panel& p = addElement<Panel>(world.scene(), {c.x, c.y, 100, 40, c.anchor});
        expectNear(placedOf(layoutUi(world.scene(), {1280, 720}), p).corners[0], c.topLeft1280, "1280");
        expectNear(placedOf(layoutUi(world.scene(), {1920, 720}), p).corners[0], c.topLeft1920, "1920");
    }
}

TEST(UiLayout, ScalesWithTheWindowAndNestsInTheParentRect) {
    EngineWithScene world;
    Panel& parent = addElement<Panel>(world.scene(), {100, 100, 400, 200});
    Text& label = addElement<Text>(world.scene(), {0, 0, 100, 50, Anchor::center}, &parent.gameObject());
    // Half the reference size: everything halves.
    const auto placed = layoutUi(world.scene(), {640, 360});
    const PlacedElement& l = placedOf(placed, label);
    // In reference units the parent's centre is (300, 200), so the 100 x 50 label starts at (250,
    // 175). At half scale that is (125, 87.5).
    expectNear(l.corners[0], {(100 + 150) * 0.5f, (100 + 75) * 0.5f}, "top left");
    expectNear(l.corners[2], {(100 + 250) * 0.5f, (100 + 125) * 0.5f}, "bottom right");
    EXPECT_NEAR(l.scale, 0.5f, 1e-5);
}

TEST(UiLayout, ZRotationTurnsCounterClockwiseAboutTheCentreAndCarriesChildren) {
    EngineWithScene world;
    Panel& dial = addElement<Panel>(world.scene(), {600, 300, 80, 80});
    // Before the turn the needle's centre is (640, 320), 20 above the dial's centre at (640, 340).
    Panel& needle = addElement<Panel>(world.scene(), {0, 0, 10, 40, Anchor::top}, &dial.gameObject());
    dial.gameObject().setLocalEulerAngles({0, 0, 90});
    const auto placed = layoutUi(world.scene(), {1280, 720});
    // The dial's top-left corner is (-40, -40) from its centre; the turn takes it to (-40, +40),
    // which is (600, 380).
    const PlacedElement& d = placedOf(placed, dial);
    // A quarter turn counter-clockwise: the top-left corner moves to the bottom left.
    expectNear(d.corners[0], {600, 380}, "dial corner");
    // The sign flips between the two: a positive z turn of the object is counter-clockwise, while
    // the placed angle counts clockwise as positive.
    EXPECT_NEAR(d.angleDegrees, -90, 1e-3);
    // The needle pointed up from the centre; now it points left.
    const Vec2 c = placedOf(placed, needle).centre();
    // The turned needle's centre is expected at (620, 340), so the bound of 625 leaves 5 units to
    // spare.
    EXPECT_LT(c.x, 640 - 15);
    EXPECT_NEAR(c.y, 340, 0.01f);
}

TEST(UiLayout, PointerHitsButtonsThroughTheirLabelsAndStopsAtPanels) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Button& under = addElement<Button>(scene, {0, 0, 200, 100}, nullptr, "under");
    Text& label = addElement<Text>(scene, {0, 0, 200, 100}, &under.gameObject());
    Button& other = addElement<Button>(scene, {300, 0, 200, 100}, nullptr, "other");
    // Created last, the veil lies above the other button. It spans x from 250 to 650, so it covers
    // the point (350, 50) but not (50, 50), and the first button is unaffected by it.
    Panel& veil = addElement<Panel>(scene, {250, 0, 400, 400}, nullptr, "veil");
    veil.color = {0, 0, 0, 0};
    EXPECT_EQ(hitTest(layoutUi(scene, {}), {50, 50}), &under) << "a label passes the hit to its button";
    EXPECT_EQ(hitTest(layoutUi(scene, {}), {350, 50}), &other) << "a clear panel lets the pointer through";
    veil.color = {0, 0, 0, 0.5f};
    bool blocked = false;
    // A null result alone could also mean empty space; the blocked flag shows that a panel took
    // the pointer.
    EXPECT_EQ(hitTest(layoutUi(scene, {}), {350, 50}, &blocked), nullptr);
    EXPECT_TRUE(blocked);
    label.gameObject().setActive(false);
    under.gameObject().setActive(false);
    // The point is outside the veil, so the null comes from the inactive elements and not from a
    // panel in the way.
    EXPECT_EQ(hitTest(layoutUi(scene, {}), {50, 50}), nullptr) << "inactive elements are not there";
}

TEST(UiLayout, SiblingsDrawByOrderSoTheTopOneTakesTheHit) {
    EngineWithScene world;
    Button& first = addElement<Button>(world.scene(), {0, 0, 100, 100});
    Button& second = addElement<Button>(world.scene(), {0, 0, 100, 100});
    EXPECT_EQ(hitTest(layoutUi(world.scene(), {}), {50, 50}), &second);
    // This has no effect while both buttons are roots; it counts once they share a parent below.
    first.order = 1;
    // Roots keep creation order; order sorts children of one parent.
    GameObject& root = world.scene().createObject("root");
    // First is also attached first, so without its order of 1 the second button would still be on
    // top.
    first.gameObject().setParent(&root);
    second.gameObject().setParent(&root);
    EXPECT_EQ(hitTest(layoutUi(world.scene(), {}), {50, 50}), &first);
}

}  // namespace
}  // namespace cb::test
