// The trip-end screen on the finish marker. When the live bus enters the marker
// it offers the finish-trip button; pressing it turns the trip counters of the
// trip instance into earnings, pays them into the stored cash, fills the result
// panel and shows an interstitial. The panel then offers one doubling, by a
// rewarded advert or for 2 diamonds, and the way back to the main menu.
//
// Depends on the trip instance (OyunKurulum), the preferences store ("nakit",
// "elmas", "dilsec") and the advert placement helpers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

namespace cb {

class OyunKurulum;

class bitis final : public Component {
    CB_COMPONENT(bitis)
public:
    static constexpr float kDiamondPrice = 2;  // diamonds charged for a doubling

    RefList<Text> menutxt;  // the panel's 15 labels
    Ref<GameObject> panelim;
    Ref<Button> seferibitir;  // finish-trip button
    Ref<Button> anamenu;      // back-to-menu button
    Ref<Button> odulbuton;    // doubling by rewarded advert
    Ref<Button> elmasbuton;   // doubling by diamonds
    Ref<AudioSource> ses;
    float kazanc = 0;  // the trip's earnings, cash units
    Ref<OyunKurulum> oyunscp;
    AdSlot<Advert> _gecisReklam;
    AdSlot<Advert> _odulluReklam;
    std::string gecisReklamId;
    std::string odulluReklamId;
    std::vector<std::string> dil;
    std::vector<std::string> tr, en, ru;

    bitis();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    void Hesapla();
    void OdulKazan();
    void OdulluReklamOynat();
    void ElmaslaKazan();
    void MenuyeDon();
    void dilAyar();
    void OdulluReklamYukle();
    void GecisReklamYukle();
    void GecisReklamOynat();

private:
    void onRewardedLoaded(AdvertPtr advert, std::optional<AdError> error);
    void onRewarded(const AdReward& reward);
    // Pays the trip's earnings a second time: shows the doubled line on one message
    // label and hides the other offer's message.
    // Pays the earnings a second time, in one write with whatever the doubling cost.
    void payEarningsAgain(size_t doubledMessage, size_t hiddenMessage, PrefsBatch price);
    void setLabel(size_t label, const std::string& text);
    void setLabelText(size_t label, size_t text);
    void hideLabel(size_t label);
    std::string text(size_t index) const;
    void setButtonShown(const Ref<Button>& button, bool shown);
};

}  // namespace cb
