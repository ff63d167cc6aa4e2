/*
 * Answers advert calls from a queue of closures, each stamped with a due time and the tick it was
 * queued in. Loads, start completions and rewards all enter through queue(), and tick() is the one
 * place that advances provider time and delivers them. A full-screen advert sits outside the queue
 * in onScreen_, where tick() counts it down; ending it watched queues its reward. Banners are held
 * weakly and are shown or hidden purely by their state, which screen() reads.
 */
#include "platform/ads/ads_simulated.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cb {

namespace {

std::string joined(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) text += ' ';
        text += words[i];
    }
    return text;
}

// The whole text must be one finite number: "1.5" gives 1.5, while "1.5s", "-1", "inf" and an
// empty text give nothing.
std::optional<float> parseSeconds(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<AdKind> parseAdKind(std::string_view name) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
        if (name == adKindName(kind)) return kind;
    return std::nullopt;
}

// A rejected command leaves the behaviour as it was. Words after "error" are rejoined with single
// spaces, so {"error", "no", "network"} stores "no network".
bool applyAdBehaviour(AdBehaviour& behaviour, const std::vector<std::string>& words, std::string& error) {
    const std::string word = words.empty() ? "" : words[0];
    if (word == "fill" && words.size() == 1) {
        behaviour.outcome = AdBehaviour::Outcome::Fill;
    } else if (word == "nofill" && words.size() == 1) {
        behaviour.outcome = AdBehaviour::Outcome::NoFill;
    } else if (word == "error" && words.size() >= 2) {
        behaviour.outcome = AdBehaviour::Outcome::Error;
        behaviour.errorText = joined(words, 1);
    } else if (word == "delay" && words.size() == 2) {
        auto seconds = parseSeconds(words[1]);
        if (!seconds) {
            error = "delay wants a number of seconds >= 0, not \"" + words[1] + "\"";
            return false;
        }
        behaviour.delaySeconds = *seconds;
    } else {
        error = "expected fill, nofill, error TEXT or delay SECONDS, got \"" + joined(words, 0) + "\"";
        return false;
    }
    return true;
}

SimulatedAds::SimulatedAds(SimulatedAdsConfig config) : config_(std::move(config)) {}

AdBehaviour& behaviourOf(SimulatedAdsConfig& config, AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return config.banner;
        case AdKind::Interstitial: return config.interstitial;
        case AdKind::Rewarded: return config.rewarded;
    }
    return config.banner;
}

AdBehaviour& SimulatedAds::behaviour(AdKind kind) { return behaviourOf(config_, kind); }

// The ticket records the current tick, so even a zero delay cannot be delivered by the tick that
// is running now.
void SimulatedAds::queue(float delaySeconds, std::function<void()> deliver) {
    pending_.push_back({now_ + delaySeconds, ticks_, std::move(deliver)});
}

void SimulatedAds::start(std::function<void()> done) {
    queue(0, [this, done = std::move(done)] {
        started_ = true;
        if (done) done();
    });
}

void SimulatedAds::load(AdKind kind, const std::string& unitId, AdLoadDone done) {
    // The behaviour is copied at request time: changing it afterwards affects later requests, not
    // those already waiting.
    const AdBehaviour b = behaviour(kind);
    queue(b.delaySeconds, [b, kind, unitId, done = std::move(done)] {
        switch (b.outcome) {
            case AdBehaviour::Outcome::Fill: done(std::make_shared<Advert>(kind, unitId), std::nullopt); break;
            case AdBehaviour::Outcome::NoFill: done(nullptr, std::nullopt); break;
            case AdBehaviour::Outcome::Error: done(nullptr, AdError{b.errorText}); break;
        }
    });
}

void SimulatedAds::loadInterstitial(const std::string& unitId, const AdRequest&, AdLoadDone done) {
    load(AdKind::Interstitial, unitId, std::move(done));
}

void SimulatedAds::loadRewarded(const std::string& unitId, const AdRequest&, AdLoadDone done) {
    load(AdKind::Rewarded, unitId, std::move(done));
}

void SimulatedAds::show(const AdvertPtr& advert, AdRewardDone reward) {
    // A null or already shown advert is ignored before the screen is touched, so it cannot end the
    // advert now showing.
    if (!advert || !canShow(*advert)) return;
    // One full-screen advert at a time: a newer one takes the screen, the older ends unwatched.
    if (onScreen_) endFullScreen(false);
    advert->markShown();
    // The length is read when the advert is shown, not when it was loaded.
    onScreen_ = OnScreen{advert, std::move(reward), behaviour(advert->kind()).screenSeconds};
}

void SimulatedAds::showInterstitial(const AdvertPtr& advert) { show(advert, nullptr); }

void SimulatedAds::showRewarded(const AdvertPtr& advert, AdRewardDone reward) { show(advert, std::move(reward)); }

