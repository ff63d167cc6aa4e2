// Advert placement helpers shared by every screen that carries adverts: the
// interstitial load and show that four screens do identically, the rewarded load
// and show, and the Ref-guarded callback wrapper that drops a completion whose
// screen object has gone with its scene. Depends on platform/ads.h and the
// component's engine (its adverts provider and log).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace cb {

// A callback into `owner` that does nothing once the owner is destroyed.
template <class C, class... Args>
auto whileAlive(C& owner, void (C::*method)(Args...)) {
    return [self = Ref<C>(&owner), method](Args... args) {
        if (C* c = self.get()) (c->*method)(std::forward<Args>(args)...);
    };
}

// The interstitial load completion's log lines; true when the advert is to be kept.
bool acceptInterstitial(Log& log, const AdvertPtr& advert, const std::optional<AdError>& error);

// New request; load an interstitial for `unitId` into `owner.*slot`.
template <class C>
void requestInterstitial(C& owner, AdSlot<Advert> C::*slot, const std::string& unitId) {
    AdsProvider* sdk = owner.engine().ads();
    if (!sdk) return;
    sdk->loadInterstitial(unitId, AdRequest{},
                          [self = Ref<C>(&owner), slot](AdvertPtr advert, std::optional<AdError> error) {
                              C* c = self.get();
                              if (c && acceptInterstitial(c->engine().log(), advert, error))
                                  (c->*slot).set(std::move(advert));
                          });
}

// Shows the slot's interstitial if it can be shown; otherwise one log line.
void showInterstitial(Engine& engine, const AdSlot<Advert>& slot);

// New request; load a rewarded advert for `unitId`, completion to `owner.*done`.
template <class C>
void requestRewarded(C& owner, const std::string& unitId, void (C::*done)(AdvertPtr, std::optional<AdError>)) {
    if (AdsProvider* sdk = owner.engine().ads()) sdk->loadRewarded(unitId, AdRequest{}, whileAlive(owner, done));
}

// Shows the slot's rewarded advert with `owner.*reward` as its reward callback;
// false (nothing shown) when the slot is empty or its advert was already shown.
template <class C>
bool showRewarded(C& owner, const AdSlot<Advert>& slot, void (C::*reward)(const AdReward&)) {
    AdsProvider* sdk = owner.engine().ads();
    if (!sdk || !slot || !sdk->canShow(*slot.get())) return false;
    sdk->showRewarded(slot.get(), whileAlive(owner, reward));
    return true;
}

}  // namespace cb
