// The loading screen between the main menu and the driving scene: a bar that fills
// over 5 s of game time, an interstitial tried from 2 s on, then a ready text and
// the enter button. The bar is only a timed display; nothing loads behind it.
#pragma once

#include <string>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class Yukleme final : public Component {
    CB_COMPONENT(Yukleme)
public:
    static constexpr float kFillSeconds = 5.0f;    // game time
    static constexpr float kAdvertDelay = 2.0f;    // s, delayed call "GecisReklamOynat"
    static constexpr float kReadyDelay = 5.0f;     // s, delayed call "Hazir"
    static constexpr const char* kReadyText = "加载完成";
    static constexpr const char* kEnteringText = "请稍等...";

    Ref<Slider> sliderbar;
    Ref<GameObject> basla;  // enter button, inactive until Hazir
    Ref<Text> yuklemetxt;
    float totalSliderTime = 0;  // s of game time
    AdSlot<Advert> _gecisReklam;
    std::string gecisReklamId = adUnits().interstitial;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;
    void update() override;

    void GecisReklamYukle();
    void GecisReklamOynat();
    void Hazir();
    void OyunaGir();
};

}  // namespace cb
