// The waypoint list's order (depth first, active only, path object left out) and
// what the debug overlay draws.
#include "traffic/rota_olusturucu.h"

#include <gtest/gtest.h>

#include "traffic_test_scene.h"

namespace cb::test {
namespace {

std::vector<std::string> names(const RefList<GameObject>& list) {
    std::vector<std::string> out;
    for (const Ref<GameObject>& r : list) out.push_back(r ? r->name() : "null");
    return out;
}

class RotaOlusturucuTest : public TrafficTest {};

TEST_F(RotaOlusturucuTest, ListsActiveSubtreeDepthFirstWithoutThePathItself) {
    RotaOlusturucu* path = nullptr;
    load([&](Scene& s) {
        GameObject& root = s.createObject("Path");
        path = &root.addComponent<RotaOlusturucu>();
        s.createObject("A", &root);
        GameObject& b = s.createObject("B", &root);
        s.createObject("B1", &b);
        GameObject& c = s.createObject("C", &root);
        s.createObject("C1", &c);  // under an inactive waypoint: left out with it
        c.setActive(false);
        s.createObject("D", &root);
        path->rebuildWaypoints();
    });
    EXPECT_EQ(names(path->theArray), (std::vector<std::string>{"Path", "A", "B", "B1", "D"}));
    EXPECT_EQ(names(path->rotaObjeleri), (std::vector<std::string>{"A", "B", "B1", "D"}));

    // A later rebuild follows the active flags of that moment.
    path->gameObject().findChild("A")->setActive(false);
    path->rebuildWaypoints();
    EXPECT_EQ(names(path->rotaObjeleri), (std::vector<std::string>{"B", "B1", "D"}));
}

TEST_F(RotaOlusturucuTest, OverlayDrawsOpenChainWithSpheresFromTheSecondWaypoint) {
    RotaOlusturucu* path = nullptr;
    const Vec3 a(0, 0, 0), b(10, 0, 0), c(10, 2, 10);
    load([&](Scene& s) {
        GameObject& root = s.createObject("Path");
        root.setPosition({100, 0, 0});
        path = &root.addComponent<RotaOlusturucu>();
        path->rotaRengi = {0, 1, 0, 1};
        for (Vec3 p : {a, b, c}) s.createObject("W", &root).setPosition(p);
    });
    const PathGizmo g = path->drawGizmos();
    EXPECT_EQ(g.color, (Color{0, 1, 0, 1}));
    ASSERT_EQ(g.segments.size(), 2u);
    EXPECT_EQ(g.segments[0], std::make_pair(a, b));
    EXPECT_EQ(g.segments[1], std::make_pair(b, c));
    EXPECT_EQ(g.spheres, (std::vector<Vec3>{b, c}));
    EXPECT_EQ(path->rotaObjeleri.size(), 3u);  // the overlay rebuilt the list first
}

}  // namespace
}  // namespace cb::test
