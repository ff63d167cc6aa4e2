// A waiting passenger. While the live bus is inside any stop trigger, every
// waiting passenger turns each frame towards the bus's current walking point;
// one within 8 m of it, with the doors open, starts its walk animation ("Yurume")
// and is removed 15 s later at the latest. Steered through the bus's three walking
// points, it disappears at the third and the bus seats a figure of its sex.
//
// No code here moves the passenger: the walk animation carries it forward along
// its facing (trip/yolcu_animator.h). Depends on the live bus (SimpleCarController).
#pragma once

#include "platform/core/component.h"

namespace cb {

class SimpleCarController;

class YolcuBinme final : public Component {
    CB_COMPONENT(YolcuBinme)
public:
    static constexpr float kStartDistance = 8;     // metres from the walking point
    static constexpr float kReachDistance = 0.25f; // metres: a walking point counts as reached
    static constexpr float kRemoveSeconds = 15;    // game time after the walk starts
    static constexpr int kWalkingPoints = 3;

    RefList<GameObject> hedefler;  // the bus's walking points: its children 0, 1, 2
    int hedefIndex = 0;
    Ref<SimpleCarController> otobusscp;

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;
    void onStart() override;
    void lateUpdate() override;

    void DuraktaKontrol();
    void SilGitsin();

private:
    float distanceToTarget() const;
    bool removalScheduled_ = false;
};

}  // namespace cb
