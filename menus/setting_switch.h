// Shows the state of one switch of the graphics settings panel: tints its button
// while the flag it flips is on, so the player sees what apply will set.
#pragma once

#include "menus/oyun_ayarlari.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class SettingSwitch final : public Component {
    CB_COMPONENT(SettingSwitch)
public:
    enum class Flag : int { aniso, aa, ayna };

    Ref<OyunAyarlari> settings;
    Flag flag = Flag::aniso;
    Color onColor{0.15f, 0.55f, 0.3f, 0.95f};
    Color offColor{0.3f, 0.32f, 0.36f, 0.95f};

    void inspect(Inspector& in) override;
    void lateUpdate() override;

    bool isOn() const;
};

}  // namespace cb
