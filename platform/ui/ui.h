// Screen UI elements as data on scene objects: labels, buttons, sliders, lists and
// panels. The window draws them (Dear ImGui) and routes clicks to them; automation
// presses the same buttons. An element is shown while its object is active in the
// hierarchy; rects are in a 1280 x 720 reference screen that scales with the window.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/operations.h"

namespace cb {

enum class Anchor { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

// Position (x, y) is the offset of the element's anchor point from the same anchor
// point of its parent element (or the screen); w, h its size, reference pixels.
struct UiRect {
    float x = 0, y = 0, w = 200, h = 40;
    Anchor anchor = Anchor::topLeft;
};

// What a button, list or slider runs: an operation of a component, by name. A list
// passes the chosen entry (int), a slider its value (float), when passValue is set.
struct UiAction {
    Ref<Component> target;
    std::string operation;
    bool passValue = false;

    void run(const Value* value = nullptr) const;
    void inspect(Inspector& in) {
        in("target", target);
        in("operation", operation);
    }
};

class UiElement : public Component {
public:
    UiRect rect;
    int order = 0;  // drawing order among siblings
};

enum class TextAlign { left, center, right };

// A text label. worldSpace labels (destination signs) are drawn in the 3D view on
// their object's transform, `worldHeight` metres tall.
class Text final : public UiElement {
    CB_COMPONENT(Text)
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 24;  // reference pixels
    TextAlign align = TextAlign::left;
    bool worldSpace = false;
    float worldHeight = 0.3f;

    void inspect(Inspector& in) override {
        in("text", text);
        in("color", color);
        in("fontSize", fontSize);
    }
};

// What a panel fills: its rect, the circle inside it (the shorter side is the
// diameter), a ring of `lineWidth` reference pixels just inside that circle (a
// wheel's rim, a dial's bezel), or the
// triangle pointing up from its bottom edge to the middle of its top edge (an
// arrow; the object's z angle turns it).
enum class PanelShape { rect, circle, ring, triangle };

class Panel final : public UiElement {
    CB_COMPONENT(Panel)
public:
    Color color{0, 0, 0, 0.6f};
    PanelShape shape = PanelShape::rect;
    float lineWidth = 8;  // reference pixels; rings only
    Ref<Component> cameraImage;  // a Camera with renderToTexture whose picture this panel shows

    void inspect(Inspector& in) override { in("color", color); }
};

class Button final : public UiElement {
    CB_COMPONENT(Button)
public:
    bool interactable = true;
    Color color{0.15f, 0.35f, 0.6f, 0.9f};
    std::string caption;              // drawn when the button has no label child
    std::vector<UiAction> onClick;    // on release over the button
    std::vector<UiAction> onPress;    // held buttons (pedals, horn, look buttons)
    std::vector<UiAction> onRelease;
    bool held = false;

    // Ignored unless interactable and active in the hierarchy; true when it acted.
    bool click();
    bool press();
    bool release();
    // Press, release and click, as a finger's tap (keys and pad buttons tap this way).
    bool tap();

    void inspect(Inspector& in) override {
        in("interactable", interactable);
        in("caption", caption);
        in("onClick", onClick);
        in("onPress", onPress);
        in("onRelease", onRelease);
    }
};

class Slider final : public UiElement {
    CB_COMPONENT(Slider)
public:
    float minValue = 0, maxValue = 1, value = 0;
    bool interactable = true;
    std::vector<UiAction> onValueChanged;
    bool held = false;  // a pointer is dragging it (controls that spring back read it)
    bool drawTrack = true;  // false: it only takes the pointer; its children draw the control

    // Clamps to [minValue, maxValue]; runs onValueChanged when the value changes.
    void setValue(float v);

    void inspect(Inspector& in) override {
        in("value", value);
        in("minValue", minValue);
        in("maxValue", maxValue);
        in("interactable", interactable);
        in("onValueChanged", onValueChanged);
    }
};

// A drop-down list that reports the chosen entry.
class ListBox final : public UiElement {
    CB_COMPONENT(ListBox)
public:
    std::vector<std::string> options;
    int value = 0;
    bool interactable = true;
    std::vector<UiAction> onValueChanged;

    // Chooses entry `index` and runs onValueChanged (also when it is already chosen,
    // as a fresh pick from the list does). False for an index outside the list.
    bool select(int index);

    void inspect(Inspector& in) override {
        in("value", value);
        in("options", options);
        in("interactable", interactable);
        in("onValueChanged", onValueChanged);
    }
};

}  // namespace cb
