// The live bus at stops, red lights and collisions: tells waiting passengers it
// stands at a stop, seats those who walk in, lets passengers off at alighting
// stops and everybody off at the last stop, and counts red-light runs and
// accidents on the running trip, each shown briefly on the warning panel.
//
// Depends on the stop triggers' and red-light boxes' tags, the traffic cars' tag
// "Arac", the running trip's counters (trip_counters.h; none on the test ground:
// then nothing is counted) and the seated and alighting figure templates.
#include <string>

#include "bus/simple_car_controller.h"
#include "bus/trip_counters.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/core/scene.h"
#include "profile/label_text.h"
#include "profile/language.h"

namespace cb {

namespace {

constexpr float kWarningSeconds = 3.5f;  // game time each warning stays up
constexpr float kAlightDelaySeconds = 1;
constexpr float kAlightSpeed = 1;        // m/s: alighting needs the bus strictly slower
constexpr float kRedLightPenalty = 10;
constexpr float kAccidentPenalty = 25;
constexpr float kFare = 20;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

enum class Warning { redLight = 0, accident = 1, passengers = 2 };

bool isStop(const GameObject& other) {
    return other.compareTag("Durak") || other.compareTag("Durakindir") || other.compareTag("Durakson");
}

}  // namespace

void SimpleCarController::dilAyar() { profile::chooseLanguage(engine().prefs(), {tr, en, ru}, dil); }

void SimpleCarController::showWarning(int entry, const char* sign, float total, Color color) {
    if (UyariPanel) UyariPanel->setActive(true);
    if (Text* label = UyariText.get()) {
        label->color = color;
        // No table is chosen when the language key holds none of the three codes:
        // the warning then shows the number alone instead of failing.
        const std::string caption = tableEntry(dil, size_t(entry));
        label->text = caption + sign + numberText(total);
    }
    invoke("UyariKapat", kWarningSeconds);
}

void SimpleCarController::countPenalty(TripCounter counter, float amount, int entry) {
    if (TripCounters* trip = TripCounters::running()) showWarning(entry, " -", trip->raise(counter, amount), kRed);
}

void SimpleCarController::onTriggerEnter(Collider& other) {
    const GameObject& object = other.gameObject();
    if (object.compareTag("Kirmizi")) {
        countPenalty(TripCounter::redLights, kRedLightPenalty, int(Warning::redLight));
    } else if (object.compareTag("Durakindir") || object.compareTag("Durakson")) {
        inebilir = true;
    }
}

void SimpleCarController::onTriggerStay(Collider& other) {
    const GameObject& object = other.gameObject();
    if (!isStop(object)) return;
    durakta = true;
    if (object.compareTag("Durak")) return;
    if (inebilir && speed() < kAlightSpeed && kapilar) {
        invoke(object.compareTag("Durakson") ? "YolcuIndirSon" : "YolcuIndir", kAlightDelaySeconds);
        inebilir = false;
    }
}

void SimpleCarController::onTriggerExit(Collider& other) {
    if (isStop(other.gameObject())) durakta = false;
}

void SimpleCarController::onCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("Arac"))
        countPenalty(TripCounter::accidents, kAccidentPenalty, int(Warning::accident));
}

void SimpleCarController::YolcuOturtf() { seat(oturanyolcuf); }

void SimpleCarController::YolcuOturtm() { seat(oturanyolcum); }

void SimpleCarController::seat(const Ref<GameObject>& figure) {
    const size_t k = binmisyolcu.size();
    if (k >= koltuklar.size() || !figure) return;
    GameObject* anchor = koltuklar[k].get();
    if (!anchor) return;
    binmisyolcu.push_back(&scene().instantiate(*figure, anchor->position(), anchor->rotation(), anchor->parent()));
}

void SimpleCarController::YolcuIndir() {
    const int aboard = int(binmisyolcu.size());
    alight(engine().random().range(1, aboard / 2));
}

void SimpleCarController::YolcuIndirSon() { alight(int(binmisyolcu.size())); }

void SimpleCarController::alight(int count) {
    inecekyolcusayisi = count;
    Random& random = engine().random();
    for (int i = 0; i < inecekyolcusayisi && !binmisyolcu.empty(); ++i) {
        if (GameObject* last = binmisyolcu.back().get()) scene().destroy(*last);
        binmisyolcu.pop_back();
        const int r = random.range(0, 2);
        const float dx = random.range(-1.0f, 1.0f);
        const float dz = random.range(-1.0f, 1.0f);
        GameObject* spot = inmehedef.get();
        const size_t templateIndex = size_t(r);
        if (spot && templateIndex < inenyolcular.size() && inenyolcular[templateIndex]) {
            const Vec3 at = spot->position();
            scene().instantiate(*inenyolcular[templateIndex], Vec3(at.x + dx, 0, at.z + dz), spot->rotation());
        }
        if (TripCounters* trip = TripCounters::running())
            showWarning(int(Warning::passengers), " +", trip->raise(TripCounter::fares, kFare), kBlue);
    }
}

void SimpleCarController::UyariKapat() {
    if (UyariPanel) UyariPanel->setActive(false);
}

}  // namespace cb
