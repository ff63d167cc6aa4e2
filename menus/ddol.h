// The bootstrap scene's component: starts the advertising SDK and goes straight
// on to the main menu, without waiting for the start to complete.
#pragma once

#include "platform/core/component.h"

namespace cb {

class DDOL final : public Component {
    CB_COMPONENT(DDOL)
public:
    void onLoad() override;
};

}  // namespace cb
