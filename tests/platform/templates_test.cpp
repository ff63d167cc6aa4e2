// Template copies: the whole subtree is copied and references inside it point at
// the copies; references outside it are kept.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "test_support.h"

namespace cb::test {
namespace {

// A marker that shows its own result panel with two buttons, and knows a label
// elsewhere in the scene.
class Marker final : public Component {
    CB_COMPONENT(Marker)
public:
    Ref<GameObject> panel;
    RefList<Button> buttons;
    Ref<Text> sceneLabel;
    float reward = 0;
    // Names all four fields; the copy test below checks each of them on the instance, remapped or
    // kept.
    void inspect(Inspector& in) override {
        in("panel", panel);
        in("buttons", buttons);
        in("sceneLabel", sceneLabel);
        in("reward", reward);
    }
};

TEST(Templates, CopyRemapsReferencesInsideTheSubtreeAndKeepsOthers) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Text& label = scene.createObject("label").addComponent<Text>();
    GameObject& tmpl = scene.createTemplate("marker");
    GameObject& panel = scene.createObject("panel", &tmpl);
    // New objects start active, so switching the panel off makes the later check on the copy's
    // flag meaningful.
    panel.setActive(false);
    Button& ok = scene.createObject("ok", &panel).addComponent<Button>();
    Button& back = scene.createObject("back", &panel).addComponent<Button>();
    // The Marker is added inside this expression, so getComponent on the next line already finds
    // it. Only the action's target is checked later; the action itself is never run.
    ok.onClick.push_back({&tmpl.addComponent<Marker>(), "Bitir"});
    Marker& source = *tmpl.getComponent<Marker>();
    source.panel = &panel;
    source.buttons = {&ok, &back};
    source.sceneLabel = &label;
    source.reward = 20;
    EXPECT_EQ(scene.findFirst<Marker>(), nullptr) << "templates are not part of the live scene";

    GameObject& copy = scene.instantiate(tmpl, Vec3(5, 0, 7), fromEuler(Vec3(0, 90, 0)));
    Marker* m = copy.getComponent<Marker>();
    ASSERT_NE(m, nullptr);
    // The panel is the template's only direct child, so child 0 of the copy must be the copied
    // panel. The order of ok and back below it is what ties buttons[0] and buttons[1] to children
    // 0 and 1.
    GameObject* copiedPanel = copy.child(0);
    ASSERT_NE(copiedPanel, nullptr);
    EXPECT_EQ(m->panel.get(), copiedPanel);
    EXPECT_FALSE(copiedPanel->activeSelf()) << "the copy keeps the template's active flags";
    ASSERT_EQ(m->buttons.size(), 2u);
    EXPECT_EQ(m->buttons[0].get(), copiedPanel->child(0)->getComponent<Button>());
    EXPECT_EQ(m->buttons[1].get(), copiedPanel->child(1)->getComponent<Button>());
    EXPECT_EQ(m->buttons[0]->onClick.at(0).target.get(), m) << "a button action inside the copy is remapped";
    EXPECT_EQ(m->sceneLabel.get(), &label);
    EXPECT_EQ(m->reward, 20);
    EXPECT_EQ(source.panel.get(), &panel) << "the template itself is unchanged";
    EXPECT_EQ(scene.findFirst<Marker>(), m);
    EXPECT_NEAR(copy.position().x, 5, 1e-5);
    // Yaw 90 turns forward from +z to +x. Reading it on a grandchild shows that the pose given to
    // instantiate reaches the whole copied subtree.
    EXPECT_NEAR(copiedPanel->child(0)->forward().x, 1, 1e-5);
}

TEST(Templates, CopyOfACopyRefersToItsOwnParts) {
    EngineWithScene world;
    Scene& scene = world.scene();
    GameObject& tmpl = scene.createTemplate("marker");
    Marker& source = tmpl.addComponent<Marker>();
    source.panel = &scene.createObject("panel", &tmpl);
    GameObject& first = scene.instantiate(tmpl);
    // The source is now a live instance, not a template. Its panel reference points at its own
    // child, so the second copy has to remap from first's panel to its own; merely keeping the
    // reference would leave both sharing one panel.
    GameObject& second = scene.instantiate(first);
    EXPECT_EQ(second.getComponent<Marker>()->panel.get(), second.child(0));
    EXPECT_EQ(first.getComponent<Marker>()->panel.get(), first.child(0));
}

}  // namespace
}  // namespace cb::test
