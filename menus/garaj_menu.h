// The garage: pages through the six bus models with wrap-around, shows each
// model's catalogue texts beside captions in the player's language, buys the shown
// model for cash (against the cash read on start, lowered by this visit's
// purchases) and returns to the main menu through the bootstrap scene, showing an
// interstitial on the way. Depends on the profile keys and the advert helpers.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class GarajMenu final : public Component {
    CB_COMPONENT(GarajMenu)
public:
    static constexpr float kBackDelay = 1.0f;  // s before "AnaMenu"

    RefList<GameObject> Araclar;  // display models by bus index
    RefList<Text> menutxt;        // value labels 0..10
    RefList<Text> menudiltxt;     // caption labels 0..10
    std::vector<std::string> en, tr, ru;
    std::vector<std::string> dil;
    RefList<Button> satinalbutton;
    float nakit = 0;
    float elmas = 0;
    int AracNo = 0;
    int ikariaadet = 0;
    int vecioadet = 0;
    int mnaadet = 0;
    int meredesadet = 0;
    int mnakorukluadet = 0;
    int mnae12adet = 0;
    AdSlot<Advert> _gecisReklam;
    std::string gecisReklamId = adUnits().interstitial;

    GarajMenu();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;

    void SonrakiArac();
    void OncekiArac();
    void SatinAl();
    void GeriDon();
    void AnaMenu();
    void Guncelle();
    void dilAyar();
    void GecisReklamYukle();
    void GecisReklamOynat();

private:
    int& counter(int busIndex);
    // AracNo names one of the six models (automation can set anything).
    bool showsModel() const;
    void showCash();
};

}  // namespace cb
