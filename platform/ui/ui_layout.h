// Where each UI element of a scene sits on the window this frame: the 1280 x 720
// reference screen scaled to fit the window (the longer side gains room, so
// elements anchored to an edge stay on it), each element placed by its anchor in
// its parent element's rect, and turned and scaled by its object's local z
// rotation and x/y scale (speedometer needles, the steering wheel). Drawing order
// is the hierarchy's, siblings by `order`; hit tests run it backwards.
// GL-free: the UI drawer, the input router and tests share it.
#pragma once

#include <array>
#include <vector>

#include "platform/ui/ui.h"

namespace cb {

class Scene;

using Vec2 = glm::vec2;

// A 2D affine map from an element's reference coordinates to window pixels.
struct Affine2 {
    glm::mat2 m{1};
    Vec2 t{0};
    Vec2 operator()(Vec2 p) const { return m * p + t; }
    Affine2 then(const Affine2& inner) const { return {m * inner.m, m * inner.t + t}; }
};

struct PlacedElement {
    UiElement* element = nullptr;
    std::array<Vec2, 4> corners;  // window pixels: top left, top right, bottom right, bottom left
    float scale = 1;              // window pixels per reference pixel, including the object's scale
    float angleDegrees = 0;       // on screen, clockwise positive
    bool contains(Vec2 p) const;
    Vec2 centre() const { return (corners[0] + corners[2]) * 0.5f; }
};

struct UiScreen {
    float width = 1280, height = 720;  // window pixels
    float scale() const;               // window pixels per reference pixel
};

// Every element active in the hierarchy and enabled, in drawing order.
std::vector<PlacedElement> layoutUi(const Scene& scene, UiScreen screen);

// What a pointer at `p` acts on: the topmost button, slider or list under it, also
// when the hit lands on its label or a child panel; null when the topmost hit is a
// visible panel without a control above it, or nothing is hit. `blocked` tells the
// caller a visible panel took the pointer.
UiElement* hitTest(const std::vector<PlacedElement>& placed, Vec2 p, bool* blocked = nullptr);

}  // namespace cb
