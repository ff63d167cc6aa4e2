// The simulated local advertising provider: no network exists on desktop, so every
// request is answered from a per-kind behaviour (fill, no fill, an error text) after
// a delay, and a shown full-screen advert counts down its length in real seconds.
// A rewarded advert pays only when it runs to its end or is finished by `ads reward`;
// `ads close` or the overlay's close button abandon it. All callbacks go through a
// queue emptied by tick(), so none runs in the frame that asked for it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ads.h"

namespace cb {

struct AdBehaviour {
    enum class Outcome { Fill, NoFill, Error };
    Outcome outcome = Outcome::Fill;
    std::string errorText;
    float delaySeconds = 0.5f;   // request to completion, s
    float screenSeconds = 5.0f;  // length of a full-screen advert, s
};

struct SimulatedAdsConfig {
    AdBehaviour banner;
    AdBehaviour interstitial;
    AdBehaviour rewarded;
};

AdBehaviour& behaviourOf(SimulatedAdsConfig& config, AdKind kind);

// Applies "fill", "nofill", "error TEXT" or "delay SECONDS" to a behaviour; false
// with a message on anything else.
bool applyAdBehaviour(AdBehaviour& behaviour, const std::vector<std::string>& words, std::string& error);
// "banner", "interstitial", "rewarded".
std::optional<AdKind> parseAdKind(std::string_view name);

class SimulatedAds final : public AdsProvider {
public:
    explicit SimulatedAds(SimulatedAdsConfig config = {});

    AdBehaviour& behaviour(AdKind kind);
    // Runs the advert on screen to its end (a rewarded one pays); false when none shows.
    bool finishFullScreen();

    void start(std::function<void()> done) override;
    bool started() const override { return started_; }
    void loadInterstitial(const std::string& unitId, const AdRequest& request, AdLoadDone done) override;
    void loadRewarded(const std::string& unitId, const AdRequest& request, AdLoadDone done) override;
    bool canShow(const Advert& advert) const override { return !advert.shown(); }
    void showInterstitial(const AdvertPtr& advert) override;
    void showRewarded(const AdvertPtr& advert, AdRewardDone reward) override;
    BannerPtr createBanner(const std::string& unitId, BannerSize size, BannerPosition position) override;
    void loadBanner(BannerView& view, const AdRequest& request) override;
    void destroyBanner(BannerView& view) override;
    void tick(float unscaledSeconds) override;
    AdScreen screen() const override;
    void closeFullScreen() override;

private:
    struct Pending {
        double due = 0;   // provider time, s
        long ticket = 0;  // the tick it was queued in; delivered in a later one
        std::function<void()> deliver;
    };
    struct OnScreen {
        AdvertPtr advert;
        AdRewardDone reward;
        float secondsLeft = 0;
    };

    void queue(float delaySeconds, std::function<void()> deliver);
    void load(AdKind kind, const std::string& unitId, AdLoadDone done);
    void show(const AdvertPtr& advert, AdRewardDone reward);
    void endFullScreen(bool watched);

    SimulatedAdsConfig config_;
    bool started_ = false;
    double now_ = 0;
    long ticks_ = 0;
    std::vector<Pending> pending_;
    std::optional<OnScreen> onScreen_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

// The automation command `ads ...` (the words after "ads"):
//   ads KIND fill|nofill|error TEXT|delay SECONDS    ads reward    ads close
bool runAdsCommand(AdsProvider& ads, const std::vector<std::string>& args, std::string& error);

}  // namespace cb
