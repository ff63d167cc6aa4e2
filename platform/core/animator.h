// Animation controllers: a component that reacts to named triggers. Each animated
// thing (door leaf, wiper, walking passenger) is a subclass that knows its states
// and moves its own transform in update(); unknown triggers do nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace cb {

class Animator : public Component {
public:
    void setTrigger(std::string_view trigger) {
        triggers.emplace_back(trigger);
        onTrigger(trigger);
    }
    // Every trigger fired so far, in order (automation and tests read it).
    std::vector<std::string> triggers;

    void inspect(Inspector& in) override { in("triggers", triggers); }

protected:
    virtual void onTrigger(std::string_view trigger) = 0;
};

}  // namespace cb
