/*
 * Adds up game time to fill the bar and leaves the advert and the enter button to delayed calls
 * made by name. The advert is requested at start, so it has the first seconds of filling to arrive
 * before anything tries to show it. The driving scene is loaded from OyunaGir, not when the bar is
 * full.
 */
#include "menus/yukleme.h"

#include <algorithm>

#include "ads/placements.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "profile/scene_index.h"

namespace cb {

void Yukleme::inspect(Inspector& in) {
    in("sliderbar", sliderbar);
    in("basla", basla);
    in("yuklemetxt", yuklemetxt);
    in("totalSliderTime", totalSliderTime);
    in("_gecisReklam", _gecisReklam);
    in("gecisReklamId", gecisReklamId);
}

const OperationTable& Yukleme::operations() const {
    // update() schedules GecisReklamOynat and Hazir by these same strings, so a rename has to be
    // made in both places.
    static const OperationTable table = OperationTable()
                                            .add("GecisReklamYukle", &Yukleme::GecisReklamYukle)
                                            .add("GecisReklamOynat", &Yukleme::GecisReklamOynat)
                                            .add("Hazir", &Yukleme::Hazir)
                                            .add("OyunaGir", &Yukleme::OyunaGir);
    return table;
}

void Yukleme::onStart() { GecisReklamYukle(); }

void Yukleme::update() {
    // The test comes before the addition: a frame starting at 4.99 s still fills the bar past 5 s,
    // clamped to 1, and schedules once more.
    if (totalSliderTime >= kFillSeconds) return;
    totalSliderTime += engine().clock().deltaTime;
    if (sliderbar) sliderbar->setValue(std::clamp(totalSliderTime / kFillSeconds, 0.0f, 1.0f));
    // Scheduled on every filling frame, not once: the advert is retried each frame
    // from 2 s to 7 s, and Hazir runs repeatedly to the same effect.
    invoke("GecisReklamOynat", kAdvertDelay);
    invoke("Hazir", kReadyDelay);
}

void Yukleme::GecisReklamYukle() { requestInterstitial(*this, &Yukleme::_gecisReklam, gecisReklamId); }

void Yukleme::GecisReklamOynat() { showInterstitial(engine(), _gecisReklam); }

void Yukleme::Hazir() {
    if (yuklemetxt) yuklemetxt->text = kReadyText;
    if (basla) basla->setActive(true);
}

void Yukleme::OyunaGir() {
    if (yuklemetxt) yuklemetxt->text = kEnteringText;
    engine().loadScene(kSceneDriving);
}

}  // namespace cb
