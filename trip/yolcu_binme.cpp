/*
 * Leads one waiting passenger into the bus and then reports it to the bus by its tag. While the
 * bus is at a stop, lateUpdate runs DuraktaKontrol, which turns the passenger to the current
 * walking point, starts its walk once it is near and the doors are open, and moves on to the next
 * point when that one is reached.
 */
#include "trip/yolcu_binme.h"

#include "bus/simple_car_controller.h"
#include "platform/core/animator.h"
#include "platform/core/scene.h"

namespace cb {

void YolcuBinme::inspect(Inspector& in) {
    in("hedefler", hedefler);
    in("hedefIndex", hedefIndex);
    in("otobusscp", otobusscp);
}

const OperationTable& YolcuBinme::operations() const {
    static const OperationTable table = OperationTable()
                                            .add("DuraktaKontrol", &YolcuBinme::DuraktaKontrol)
                                            .add("SilGitsin", &YolcuBinme::SilGitsin);
    return table;
}

void YolcuBinme::onStart() {
    GameObject* bus = SimpleCarController::player.get();
    hedefler.clear();
    // Without a bus the list is filled with nulls, and the guard in DuraktaKontrol then returns at
    // once.
    for (size_t i = 0; i < kWalkingPoints; ++i) hedefler.push_back(bus ? bus->child(i) : nullptr);
    otobusscp = bus ? bus->getComponent<SimpleCarController>() : nullptr;
}

void YolcuBinme::lateUpdate() {
    const SimpleCarController* bus = otobusscp.get();
    if (bus && bus->durakta) DuraktaKontrol();
}

float YolcuBinme::distanceToTarget() const {
    return glm::distance(gameObject().position(), hedefler[size_t(hedefIndex)]->position());
}

void YolcuBinme::DuraktaKontrol() {
    SimpleCarController* bus = otobusscp.get();
    if (!bus || hedefIndex < 0 || hedefIndex >= int(hedefler.size()) || !hedefler[size_t(hedefIndex)]) return;
    GameObject& self = gameObject();

    if (distanceToTarget() < kStartDistance && bus->durakta && bus->kapilar) {
        if (auto* walk = getComponent<Animator>()) walk->setTrigger("Yurume");
        // A passenger that does not get to the last point is still removed after kRemoveSeconds.
        SilGitsin();
    }
    self.lookAt(hedefler[size_t(hedefIndex)]->position());
    if (distanceToTarget() < kReachDistance) ++hedefIndex;

    // The index now equals the list size, so the guard above keeps a later call from seating the
    // same passenger twice.
    if (hedefIndex == kWalkingPoints) {
        scene().destroy(self);
        if (self.compareTag("FemaleYolcu"))
            bus->YolcuOturtf();
        else if (self.compareTag("MaleYolcu"))
            bus->YolcuOturtm();
    }
}

void YolcuBinme::SilGitsin() {
    // The earliest scheduled removal wins, so scheduling it again every frame
    // would change nothing; once is enough.
    if (removalScheduled_) return;
    removalScheduled_ = true;
    scene().destroy(gameObject(), kRemoveSeconds);
}

}  // namespace cb
