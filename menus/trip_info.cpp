#include "menus/trip_info.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bus/simple_car_controller.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "profile/profile_keys.h"
#include "trip/oyun_kurulum.h"

namespace cb {

namespace {

struct Words {
    const char* stop;
    const char* aboard;
    const char* pay;
    const char* penalties;
};

// Turkish, English, Russian, in the order of the game's own language tables.
constexpr std::array<Words, 3> kWords{{
    {"Durak", "Yolcu", "Kazanç", "Ceza"},
    {"Stop", "Aboard", "Pay", "Penalties"},
    {"Остановка", "Пассажиры", "Заработок", "Штрафы"},
}};

constexpr std::string_view kStopTags[] = {"Durak", "Durakindir", "Durakson"};

}  // namespace

void TripInfo::inspect(Inspector& in) {
    in("label", label);
    in("text", text);
    in("stopsReached", stopsReached);
}

void TripInfo::onStart() {
    PrefsStore& prefs = engine().prefs();
    const std::string code = prefs.hasKey(profile::kDilSec) ? prefs.getString(profile::kDilSec) : "";
    if (code == "tr") language_ = 0;
    if (code == "ru") language_ = 2;
}

// The route lays its stops out after the scene starts (a delayed call of 0 s),
// so the list is taken once they exist. Every stop trigger carries one of the
// three stop tags and is created in driving order; the components, unlike the
// tag look-up, keep that order across the three tags.
void TripInfo::collectStops() {
    if (!stops_.empty()) return;
    const GameObject* last = nullptr;
    for (Component* c : scene().components()) {
        GameObject& go = c->gameObject();
        if (&go == last || go.destroyed() || !go.activeInHierarchy()) continue;
        if (std::find(std::begin(kStopTags), std::end(kStopTags), go.tag()) == std::end(kStopTags)) continue;
        stops_.push_back(&go);
        last = &go;
    }
}

// Inside a stop trigger: the stop nearest the bus is the one it is at.
void TripInfo::noteStopReached() {
    const GameObject* bus = SimpleCarController::player.get();
    const auto* car = bus ? bus->getComponent<SimpleCarController>() : nullptr;
    if (!car || !car->durakta) return;
    float best = std::numeric_limits<float>::max();
    int at = -1;
    for (size_t i = 0; i < stops_.size(); ++i) {
        const GameObject* stop = stops_[i].get();
        if (!stop) continue;
        const Vec3 d = stop->position() - bus->position();
        if (const float d2 = glm::dot(d, d); d2 < best) {
            best = d2;
            at = int(i);
        }
    }
    stopsReached = std::max(stopsReached, at + 1);
}

void TripInfo::lateUpdate() {
    collectStops();
    noteStopReached();
    const Words& w = kWords[size_t(language_)];
    const GameObject* bus = SimpleCarController::player.get();
    const auto* car = bus ? bus->getComponent<SimpleCarController>() : nullptr;
    const OyunKurulum* trip = OyunKurulum::oyunscp.get();
    const int total = int(stops_.size());
    const int next = std::min(stopsReached + 1, total);
    const float pay = trip ? trip->TasinanYolcu : 0;
    const float penalties = trip ? trip->Isikihlal + trip->kaza + trip->hizasimi : 0;
    // The figures change a few times a trip: the words are put together only then.
    const Figures now{next, total, car ? car->binmisyolcu.size() : 0, pay, penalties};
    if (!shown_ || !(*shown_ == now)) {
        text = std::string(w.stop) + " " + std::to_string(next) + "/" + std::to_string(total) + "   " + w.aboard + " " +
               std::to_string(now.aboard) + "\n" + w.pay + " " + numberText(pay) + "   " + w.penalties + " " +
               numberText(penalties);
        shown_ = now;
    }
    if (Text* t = label.get()) t->text = text;
}

}  // namespace cb