void SimulatedAds::endFullScreen(bool watched) {
    if (!onScreen_) return;
    // The screen is freed first and the reward is queued rather than called, so the callback runs
    // in a later tick with this advert already gone from onScreen_.
    OnScreen ended = std::move(*onScreen_);
    onScreen_.reset();
    if (watched && ended.reward) queue(0, [reward = std::move(ended.reward)] { reward(AdReward{"Reward", 1}); });
}

bool SimulatedAds::finishFullScreen() {
    if (!onScreen_) return false;
    endFullScreen(true);
    return true;
}

void SimulatedAds::closeFullScreen() { endFullScreen(false); }

BannerPtr SimulatedAds::createBanner(const std::string& unitId, BannerSize size, BannerPosition position) {
    auto view = std::make_shared<BannerView>(unitId, size, position);
    // Entries of released views are dropped here; until the next creation they stay in the list
    // and are skipped when lock() fails.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

void SimulatedAds::loadBanner(BannerView& view, const AdRequest&) {
    // Destroyed is final: a view in that state cannot be loaded again.
    if (view.state() == BannerView::State::Destroyed) return;
    view.setState(BannerView::State::Loading);
    // The closure holds the view weakly, so a pending load does not keep it alive. The pointer
    // comes from the list filled by createBanner; a view that is not in it gets no completion.
    std::weak_ptr<BannerView> target;
    for (auto& w : banners_)
        if (w.lock().get() == &view) target = w;
    const AdBehaviour b = config_.banner;
    queue(b.delaySeconds, [target, b] {
        auto view = target.lock();
        // A view released or destroyed during the delay is left alone. After two overlapping loads
        // the first completion settles the state and the second finds it no longer Loading.
        if (!view || view->state() != BannerView::State::Loading) return;
        view->setState(b.outcome == AdBehaviour::Outcome::Fill ? BannerView::State::Visible
                                                              : BannerView::State::Failed);
    });
}

void SimulatedAds::destroyBanner(BannerView& view) { view.setState(BannerView::State::Destroyed); }

void SimulatedAds::tick(float unscaledSeconds) {
    ++ticks_;
    now_ += unscaledSeconds;
    if (onScreen_) {
        onScreen_->secondsLeft -= unscaledSeconds;
        if (onScreen_->secondsLeft <= 0) endFullScreen(true);
    }
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    // Both conditions must hold. A load queued after tick 10 at 2.0 s with a 0.5 s delay has
    // ticket 10 and due time 2.5, so it goes out in the first later tick whose time reaches 2.5.
    // The small tolerance absorbs rounding in the summed frame times.
    for (auto& p : pending_) (p.ticket < ticks_ && p.due <= now_ + 1e-9 ? due : waiting).push_back(std::move(p));
    // The waiting list is put back before any callback runs; done afterwards, this assignment
    // would discard whatever the callbacks had queued.
    pending_ = std::move(waiting);
    // Callbacks may queue more work; it waits for a later tick.
    for (auto& p : due) p.deliver();
}

AdScreen SimulatedAds::screen() const {
    AdScreen s;
    if (onScreen_)
        s.fullScreen = AdOverlay{onScreen_->advert->kind(), onScreen_->advert->unitId(),
                                 std::max(0.0f, onScreen_->secondsLeft)};
    // With several visible banners the most recently created one is reported, since the list keeps
    // creation order and later entries overwrite earlier ones.
    for (auto& w : banners_)
        if (auto view = w.lock(); view && view->state() == BannerView::State::Visible) s.banner = view->unitId();
    return s;
}

bool runAdsCommand(AdsProvider& ads, const std::vector<std::string>& args, std::string& error) {
    auto* sim = dynamic_cast<SimulatedAds*>(&ads);
    if (!sim) {
        error = "ads: only the simulated provider takes commands";
        return false;
    }
    if (args.size() == 1 && (args[0] == "reward" || args[0] == "close")) {
        if (!sim->screen().fullScreen) {
            error = "ads " + args[0] + ": no advert on screen";
            return false;
        }
        if (args[0] == "reward")
            sim->finishFullScreen();
        else
            sim->closeFullScreen();
        return true;
    }
    auto kind = args.empty() ? std::nullopt : parseAdKind(args[0]);
    if (!kind) {
        error = "ads: expected banner, interstitial, rewarded, reward or close";
        return false;
    }
    // The kind word is stripped before the rest is parsed: "rewarded delay 2" passes on "delay 2".
    // A failure message gets the kind put in front of it.
    if (!applyAdBehaviour(sim->behaviour(*kind), {args.begin() + 1, args.end()}, error)) {
        error = "ads " + args[0] + ": " + error;
        return false;
    }
    return true;
}

}  // namespace cb
