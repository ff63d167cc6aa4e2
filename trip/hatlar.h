// The route catalogue on each bus: one operation per route ("h105" ... "h602")
// that writes the route number on the bus's signs, moves the bus to the route's
// start, switches on the route's map drawing and scene groups, and lays out the
// route's stops in driving order (marker, tagged stop trigger, waiting passengers)
// and the finish marker. The route rows come from trip/route_data.h; the objects
// are copies of templates built in world/trip_templates.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace cb {

struct RouteData;

class Hatlar final : public Component {
    CB_COMPONENT(Hatlar)
public:
    RefList<GameObject> Rotalar;     // scene groups the routes switch on (at least 10)
    Ref<Text> OnTabela;              // front destination sign
    Ref<Text> ArkaTabela;            // back destination sign
    Ref<Text> YanTabela;             // side destination sign
    Ref<Text> GpsTxt;                // GPS line on the screen
    RefList<GameObject> DurakYolcu;  // waiting-passenger templates (2)
    RefList<GameObject> NaviRenderer;  // one map drawing per route (11), inactive
    Ref<GameObject> isaret;          // stop marker template
    Ref<GameObject> durakcollider;   // boarding-stop trigger template, "Durak"
    Ref<GameObject> durakindir;      // alighting-stop trigger template, "Durakindir"
    Ref<GameObject> durakson;        // last-stop trigger template, "Durakson"
    Ref<GameObject> finish;          // finish marker template with bitis
    float xkonum = 0;  // placement cursor: world x of the current stop, metres
    float zkonum = 0;  // placement cursor: world z of the current stop, metres
    float ykonum = 0;  // placement cursor: heading of the current stop, degrees

    void inspect(Inspector& in) override;
    const OperationTable& operations() const override;

    void h105();
    void h106();
    void h135();
    void h145();
    void h153();
    void h201();
    void h252();
    void h254();
    void h452();
    void h464();
    void h602();

    void IsaretKoyYolcuAl();
    void IsaretKoyYolcuIndir();
    void IsaretKoySonDurak();
    void BitisKoy();
    void Olusturucu();

private:
    void runRoute(const RouteData& route);
    void runRoute(std::string_view name);
    void place(const Ref<GameObject>& original, Vec3 position);
    void passengerLoop(int from, int to);
};

}  // namespace cb
