/*
 * Lays out a whole trip from one row of the route table. Each route operation looks up its row by
 * name and hands it to runRoute, which sets the signs, moves the bus, switches on scene objects
 * and then walks the stops. The fields xkonum, zkonum and ykonum carry the current stop to the
 * placement operations, which take no arguments and so depend on being called after the cursor is
 * set.
 */
#include "trip/hatlar.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "trip/route_data.h"

namespace cb {

namespace {

constexpr float kMarkerHeight = 0.5f;  // metres: the sign stands on the pavement
constexpr float kFinishHeight = 1.0f;  // metres

// Skips an index outside the list or an unset entry, so the rest of the route is still laid out.
// It only switches on: running a second route would leave the first one's groups active.
void activate(const RefList<GameObject>& list, int index) {
    if (index >= 0 && index < int(list.size()) && list[size_t(index)]) list[size_t(index)]->setActive(true);
}

}  // namespace

void Hatlar::inspect(Inspector& in) {
    in("Rotalar", Rotalar);
    in("OnTabela", OnTabela);
    in("ArkaTabela", ArkaTabela);
    in("YanTabela", YanTabela);
    in("GpsTxt", GpsTxt);
    in("DurakYolcu", DurakYolcu);
    in("NaviRenderer", NaviRenderer);
    in("isaret", isaret);
    in("durakcollider", durakcollider);
    in("durakindir", durakindir);
    in("durakson", durakson);
    in("finish", finish);
    in("xkonum", xkonum);
    in("zkonum", zkonum);
    in("ykonum", ykonum);
}

const OperationTable& Hatlar::operations() const {
    // The route strings are also the names OyunKurulum invokes from the stored choice. A new route
    // needs a method, an entry here and a row that findRoute returns for the same name.
    static const OperationTable table = OperationTable()
                                            .add("h105", &Hatlar::h105)
                                            .add("h106", &Hatlar::h106)
                                            .add("h135", &Hatlar::h135)
                                            .add("h145", &Hatlar::h145)
                                            .add("h153", &Hatlar::h153)
                                            .add("h201", &Hatlar::h201)
                                            .add("h252", &Hatlar::h252)
                                            .add("h254", &Hatlar::h254)
                                            .add("h452", &Hatlar::h452)
                                            .add("h464", &Hatlar::h464)
                                            .add("h602", &Hatlar::h602)
                                            .add("IsaretKoyYolcuAl", &Hatlar::IsaretKoyYolcuAl)
                                            .add("IsaretKoyYolcuIndir", &Hatlar::IsaretKoyYolcuIndir)
                                            .add("IsaretKoySonDurak", &Hatlar::IsaretKoySonDurak)
                                            .add("BitisKoy", &Hatlar::BitisKoy)
                                            .add("Olusturucu", &Hatlar::Olusturucu);
    return table;
}

void Hatlar::h105() { runRoute("h105"); }
void Hatlar::h106() { runRoute("h106"); }
void Hatlar::h135() { runRoute("h135"); }
void Hatlar::h145() { runRoute("h145"); }
void Hatlar::h153() { runRoute("h153"); }
void Hatlar::h201() { runRoute("h201"); }
void Hatlar::h252() { runRoute("h252"); }
void Hatlar::h254() { runRoute("h254"); }
void Hatlar::h452() { runRoute("h452"); }
void Hatlar::h464() { runRoute("h464"); }
void Hatlar::h602() { runRoute("h602"); }

void Hatlar::runRoute(std::string_view name) {
    // An unknown name changes nothing, neither the signs nor the bus.
    if (const RouteData* route = findRoute(name)) runRoute(*route);
}

void Hatlar::runRoute(const RouteData& route) {
    if (OnTabela) OnTabela->text = route.frontText;
    if (ArkaTabela) ArkaTabela->text = route.number;
    if (YanTabela) YanTabela->text = route.number;
    if (GpsTxt) GpsTxt->text = route.gpsText;

    GameObject& bus = gameObject();
    bus.setLocalPosition(startOnRoad(route));
    // The row gives the heading alone; pitch and roll are set to 0.
    bus.setLocalEulerAngles(Vec3(0, route.startHeading, 0));

    activate(NaviRenderer, route.catalogueIndex);
    for (int group : route.groups) activate(Rotalar, group);

    for (const RouteStop& stop : route.stops) {
        // Must come before the switch, since the placement methods read the stop from these
        // fields.
        ykonum = stop.yaw;
        xkonum = stop.x;
        zkonum = stop.z;
        switch (stop.kind) {
            case StopKind::boarding: IsaretKoyYolcuAl(); break;
            case StopKind::alighting: IsaretKoyYolcuIndir(); break;
            case StopKind::lastStop: IsaretKoySonDurak(); break;
            case StopKind::finish: BitisKoy(); break;
        }
        // Passengers are scattered around the cursor, so they are made before the loop moves on to
        // the next stop.
        if (stop.passengers.any()) passengerLoop(stop.passengers.from, stop.passengers.to);
    }
}

// The bound is drawn afresh for every test, so [1, 5) does not give a uniform count.
void Hatlar::passengerLoop(int from, int to) {
    Random& random = engine().random();
    // For from 1 and to 5 the draws are 1 to 4. The first test passes for certain, the second on
    // 2, 3 or 4, the third on 3 or 4, the fourth on 4 alone, and the fifth cannot pass. With even
    // draws a full group of 4 comes in 0.75 x 0.5 x 0.25, about 9 percent of runs.
    for (int count = 0; count < random.range(from, to); ++count) Olusturucu();
}

// Copies the template, turned to the cursor's heading; an unset template is skipped.
void Hatlar::place(const Ref<GameObject>& original, Vec3 position) {
    if (original) scene().instantiate(*original, position, fromEuler(Vec3(0, ykonum, 0)));
}

void Hatlar::IsaretKoyYolcuAl() {
    place(isaret, Vec3(xkonum, kMarkerHeight, zkonum));
    place(durakcollider, Vec3(xkonum, 0, zkonum));
}

void Hatlar::IsaretKoyYolcuIndir() {
    place(isaret, Vec3(xkonum, kMarkerHeight, zkonum));
    place(durakindir, Vec3(xkonum, 0, zkonum));
}

void Hatlar::IsaretKoySonDurak() {
    place(isaret, Vec3(xkonum, kMarkerHeight, zkonum));
    place(durakson, Vec3(xkonum, 0, zkonum));
}

void Hatlar::BitisKoy() { place(finish, Vec3(xkonum, kFinishHeight, zkonum)); }

void Hatlar::Olusturucu() {
    Random& random = engine().random();
    const int index = random.range(0, 2);
    const float dx = random.range(-1.0f, 1.0f);
    const float dz = random.range(-1.0f, 1.0f);
    // A draw of 1 with a single template listed places nobody. The offsets are drawn before this
    // check, so a short list does not shift later random numbers.
    if (index < int(DurakYolcu.size())) place(DurakYolcu[size_t(index)], Vec3(xkonum + dx, 0, zkonum + dz));
}

}  // namespace cb
