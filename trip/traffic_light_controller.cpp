/*
 * Drives one signal group as a ring of toggles joined by delayed calls by name: KirmiziIsik
 * schedules SariIsik, that YesilIsik, that SariIsik2, and that KirmiziIsik again, 28 seconds a
 * round. Switching a phase on calls the toggle of the phase before it, which flips to off, darkens
 * its lamps and schedules nothing. This holds only while the flags match the lit phase, so sari
 * has to be true at the start, whichever phase z picks.
 */
#include "trip/traffic_light_controller.h"

namespace cb {

namespace {

void setLamps(const RefList<MeshRenderer>& lamps, const Ref<Material>& material) {
    for (const Ref<MeshRenderer>& lamp : lamps)
        if (lamp) lamp->material = material;
}

void setBoxes(const RefList<GameObject>& boxes, bool active) {
    for (const Ref<GameObject>& box : boxes)
        if (box) box->setActive(active);
}

}  // namespace

void TrafficLightController::inspect(Inspector& in) {
    in("allredlights", allredlights);
    in("allyellowlights", allyellowlights);
    in("allgreenlights", allgreenlights);
    in("kirmizibox", kirmizibox);
    in("redlightOn", redlightOn);
    in("yellowlightOn", yellowlightOn);
    in("greenlightOn", greenlightOn);
    in("redlightOff", redlightOff);
    in("yellowlightOff", yellowlightOff);
    in("greenlightOff", greenlightOff);
    in("kirmizi", kirmizi);
    in("sari", sari);
    in("yesil", yesil);
    in("z", z);
}

const OperationTable& TrafficLightController::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("KirmiziIsik", &TrafficLightController::KirmiziIsik)
                                            .add("SariIsik", &TrafficLightController::SariIsik)
                                            .add("YesilIsik", &TrafficLightController::YesilIsik)
                                            .add("SariIsik2", &TrafficLightController::SariIsik2);
    return table;
}

void TrafficLightController::onStart() {
    if (z) KirmiziIsik();
    // Read again on purpose: the first operation's nested calls may have run.
    if (!z) YesilIsik();
}

// Each operation below re-reads its flag after the nested call on purpose: the
// nested call of another phase may flip it back in odd start states.
void TrafficLightController::KirmiziIsik() {
    kirmizi = !kirmizi;
    if (kirmizi) {
        setLamps(allredlights, redlightOn);
        // With yellow lit, this turns sari to false; were it false already, the call would light
        // yellow and start another chain.
        SariIsik2();
        invoke("SariIsik", kRedSeconds);
        setBoxes(kirmizibox, true);
    }
    if (!kirmizi) setLamps(allredlights, redlightOff);
}

void TrafficLightController::SariIsik() {
    sari = !sari;
    if (sari) {
        setLamps(allyellowlights, yellowlightOn);
        KirmiziIsik();
        invoke("YesilIsik", kYellowSeconds);
        setBoxes(kirmizibox, false);
    }
    if (!sari) setLamps(allyellowlights, yellowlightOff);
}

void TrafficLightController::YesilIsik() {
    yesil = !yesil;
    if (yesil) {
        setLamps(allgreenlights, greenlightOn);
        SariIsik();
        invoke("SariIsik2", kGreenSeconds);
    }
    if (!yesil) setLamps(allgreenlights, greenlightOff);
}

void TrafficLightController::SariIsik2() {
    // The yellow after green: same lamps and flag as SariIsik, but it darkens green and leads to
    // red. Two operations are needed because the sari flag does not tell which way the cycle is
    // going.
    sari = !sari;
    if (sari) {
        setLamps(allyellowlights, yellowlightOn);
        YesilIsik();
        invoke("KirmiziIsik", kYellowSeconds);
    }
    if (!sari) setLamps(allyellowlights, yellowlightOff);
}

}  // namespace cb
