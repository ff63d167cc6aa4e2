// The main menu: the bus, route, weather, time and controls choices written to the
// player profile, the start check, the way to the garage and the career scene, the
// rate link, the language buttons, the banner, and the rewards page where a chosen
// gift is earned by watching a rewarded advert. Depends on the profile keys and
// language step, and on the advert helpers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

inline constexpr const char* kDefaultStorePageLink = "https://store.example.com/apps/citybus";

class Giris final : public Component {
    CB_COMPONENT(Giris)
public:
    // The game's page in the app store, from the settings file.
    static inline std::string storePageLink = kDefaultStorePageLink;

    static constexpr Color kAdvertReady{1, 0, 0, 1};
    static constexpr Color kNoAdvert{1, 1, 1, 1};

    RefList<GameObject> menuler;  // 0 selection panel, 1 rewards page
    RefList<Text> menutxt;        // labels 0..27
    Ref<Text> odullermenutxt;     // rewards caption
    float nakit = 0;
    float elmas = 0;
    Ref<AudioSource> audioSource;
    Ref<AudioClip> Click;
    AdSlot<BannerView> _bannerReklam;
    AdSlot<Advert> _odulluReklam;
    BannerPosition position = BannerPosition::Bottom;  // never read: the banner always goes to the bottom
    std::string bannerReklamId = adUnits().banner;
    std::string odulluReklamId = adUnits().rewarded;
    bool yagmur = false;
    bool yonbutton = false;
    bool gece = false;
    std::vector<std::string> dil;
    std::vector<std::string> en, tr, ru;

    Giris();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;

    void OtobusDropDown(int val);
    void HatDropDown(int val);
    void Hava();
    void Zaman();
    void Kontroller();
    void Basla();
    void Oduller();
    void OyunuBaslat();
    void Garaj();
    void Kariyer();
    void Degerlendir();
    void TrSec();
    void EnSec();
    void RuSec();
    void elmassec();
    void nakitsec();
    void reklamizle();
    void dilAyar();
    void BannerReklamYukle();
    void BannerReklamOynat();
    void BannerReklamSil();
    void OdulluReklamYukle();
    void OdulluReklamOynat();

    // Advert callbacks, delivered by the SDK on the main thread.
    void odulluReklamYuklendi(AdvertPtr advert, std::optional<AdError> error);
    void odulKazanildi(const AdReward& reward);

private:
    // One rewarded gift: the balance key, the amount added, the member mirroring
    // the balance, its label, the label's fixed prefix and the grant's log line.
    struct Gift {
        std::string_view key;
        float amount;
        float& balance;
        size_t label;
        const char* prefix;
        const char* logLine;
    };

    void grantGift(const Gift& gift);
    void playClick();
    void showPanel(size_t index);
    void chooseLanguage(std::string_view code);
    void leaveFor(int sceneIndex);
    void setCaptionColour(Color colour);
    std::string entry(size_t index) const;
};

}  // namespace cb
