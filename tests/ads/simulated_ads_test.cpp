// The simulated provider: outcomes per kind, delivery only from a later tick, the
// show guard, rewards only for adverts watched to the end, banners, and the
// automation command's parsing.
#include <gtest/gtest.h>

#include "platform/ads/ads_simulated.h"

namespace cb {
namespace {

// What a load callback delivered. The count tells "not called yet" from "called with neither
// advert nor error", and exposes a second delivery.
struct LoadResult {
    int calls = 0;
    AdvertPtr advert;
    std::optional<AdError> error;
};

// The callback holds `r` by reference, so the LoadResult must outlive every tick that can still
// deliver to it.
AdLoadDone record(LoadResult& r) {
    return [&r](AdvertPtr a, std::optional<AdError> e) {
        ++r.calls;
        r.advert = std::move(a);
        r.error = std::move(e);
    };
}

// Needs the rewarded outcome to be a fill and its delay to be at most the one second ticked here;
// otherwise the result is null. The delivery must also happen before the return, because the
// callback writes to the local `r`.
AdvertPtr loadedRewarded(SimulatedAds& ads) {
    LoadResult r;
    ads.loadRewarded("unit", {}, record(r));
    ads.tick(1.0f);
    return r.advert;
}

TEST(SimulatedAds, OutcomesArriveOnlyFromALaterTickAfterTheDelay) {
    struct Case {
        // Behaviour words as the automation command takes them; those after "error" are joined
        // with spaces into the message, so "no", "network" gives "no network".
        std::vector<std::string> words;
        bool advert;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {{"fill"}, true, std::nullopt},
        {{"nofill"}, false, std::nullopt},
        {{"error", "no", "network"}, false, "no network"},
    };
    for (const Case& c : cases) {
        // A new provider for each case, so no outcome or pending request carries over.
        SimulatedAds ads;
        std::string err;
        ASSERT_TRUE(applyAdBehaviour(ads.behaviour(AdKind::Interstitial), c.words, err)) << err;
        // Set after the words are applied, so the timing below doesn't depend on the default
        // delay.
        ads.behaviour(AdKind::Interstitial).delaySeconds = 1.0f;
        LoadResult r;
        ads.loadInterstitial("unit-i", {}, record(r));
        EXPECT_EQ(r.calls, 0) << "never inside the request";
        ads.tick(0.5f);
        EXPECT_EQ(r.calls, 0) << "before the delay";
        // 0.5 + 0.5 is exactly 1.0 in floating point, so this tick lands on the delay itself and
        // shows that reaching it is enough.
        ads.tick(0.5f);
        ASSERT_EQ(r.calls, 1);
        EXPECT_EQ(r.advert != nullptr, c.advert);
        // Compared as optionals: a no-fill must report no error at all, which is different from an
        // error with empty text.
        EXPECT_EQ(r.error ? std::optional(r.error->message) : std::nullopt, c.error);
        if (r.advert) {
            EXPECT_EQ(r.advert->unitId(), "unit-i");
        }
        ads.tick(5.0f);
        EXPECT_EQ(r.calls, 1) << "delivered once";
    }
}

// The wait is for a tick, not for time: even tick(0), which adds no seconds, delivers both the
// start callback and the load.
TEST(SimulatedAds, ZeroDelayStillWaitsForTheNextTick) {
    SimulatedAds ads;
    ads.behaviour(AdKind::Rewarded).delaySeconds = 0;
    LoadResult r;
    bool started = false;
    ads.start([&] { started = true; });
    ads.loadRewarded("u", {}, record(r));
    EXPECT_FALSE(started);
    EXPECT_EQ(r.calls, 0);
    ads.tick(0);
    EXPECT_TRUE(started);
    EXPECT_TRUE(ads.started());
    EXPECT_EQ(r.calls, 1);
}

TEST(SimulatedAds, AnAdvertShowsOnceAndTheOverlayCountsDown) {
    SimulatedAds ads;
    LoadResult r;
    ads.loadInterstitial("u", {}, record(r));
    ads.tick(1.0f);
    ASSERT_TRUE(r.advert);
    EXPECT_TRUE(ads.canShow(*r.advert));
    ads.showInterstitial(r.advert);
    // The advert is spent as soon as it is shown, not when its overlay ends.
    EXPECT_FALSE(ads.canShow(*r.advert));
    ASSERT_TRUE(ads.screen().fullScreen);
    EXPECT_EQ(ads.screen().fullScreen->kind, AdKind::Interstitial);
    // Two seconds gone with three left means the interstitial runs for five; the next tick of 3
    // uses up exactly the rest.
    ads.tick(2.0f);
    EXPECT_FLOAT_EQ(ads.screen().fullScreen->secondsLeft, 3.0f);
    ads.tick(3.0f);
    EXPECT_FALSE(ads.screen().fullScreen);
    ads.showInterstitial(r.advert);
    EXPECT_FALSE(ads.screen().fullScreen) << "a used advert does not show again";
}

// Three ways for a rewarded advert to end, each one second into the show. Running out and
// finishing early both count as watched and pay once; closing pays nothing.
TEST(SimulatedAds, RewardPaysOnlyForAnAdvertWatchedToTheEnd) {
    enum class End { RunOut, Finish, Close };
    const std::pair<End, int> cases[] = {{End::RunOut, 1}, {End::Finish, 1}, {End::Close, 0}};
    for (auto [end, rewards] : cases) {
        SimulatedAds ads;
        AdvertPtr advert = loadedRewarded(ads);
        int paid = 0;
        ads.showRewarded(advert, [&](const AdReward&) { ++paid; });
        ads.tick(1.0f);
        // Makes 11 seconds in all, enough for the countdown to reach its end unaided.
        if (end == End::RunOut) ads.tick(10.0f);
        if (end == End::Finish) {
            EXPECT_TRUE(ads.finishFullScreen());
        }
        if (end == End::Close) ads.closeFullScreen();
        EXPECT_FALSE(ads.screen().fullScreen);
        // The first tick gives a reward that is still waiting the chance to arrive, so a zero for
        // Close is meaningful; the second would expose a double payment.
        ads.tick(0.1f);
        ads.tick(0.1f);
        EXPECT_EQ(paid, rewards);
    }
}

// One provider serves all three banners in turn, so each part relies on the one before having left
// the screen empty.
TEST(SimulatedAds, BannerShowsWhenLoadedAndGoesWithDestroyOrRelease) {
    SimulatedAds ads;
    BannerPtr view = ads.createBanner("unit-b", BannerSize::AdaptiveFullWidth, BannerPosition::Bottom);
    ads.loadBanner(*view, {{"bus"}});
    EXPECT_FALSE(ads.screen().banner);
    ads.tick(1.0f);
    EXPECT_EQ(ads.screen().banner, "unit-b");
    // `view` is still held here, so the banner goes because of the call and not because its handle
    // was released.
    ads.destroyBanner(*view);
    EXPECT_FALSE(ads.screen().banner);

    BannerPtr second = ads.createBanner("unit-c", BannerSize::AdaptiveFullWidth, BannerPosition::Bottom);
    ads.loadBanner(*second, {});
    ads.tick(1.0f);
    EXPECT_EQ(ads.screen().banner, "unit-c");
    // No destroyBanner this time: dropping the last handle has to be enough.
    second.reset();
    EXPECT_FALSE(ads.screen().banner) << "a released view takes its banner with it";

    ads.behaviour(AdKind::Banner).outcome = AdBehaviour::Outcome::NoFill;
    BannerPtr third = ads.createBanner("unit-d", BannerSize::AdaptiveFullWidth, BannerPosition::Bottom);
    ads.loadBanner(*third, {});
    ads.tick(1.0f);
    // `third` is still alive, so the empty screen comes from the failed load and not from a
    // release.
    EXPECT_EQ(third->state(), BannerView::State::Failed);
    EXPECT_FALSE(ads.screen().banner);
}

TEST(SimulatedAds, AutomationCommand) {
    SimulatedAds ads;
    std::string err;
    EXPECT_TRUE(runAdsCommand(ads, {"interstitial", "delay", "4"}, err)) << err;
    EXPECT_FLOAT_EQ(ads.behaviour(AdKind::Interstitial).delaySeconds, 4.0f);
    EXPECT_TRUE(runAdsCommand(ads, {"rewarded", "error", "Ad", "unit", "disabled"}, err)) << err;
    EXPECT_EQ(ads.behaviour(AdKind::Rewarded).outcome, AdBehaviour::Outcome::Error);
    EXPECT_EQ(ads.behaviour(AdKind::Rewarded).errorText, "Ad unit disabled");
    EXPECT_TRUE(runAdsCommand(ads, {"banner", "nofill"}, err)) << err;
    EXPECT_EQ(ads.behaviour(AdKind::Banner).outcome, AdBehaviour::Outcome::NoFill);

    // In order: no words, an unknown kind, a kind without a setting, an error without text, a
    // negative delay, a delay that isn't a number, and a word too many. The last two, "reward" and
    // "close", are refused because no advert is on screen.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"video", "fill"}, {"rewarded"}, {"rewarded", "error"}, {"rewarded", "delay", "-1"},
        {"rewarded", "delay", "soon"}, {"rewarded", "fill", "now"}, {"reward"}, {"close"},
    };
    for (const auto& args : bad) {
        // Cleared so that the message checked below comes from this command and not from the one
        // before.
        err.clear();
        EXPECT_FALSE(runAdsCommand(ads, args, err)) << testing::PrintToString(args);
        EXPECT_FALSE(err.empty());
    }

    // An earlier command left this kind on Error, with which loadedRewarded would return null.
    ads.behaviour(AdKind::Rewarded).outcome = AdBehaviour::Outcome::Fill;
    AdvertPtr advert = loadedRewarded(ads);
    int paid = 0;
    ads.showRewarded(advert, [&](const AdReward&) { ++paid; });
    // The same word was refused in the list above; it works now because a rewarded advert is
    // showing. The payment is checked after a further tick.
    EXPECT_TRUE(runAdsCommand(ads, {"reward"}, err)) << err;
    ads.tick(0.1f);
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace cb
