// The small trip panel of the driving scene: the next stop's number of the
// route's stops ("Stop 3/14"), the passengers aboard, and the trip's running pay
// and penalties, refreshed after every frame into `text` (and the label, when
// one is set). It only reads the live bus and the trip counters; it changes none
// of the game's own labels or warnings. Words come in the player's language
// (the stored language code, English when there is none).
#pragma once

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

class TripInfo final : public Component {
    CB_COMPONENT(TripInfo)
public:
    Ref<Text> label;
    std::string text;
    int stopsReached = 0;  // stops of the route the bus has been inside, in driving order

    void inspect(Inspector& in) override;
    void onStart() override;
    void lateUpdate() override;

private:
    void collectStops();
    void noteStopReached();

    struct Figures {
        int next, total;
        size_t aboard;
        float pay, penalties;
        bool operator==(const Figures&) const = default;
    };

    RefList<GameObject> stops_;  // the route's stop triggers in driving order
    std::optional<Figures> shown_;  // what `text` says
    int language_ = 1;           // index into the word tables: tr, en, ru
};

}  // namespace cb
