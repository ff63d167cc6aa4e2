// The in-trip graphics settings panel: switches for anisotropic filtering,
// anti-aliasing and the mirrors, and a draw-distance slider. Nothing takes effect
// until apply, which sets the engine's quality levels, the far clip distance of
// seven cameras and the visibility of six mirror objects. Nothing is stored; the
// captions are localised by the trip setup (OyunKurulum).
#pragma once

#include "platform/core/component.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace cb {

class OyunAyarlari final : public Component {
    CB_COMPONENT(OyunAyarlari)
public:
    static constexpr float kMinDrawDistance = 250;  // metres
    static constexpr float kMaxDrawDistance = 500;  // metres
    static constexpr size_t kCameras = 7;
    static constexpr size_t kMirrors = 6;
    static constexpr int kAntiAliasingSamples = 2;

    Ref<Slider> cizimSlider;
    bool Aniso = false;
    bool AA = false;
    bool Ayna = true;
    RefList<Camera> Kameralar;
    RefList<GameObject> Aynalar;
    Ref<GameObject> Panel;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;

    void PanelAc();
    void Kapat();
    void Anisfunc();
    void AAfunc();
    void Aynafunc();
    void Uygula();
};

}  // namespace cb
