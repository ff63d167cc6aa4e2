// One traffic-light group: the red, yellow and green lamps of the signals that
// change together, and the red-light boxes that are live only while it shows red.
//
// The group cycles red 12 s, yellow 2 s, green 12 s, yellow 2 s (game time) by
// delayed calls of its own four lamp operations, so a time scale of 0 freezes it.
// Each operation is a toggle; the nested call inside it darkens the lamp of the
// phase that ends. Depends on the render data (renderers, materials) only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/render.h"

namespace cb {

class TrafficLightController final : public Component {
    CB_COMPONENT(TrafficLightController)
public:
    static constexpr float kRedSeconds = 12;
    static constexpr float kGreenSeconds = 12;
    static constexpr float kYellowSeconds = 2;

    RefList<MeshRenderer> allredlights;
    RefList<MeshRenderer> allyellowlights;
    RefList<MeshRenderer> allgreenlights;
    RefList<GameObject> kirmizibox;  // red-light boxes, tagged "Kirmizi"
    Ref<Material> redlightOn;
    Ref<Material> yellowlightOn;
    Ref<Material> greenlightOn;
    Ref<Material> redlightOff;
    Ref<Material> yellowlightOff;
    Ref<Material> greenlightOff;
    bool kirmizi = false;  // red lamps lit
    bool sari = false;     // yellow lamps lit
    bool yesil = false;    // green lamps lit
    bool z = false;        // start phase: true starts with red, false with green

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;

    void KirmiziIsik();
    void SariIsik();
    void YesilIsik();
    void SariIsik2();
};

}  // namespace cb
