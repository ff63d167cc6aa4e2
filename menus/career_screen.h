// The career scene's one control: the career mode itself is not part of this
// game, so the screen says it is coming and offers the way back to the main menu.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class CareerScreen final : public Component {
    CB_COMPONENT(CareerScreen)
public:
    static constexpr const char* kComingSoon = "Coming soon";

    Ref<Button> back;

    void inspect(Inspector& in) override { in("back", back); }
    const OperationTable& operations() const override;
    void BackToMainMenu();
};

}  // namespace cb
