/*
 * Each builder creates a new object in the scene, adds one UI component, fills in its fields and
 * returns a reference for the caller to wire further. button() also calls label() for a caption
 * object beneath its own. Only the scene reference is kept, so the builder can be dropped once the
 * screen is laid out.
 */
#include "world/menu_ui.h"

namespace cb {

GameObject& MenuUi::panel(const std::string& name, GameObject* parent, UiRect rect, Color color) {
    GameObject& o = scene_.createObject(name, parent);
    Panel& p = o.addComponent<Panel>();
    p.rect = rect;
    p.color = color;
    return o;
}

Text& MenuUi::label(const std::string& name, GameObject* parent, UiRect rect, const std::string& text,
                    float fontSize, TextAlign align) {
    Text& t = scene_.createObject(name, parent).addComponent<Text>();
    t.rect = rect;
    t.text = text;
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

Button& MenuUi::button(const std::string& name, GameObject* parent, UiRect rect, Component& target,
                       const std::string& operation, const std::string& text, Text** caption) {
    GameObject& o = scene_.createObject(name, parent);
    Button& b = o.addComponent<Button>();
    b.rect = rect;
    // Stores the target's address, so the target must outlive the button's use.
    b.onClick.push_back(UiAction{&target, operation});
    // The caption covers the whole button: a 320 x 70 button named "back" gets a 320 x 70 label
    // named "backText".
    Text& t = label(name + "Text", &o, {0, 0, rect.w, rect.h, Anchor::center}, text, 22, TextAlign::center);
    if (caption) *caption = &t;
    return b;
}

ListBox& MenuUi::list(const std::string& name, GameObject* parent, UiRect rect, std::vector<std::string> options,
                      Component& target, const std::string& operation) {
    ListBox& l = scene_.createObject(name, parent).addComponent<ListBox>();
    l.rect = rect;
    l.options = std::move(options);
    l.onValueChanged.push_back(UiAction{&target, operation, true});
    return l;
}

Slider& MenuUi::slider(const std::string& name, GameObject* parent, UiRect rect) {
    Slider& s = scene_.createObject(name, parent).addComponent<Slider>();
    s.rect = rect;
    s.interactable = false;
    return s;
}

}  // namespace cb
