// Small builders for the menu screens' UI objects: panels, labels, buttons wired
// to an operation, lists and sliders, laid out on the 1280 x 720 reference screen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {

class MenuUi {
public:
    explicit MenuUi(Scene& scene) : scene_(scene) {}

    GameObject& panel(const std::string& name, GameObject* parent, UiRect rect, Color color = {0, 0, 0, 0.6f});
    Text& label(const std::string& name, GameObject* parent, UiRect rect, const std::string& text,
                float fontSize = 24, TextAlign align = TextAlign::left);
    // A button that runs `operation` on `target` when clicked; its caption is a
    // child label (returned through `caption` when asked) so screens can localise it.
    Button& button(const std::string& name, GameObject* parent, UiRect rect, Component& target,
                   const std::string& operation, const std::string& text, Text** caption = nullptr);
    ListBox& list(const std::string& name, GameObject* parent, UiRect rect, std::vector<std::string> options,
                  Component& target, const std::string& operation);
    Slider& slider(const std::string& name, GameObject* parent, UiRect rect);

private:
    Scene& scene_;
};

}  // namespace cb
