/*
 * Decides whether a finished interstitial load is kept, and later shows the kept advert through
 * the engine's provider; only a successful show leaves no log line.
 */
#include "ads/placements.h"

namespace cb {

bool acceptInterstitial(Log& log, const AdvertPtr& advert, const std::optional<AdError>& error) {
    // The error is tested first, so an advert that arrives with one is dropped.
    if (error) {
        log.write("Tam ekran reklam yüklenirken hata oluştu: " + error->message);
        return false;
    }
    if (!advert) {
        log.write("Tam ekran reklam yüklenemedi.");
        return false;
    }
    log.write("Tam ekran reklam yüklendi.");
    return true;
}

void showInterstitial(Engine& engine, const AdSlot<Advert>& slot) {
    AdsProvider* sdk = engine.ads();
    if (sdk && slot && sdk->canShow(*slot.get())) {
        sdk->showInterstitial(slot.get());
        return;
    }
    engine.log().write("Tam ekran reklam gösterilemiyor.");
}

}  // namespace cb
