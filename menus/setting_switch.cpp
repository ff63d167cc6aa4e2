/*
 * Polls the chosen panel flag in every late update and recolours the button on its own object, so
 * a flag changed from anywhere shows without a notification.
 */
#include "menus/setting_switch.h"

namespace cb {

void SettingSwitch::inspect(Inspector& in) {
    in("settings", settings);
    in.enumeration("flag", flag, {"aniso", "aa", "ayna"});
    in("onColor", onColor);
    in("offColor", offColor);
}

// With no settings panel referenced, the switch reads as off.
bool SettingSwitch::isOn() const {
    const OyunAyarlari* s = settings.get();
    if (!s) return false;
    switch (flag) {
        case Flag::aniso: return s->Aniso;
        case Flag::aa: return s->AA;
        case Flag::ayna: return s->Ayna;
    }
    return false;
}

void SettingSwitch::lateUpdate() {
    if (auto* button = getComponent<Button>()) button->color = isOn() ? onColor : offColor;
}

}  // namespace cb
