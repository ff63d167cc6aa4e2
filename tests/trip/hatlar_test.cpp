// The route catalogue: every route operation lays out its stops, triggers,
// passengers and finish at the route rows, and sets up the bus; the passenger
// loop's counts follow the fresh-bound-per-test rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "trip/hatlar.h"
#include "trip/route_data.h"
#include "trip_test_scene.h"

namespace cb::test {
namespace {

// Runs the route operations against a freshly built scene and compares what they leave behind with
// their RouteData. The fixture's runRoute builds the scene, notes how many roots exist, calls the
// operation by name and hands the roots added since then to checkLayout, which consumes them in
// creation order. The tests then read the bus, signs, groups and drawings through the fixture's
// scene record, whose pointers are replaced on each runRoute call. The last test repeats seeded
// trips and compares the spread of passenger counts with the odds worked out for the draw loop.
struct CatalogueScene {
    Hatlar* hatlar = nullptr;
    GameObject* bus = nullptr;
    std::vector<GameObject*> groups, drawings;
};

// The bus starts at height 1 and yaw 33, while the route test expects height 0 and the route's own
// heading, so a bus the route fails to place is noticed.
CatalogueScene buildCatalogueScene(Scene& scene) {
    CatalogueScene s;
    s.bus = &scene.createObject("Bus");
    s.bus->setTag("Player");
    s.bus->setLocalPosition(Vec3(5, 1, 5));
    s.bus->setLocalEulerAngles(Vec3(0, 33, 0));
    Hatlar& h = s.bus->addComponent<Hatlar>();
    s.hatlar = &h;
    // Signs are children of the bus and so stay out of the scene's root list. One the route
    // forgets to write still reads "scene text".
    auto sign = [&scene, &s](const char* name) {
        Text& t = scene.createObject(name, s.bus).addComponent<Text>();
        t.text = "scene text";
        return &t;
    };
    h.OnTabela = sign("On");
    h.ArkaTabela = sign("Arka");
    h.YanTabela = sign("Yan");
    h.GpsTxt = sign("Gps");
    // Group i sits at index i of Rotalar, which is the number that route.groups lists. All start
    // inactive, so an active one was switched on by the route.
    for (int i = 0; i < 10; ++i) {
        GameObject& g = scene.createObject("Group" + std::to_string(i));
        g.setActive(false);
        s.groups.push_back(&g);
        h.Rotalar.push_back(&g);
    }
    // One drawing for each of the eleven routes, in catalogue order, since the index is compared
    // with catalogueIndex.
    for (int i = 0; i < 11; ++i) {
        GameObject& g = scene.createObject("Navi" + std::to_string(i));
        g.setActive(false);
        s.drawings.push_back(&g);
        h.NaviRenderer.push_back(&g);
    }
    // The tags matter more than the names here: isPassenger recognises the clones by tag alone.
    GameObject& f = scene.createTemplate("passengerF");
    f.setTag("FemaleYolcu");
    GameObject& m = scene.createTemplate("passengerM");
    m.setTag("MaleYolcu");
    fitBareTemplates(scene, h, f, m);
    return s;
}

// Takes the absolute value because a quaternion and its negative are the same rotation. The dot
// product is the cosine of half the angle between the two, so 0.99999 allows about half a degree.
// Any pitch or roll counts against the match as well.
bool sameYaw(const GameObject& g, float yaw) {
    return std::abs(glm::dot(g.rotation(), fromEuler(Vec3(0, yaw, 0)))) > 0.99999f;
}

const char* triggerName(StopKind kind) {
    switch (kind) {
        case StopKind::boarding: return "durakcollider";
        case StopKind::alighting: return "durakindir";
        case StopKind::lastStop: return "durakson";
        case StopKind::finish: return "finish";
    }
    // Reached only for a value outside the four kinds; the empty name then fails the comparison in
    // checkLayout.
    return "";
}

bool isPassenger(const GameObject& g) { return g.compareTag("FemaleYolcu") || g.compareTag("MaleYolcu"); }

// Walks the objects a route operation created, in creation order, checking each
// row's marker, trigger and passengers; returns the passenger count of every row.
std::vector<int> checkLayout(const std::vector<GameObject*>& roots, const RouteData& route) {
    std::vector<int> perRow;
    // Index of the next unread object. Each row takes its marker, its trigger and then its
    // passengers from here, so an extra or missing object shifts all later checks.
    size_t next = 0;
    for (size_t row = 0; row < route.stops.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const RouteStop& stop = route.stops[row];
        // The finish row has a trigger but no marker.
        if (stop.kind != StopKind::finish) {
            // Stops instead of reading past the end. perRow then stays shorter than the route,
            // which the size check after the loop reports.
            if (next >= roots.size()) break;
            const GameObject& marker = *roots[next++];
            EXPECT_EQ(marker.name(), "isaret");
            EXPECT_EQ(marker.position(), Vec3(stop.x, 0.5f, stop.z));
            EXPECT_TRUE(sameYaw(marker, stop.yaw));
        }
        if (next >= roots.size()) break;
        const GameObject& trigger = *roots[next++];
        EXPECT_EQ(trigger.name(), triggerName(stop.kind));
        EXPECT_EQ(trigger.tag(), stop.kind == StopKind::boarding    ? "Durak"
                                 : stop.kind == StopKind::alighting ? "Durakindir"
                                 : stop.kind == StopKind::lastStop  ? "Durakson"
                                                                    : "Untagged");
        // Only the finish trigger is raised, to height 1; the others lie at 0.
        EXPECT_EQ(trigger.position(), Vec3(stop.x, stop.kind == StopKind::finish ? 1.0f : 0.0f, stop.z));
        EXPECT_TRUE(sameYaw(trigger, stop.yaw));

        int passengers = 0;
        // The first object without a passenger tag ends the row's passengers; it is the marker or
        // trigger of the following row.
        for (; next < roots.size() && isPassenger(*roots[next]); ++next, ++passengers) {
            const GameObject& p = *roots[next];
            EXPECT_LE(std::abs(p.position().x - stop.x), 1.0f);
            EXPECT_LE(std::abs(p.position().z - stop.z), 1.0f);
            EXPECT_EQ(p.position().y, 0.0f);
            EXPECT_TRUE(sameYaw(p, stop.yaw));
        }
        // The range is half open: from 2 to 3 means exactly 2 passengers.
        if (stop.passengers.any()) {
            EXPECT_GE(passengers, stop.passengers.from);
            EXPECT_LT(passengers, stop.passengers.to);
        } else {
            EXPECT_EQ(passengers, 0);
        }
        perRow.push_back(passengers);
    }
    EXPECT_EQ(perRow.size(), route.stops.size());
    EXPECT_EQ(next, roots.size()) << "objects after the finish";
    return perRow;
}

class RouteCatalogue : public TripTest {
protected:
    // Loads a fresh catalogue scene, runs the route by its operation name and
    // returns the passenger count of every row.
    std::vector<int> runRoute(const RouteData& route) {
        // Drops the pointers into the previous scene before that scene is replaced.
        s = {};
        load([this](Scene& scene) { s = buildCatalogueScene(scene); });
        // The first frame runs before the roots are counted, so anything created in it is not
        // taken for the route's work.
        step();
        const size_t before = scene().roots().size();
        EXPECT_EQ(s.hatlar->call(route.name), CallResult::ok);
        return checkLayout({scene().roots().begin() + long(before), scene().roots().end()}, route);
    }
    CatalogueScene s;
};

TEST_F(RouteCatalogue, EveryRouteLaysOutItsRowsInOrderAndSetsUpTheBus) {
    for (const RouteData& route : routeCatalogue()) {
        SCOPED_TRACE(std::string(route.name));
        runRoute(route);
        EXPECT_EQ(s.hatlar->OnTabela->text, route.frontText);
        EXPECT_EQ(s.hatlar->ArkaTabela->text, route.number);
        EXPECT_EQ(s.hatlar->YanTabela->text, route.number);
        EXPECT_EQ(s.hatlar->GpsTxt->text, route.gpsText);
        // The start height in the data is ignored: h602 starts at (-131.3, 1.7, 47), and the bus
        // is expected at (-131.3, 0, 47).
        EXPECT_EQ(s.bus->localPosition(), Vec3(route.startPosition.x, 0, route.startPosition.z)) << "on the road";
        EXPECT_TRUE(sameYaw(*s.bus, route.startHeading));
        // Exactly one drawing may be on, so this also catches a second one switched on by mistake.
        for (int i = 0; i < 11; ++i) EXPECT_EQ(s.drawings[size_t(i)]->activeSelf(), i == route.catalogueIndex) << i;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(s.groups[size_t(i)]->activeSelf(),
                      std::find(route.groups.begin(), route.groups.end(), i) != route.groups.end())
                << i;
        // The cursor keeps the finish row.
        EXPECT_EQ(s.hatlar->xkonum, route.stops.back().x);
        EXPECT_EQ(s.hatlar->zkonum, route.stops.back().z);
        EXPECT_EQ(s.hatlar->ykonum, route.stops.back().yaw);
    }
}

// A few rows read straight from the route tables, to catch a slip in the data itself.
TEST(RouteData, SpotChecksAgainstTheTables) {
    // Stops the test on a wrong size, because the loop below indexes all eleven entries.
    ASSERT_EQ(routeCatalogue().size(), 11u);
    const std::string_view order[] = {"h105", "h145", "h201", "h106", "h135", "h153",
                                      "h252", "h254", "h464", "h452", "h602"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(routeCatalogue()[size_t(i)].name, order[i]);
    EXPECT_EQ(findRoute("h464")->frontText, "464 路线                ");
    EXPECT_EQ(findRoute("h464")->startHeading, -45.0f);
    EXPECT_EQ(findRoute("h602")->startPosition, Vec3(-131.3f, 1.7f, 47));
    EXPECT_EQ(findRoute("h153")->stops.back().yaw, 180.0f);
    EXPECT_EQ(findRoute("h452")->stops.back().yaw, 170.0f);
    const auto& h254 = findRoute("h254")->stops;
    EXPECT_EQ(h254[7].x, h254[8].x);
    EXPECT_EQ(h254[7].z, 906.9f);
    EXPECT_EQ(findRoute("h602")->stops[0].passengers.from, 6);
    EXPECT_EQ(findRoute("h602")->stops[0].passengers.to, 8);
    EXPECT_EQ(findRoute("h105")->stops[7].z, -327.3f);
    EXPECT_EQ(findRoute("h201")->stops[7].x, 583.32f);
    EXPECT_EQ(findRoute("nope"), nullptr);
}

// Passenger counts over many seeded trips: the loop's bound is redrawn on every
// test, so [1, 5) gives 1..4 with chances 8, 12, 9, 3 in 32, not uniformly.
TEST_F(RouteCatalogue, PassengerLoopCountsFollowTheRedrawnBound) {
    constexpr int kTrips = 150;
    std::map<int, int> fromOneToFive;  // h105 rows 1-8 draw [1, 5)
    std::map<int, int> h602first;      // [6, 8)
    for (int trip = 0; trip < kTrips; ++trip) {
        // A fixed seed for each trip makes the counts repeatable, so the tolerance below cannot
        // fail at random.
        engine.random().reseed(uint64_t(1000 + trip));
        const std::vector<int> h105 = runRoute(*findRoute("h105"));
        for (size_t row = 0; row < 8 && row < h105.size(); ++row) fromOneToFive[h105[row]]++;
        const std::vector<int> h452 = runRoute(*findRoute("h452"));
        ASSERT_EQ(h452.size(), 15u);
        EXPECT_EQ(h452[0], 1);  // [1, 2)
        EXPECT_EQ(h452[3], 2);  // [2, 3)
        h602first[runRoute(*findRoute("h602")).at(0)]++;
    }
    const double draws = kTrips * 8;
    // The loop adds a passenger while the count is below a fresh draw of 1 to 4. It stops at 1
    // with chance 1/4 = 8/32, at 2 with 3/4 * 2/4 = 12/32, at 3 with 3/4 * 2/4 * 3/4 = 9/32, and
    // reaches 4 with the remaining 3/32.
    const double odds[] = {8 / 32.0, 12 / 32.0, 9 / 32.0, 3 / 32.0};
    // Has to come before the loop below, whose operator[] would insert any missing count as a new
    // key.
    EXPECT_EQ(fromOneToFive.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        const double expected = draws * odds[n - 1];
        // Four times the square root of the expected count is a generous margin: of 1200 draws, 4
        // passengers are expected 112.5 times, give or take about 42.
        EXPECT_NEAR(fromOneToFive[n], expected, 4 * std::sqrt(expected)) << n << " passengers";
    }
    // The two counts adding up to the number of trips rules out any other value.
    EXPECT_EQ(h602first[6] + h602first[7], kTrips);
    EXPECT_GT(h602first[6], 0);
    EXPECT_GT(h602first[7], 0);
}

}  // namespace
}  // namespace cb::test
