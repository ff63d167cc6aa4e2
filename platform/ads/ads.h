// The advertising SDK as the game sees it: start, requests, interstitial and
// rewarded adverts (load, can-show, show) and banner views.
//
// Callbacks never run inside the call that asked for them: the engine ticks the
// provider once per frame on the main thread (Engine::frame, right after posted
// tasks), and every load completion, reward and start completion is delivered from
// that tick, at the earliest in the frame after the request. Screens keep their
// handles in AdSlot fields and capture Ref<> to themselves in their callbacks, so a
// completion that arrives after the screen's scene is gone finds a null Ref and is
// dropped.
//
// The window draws what screen() reports (a full-screen overlay with a countdown
// and a close button, a banner strip at the bottom) and calls closeFullScreen()
// from the close button.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/fields.h"

namespace cb {

enum class AdKind { Banner, Interstitial, Rewarded };

inline const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "";
}

// A default request; banners carry keywords.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    std::string message;
};

// What a finished rewarded advert pays; the game ignores both values.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A loaded interstitial or rewarded advert. It can be shown once.
class Advert {
public:
    Advert(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    bool shown() const { return shown_; }
    void markShown() { shown_ = true; }
    void inspect(Inspector& in) { in("shown", shown_); }

private:
    AdKind kind_;
    std::string unitId_;
    bool shown_ = false;
};

enum class BannerSize { AdaptiveFullWidth };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class BannerView {
public:
    enum class State { Empty, Loading, Visible, Failed, Destroyed };
    BannerView(std::string unitId, BannerSize size, BannerPosition position)
        : unitId_(std::move(unitId)), size_(size), position_(position) {}
    const std::string& unitId() const { return unitId_; }
    BannerSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    State state() const { return state_; }
    void setState(State state) { state_ = state; }

private:
    std::string unitId_;
    BannerSize size_;
    BannerPosition position_;
    State state_ = State::Empty;
};

// The three advert unit ids and the banner keyword, from the settings file at
// start-up. Screen components copy them into their unit-id fields at construction.
struct AdUnits {
    std::string banner = "citybus-banner";
    std::string interstitial = "citybus-interstitial";
    std::string rewarded = "citybus-rewarded";
    std::string bannerKeyword = "bus";
};
AdUnits& adUnits();

using AdvertPtr = std::shared_ptr<Advert>;
using BannerPtr = std::shared_ptr<BannerView>;
// (advert or nothing, error or nothing)
using AdLoadDone = std::function<void(AdvertPtr, std::optional<AdError>)>;
using AdRewardDone = std::function<void(const AdReward&)>;

// A screen component's advert handle field. Automation reads it as
// `Component._field.present` and, for a loaded advert, `Component._field.shown`.
template <class T>
class AdSlot {
public:
    std::shared_ptr<T> get() const { return value_; }
    T* operator->() const { return value_.get(); }
    explicit operator bool() const { return value_ != nullptr; }
    void set(std::shared_ptr<T> value) {
        value_ = std::move(value);
        present_ = value_ != nullptr;
    }
    void reset() { set(nullptr); }
    void inspect(Inspector& in) {
        in("present", present_);
        if constexpr (requires(T& t) { t.inspect(in); })
            if (value_) value_->inspect(in);
    }

private:
    std::shared_ptr<T> value_;
    bool present_ = false;
};

// What the advert layer shows over the game right now.
struct AdOverlay {
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    float secondsLeft = 0;  // countdown to the end of the advert, seconds
};
struct AdScreen {
    std::optional<AdOverlay> fullScreen;
    std::optional<std::string> banner;  // unit id of the banner on show at the bottom
};

class AdsProvider {
public:
    virtual ~AdsProvider() = default;

    // The completion is delivered from a later tick.
    virtual void start(std::function<void()> done) = 0;
    virtual bool started() const = 0;

    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request, AdLoadDone done) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest& request, AdLoadDone done) = 0;
    // True while the advert is loaded and not yet shown.
    virtual bool canShow(const Advert& advert) const = 0;
    virtual void showInterstitial(const AdvertPtr& advert) = 0;
    // The reward callback runs once, only if the advert is watched to its end.
    virtual void showRewarded(const AdvertPtr& advert, AdRewardDone reward) = 0;

    virtual BannerPtr createBanner(const std::string& unitId, BannerSize size, BannerPosition position) = 0;
    // The view fetches a banner and shows it when it arrives.
    virtual void loadBanner(BannerView& view, const AdRequest& request) = 0;
    // The banner disappears; the view is released by its last owner.
    virtual void destroyBanner(BannerView& view) = 0;

    // Once per frame on the main thread; real seconds (adverts run outside game time).
    virtual void tick(float unscaledSeconds) = 0;

    virtual AdScreen screen() const = 0;
    // The overlay's close button: ends the full-screen advert, unwatched if its
    // countdown has not run out.
    virtual void closeFullScreen() = 0;
};

}  // namespace cb
