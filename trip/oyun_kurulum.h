// The trip setup of the driving scene: turns the stored choices into a running
// trip, holds the trip counters, and owns the exit panel.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cb {

class Hatlar;

class OyunKurulum final : public Component {
    CB_COMPONENT(OyunKurulum)
public:
    // The trip instance: the one OyunKurulum of the loaded driving scene.
    static Ref<OyunKurulum> oyunscp;

    RefList<GameObject> Otobusler;  // bus objects by bus index, all inactive in the scene
    RefList<GameObject> Yagmurlar;  // rain objects (at least five)
    Ref<GameObject> cikispanel;     // exit panel, inactive in the scene
    Ref<Light> DirectLight;
    RefList<Text> menutxt;          // ten localised labels
    Ref<Hatlar> hatscp;
    // Trip counters, cash units.
    float TasinanYolcu = 0;
    float Isikihlal = 0;
    float hizasimi = 0;
    float kaza = 0;
    Ref<Material> Gunes;
    Ref<Material> YagmurMat;
    Ref<Material> GeceMat;
    Ref<Material> StreetLightMat;
    Ref<Material> StreetLightMat2;
    Ref<Material> CarLightMat;
    std::string gecisReklamId;
    std::vector<std::string> tr, en, ru;
    std::vector<std::string> dil;

    OyunKurulum();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onLoad() override;
    void onStart() override;
    void update() override;

    void AnamenuyeDon();
    void CikisYap();
    void Vazgec();
    void dilAyarla();
    void GecisReklamYukle();
    void GecisReklamOynat();
};

}  // namespace cb
