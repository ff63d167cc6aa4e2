// The trip setup of the driving scene: turns the stored choices into a running
// trip, holds the trip counters (which the bus raises through TripCounters), and
// owns the exit panel.
//
// On load it publishes itself as the trip instance and switches on the chosen
// bus; on start it schedules the chosen route on that bus's catalogue (Hatlar),
// applies rain and night to the sky, sun and the shared lamp materials, deletes
// the four choice keys, requests an interstitial and localises its ten labels
// (the exit panel's four and the settings panel's six).
#pragma once

#include <string>
#include <vector>

#include "bus/trip_counters.h"
#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace cb {

class Hatlar;

class OyunKurulum final : public Component, public TripCounters {
    CB_COMPONENT(OyunKurulum)
public:
    // The trip instance: the one OyunKurulum of the loaded driving scene.
    static Ref<OyunKurulum> oyunscp;

    static constexpr int kRainObjects = 5;  // rain switches on entries 0..4, whatever the length
    static constexpr float kRainSunIntensity = 0.2f;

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
    AdSlot<Advert> _gecisReklam;
    std::string gecisReklamId;
    std::vector<std::string> tr, en, ru;
    std::vector<std::string> dil;

    OyunKurulum();

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onLoad() override;
    void onStart() override;
    void update() override;
    float raise(TripCounter counter, float amount) override;

    void AnamenuyeDon();
    void CikisYap();
    void Vazgec();
    void dilAyarla();
    void GecisReklamYukle();
    void GecisReklamOynat();

private:
    void applyRain();
    void applyNight();
    void writeLampColours(bool night);
    void setTimeScale(float scale);
};

}  // namespace cb
