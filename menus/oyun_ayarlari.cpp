/*
 * Gathers graphics choices and applies them together. The toggles flip fields and the slider holds
 * its own value; nothing reaches the engine, the cameras or the mirrors until Uygula() runs.
 * Closing the panel neither applies nor undoes a change.
 */
#include "menus/oyun_ayarlari.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace cb {

void OyunAyarlari::inspect(Inspector& in) {
    in("cizimSlider", cizimSlider);
    in("Aniso", Aniso);
    in("AA", AA);
    in("Ayna", Ayna);
    in("Kameralar", Kameralar);
    in("Aynalar", Aynalar);
    in("Panel", Panel);
}

const OperationTable& OyunAyarlari::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("PanelAc", &OyunAyarlari::PanelAc)
                                            .add("Kapat", &OyunAyarlari::Kapat)
                                            .add("Anisfunc", &OyunAyarlari::Anisfunc)
                                            .add("AAfunc", &OyunAyarlari::AAfunc)
                                            .add("Aynafunc", &OyunAyarlari::Aynafunc)
                                            .add("Uygula", &OyunAyarlari::Uygula);
    return table;
}

// Sets the limits before clamping the value the slider came with, so Uygula() reads a distance
// within range from the start.
void OyunAyarlari::onStart() {
    if (!cizimSlider) return;
    cizimSlider->minValue = kMinDrawDistance;
    cizimSlider->maxValue = kMaxDrawDistance;
    cizimSlider->value = std::clamp(cizimSlider->value, kMinDrawDistance, kMaxDrawDistance);
}

void OyunAyarlari::PanelAc() {
    if (Panel) Panel->setActive(true);
}

void OyunAyarlari::Kapat() {
    if (Panel) Panel->setActive(false);
}

void OyunAyarlari::Anisfunc() { Aniso = !Aniso; }
void OyunAyarlari::AAfunc() { AA = !AA; }
void OyunAyarlari::Aynafunc() { Ayna = !Ayna; }

void OyunAyarlari::Uygula() {
    QualitySettings& quality = engine().quality();
    quality.anisotropicFiltering = Aniso;
    // A sample count of 0 stands for anti-aliasing switched off.
    quality.antiAliasing = AA ? kAntiAliasingSamples : 0;
    // Without a slider the cameras get the longest distance.
    const float distance = cizimSlider ? cizimSlider->value : kMaxDrawDistance;
    // Stops at the constant or the list's end, whichever comes first, and skips empty references;
    // cameras beyond kCameras keep their distance.
    for (size_t i = 0; i < kCameras && i < Kameralar.size(); ++i)
        if (Kameralar[i]) Kameralar[i]->farClip = distance;
    for (size_t i = 0; i < kMirrors && i < Aynalar.size(); ++i)
        if (Aynalar[i]) Aynalar[i]->setActive(Ayna);
}

}  // namespace cb
