/*
 * Holds the routes as constant tables and hands out views of them. Each route has a stop array and
 * a group array, and its row in kRoutes ties the two to its signs and start pose through spans
 * that take their length from the arrays. Callers get either the whole table or one row by name;
 * both refer to the static data, so nothing is copied and a returned pointer stays good while the
 * program runs. Several routes repeat each other's stops as separate rows, so a stop that moves
 * may need the same edit in more than one table.
 */
#include "trip/route_data.h"

namespace cb {

namespace {

// The draws are half-open: {1, 5} yields 1 to 4 and {1, 3} yields 1 or 2. The last three rows use
// kNoPassengers, whose upper bound of 0 makes any() false. The finish must stay the final row, so
// a new stop goes in at its place in the drive, not at the end.
constexpr RouteStop kH105Stops[] = {
    {StopKind::boarding, -117.0f, 47.0f, -90.0f, {1, 5}},
    {StopKind::boarding, -181.0f, 330.0f, -90.0f, {1, 5}},
    {StopKind::boarding, -405.0f, 770.0f, -90.0f, {1, 5}},
    {StopKind::boarding, -544.0f, 1325.0f, -108.0f, {1, 5}},
    {StopKind::boarding, -1071.0f, 1235.0f, 135.0f, {1, 5}},
    {StopKind::boarding, -1281.0f, 1058.5f, 135.0f, {1, 5}},
    {StopKind::boarding, -2732.0f, 350.0f, 140.0f, {1, 5}},
    {StopKind::boarding, -4649.0f, -327.3f, 160.0f, {1, 5}},
    {StopKind::alighting, -4772.0f, -557.5f, 140.0f, {1, 3}},
    {StopKind::alighting, -5088.0f, -672.5f, 140.0f, {1, 3}},
    {StopKind::alighting, -5268.5f, -931.8f, 30.0f, {1, 3}},
    {StopKind::alighting, -4934.5f, -1262.5f, 40.0f, kNoPassengers},
    {StopKind::lastStop, -4761.0f, -1400.0f, 40.0f, kNoPassengers},
    {StopKind::finish, -4726.2f, -1995.0f, 0.0f, kNoPassengers},
};
// The span in the route's row carries the length, so the lists may differ in size, from two
// entries to the four of routes 201 and 106.
constexpr int kH105Groups[] = {0, 4, 7};

// The drive runs towards +x throughout, from -2469 to 948.7, so a row inserted out of order would
// make the route double back.
constexpr RouteStop kH145Stops[] = {
    {StopKind::boarding, -2469.0f, 252.8f, 0.0f, {1, 5}},
    {StopKind::boarding, -2231.0f, 252.8f, 0.0f, {1, 5}},
    {StopKind::boarding, -1838.1f, 249.6f, 10.0f, {1, 5}},
    {StopKind::boarding, -1362.0f, 165.5f, 10.0f, {1, 5}},
    {StopKind::boarding, -1047.0f, 113.5f, 0.0f, {1, 5}},
    {StopKind::boarding, -802.3f, 113.5f, 0.0f, {1, 5}},
    {StopKind::boarding, -498.0f, 113.5f, 0.0f, {1, 5}},
    {StopKind::alighting, -131.3f, -27.3f, 0.0f, {1, 5}},
    {StopKind::alighting, 204.0f, -27.4f, 0.0f, {1, 5}},
    {StopKind::alighting, 558.0f, -27.4f, 0.0f, {1, 5}},
    {StopKind::alighting, 812.1f, 0.5f, -10.0f, kNoPassengers},
    {StopKind::lastStop, 902.5f, -38.9f, 90.0f, kNoPassengers},
    {StopKind::finish, 948.7f, -56.3f, 0.0f, kNoPassengers},
};
constexpr int kH145Groups[] = {0, 1};

// Boarding and alighting are mixed here: two stops let passengers off before the sixth row boards
// again. Code that walks a route has to look at each row's kind and cannot take the first
// alighting stop as the end of boarding.
constexpr RouteStop kH201Stops[] = {
    {StopKind::boarding, 926.0f, -37.25f, -90.0f, {1, 5}},
    {StopKind::boarding, 805.5f, 21.5f, 170.0f, {1, 5}},
    {StopKind::boarding, 557.5f, -5.0f, 180.0f, {1, 5}},
    {StopKind::alighting, 208.25f, -5.0f, 180.0f, {1, 5}},
    {StopKind::alighting, 26.0f, 151.2f, -90.0f, {1, 5}},
    {StopKind::boarding, 70.0f, 525.0f, -90.0f, {1, 5}},
    {StopKind::boarding, 235.55f, 850.25f, 10.0f, {1, 5}},
    {StopKind::alighting, 583.32f, 788.0f, 10.0f, {1, 5}},
    {StopKind::alighting, 749.15f, 879.22f, -90.0f, {1, 5}},
    {StopKind::boarding, 749.15f, 1292.6f, -90.0f, {1, 5}},
    {StopKind::alighting, 777.5f, 1594.5f, -60.0f, {1, 5}},
    {StopKind::alighting, 1032.6f, 1868.6f, -45.0f, {1, 5}},
    {StopKind::alighting, 1163.0f, 2216.5f, -75.0f, kNoPassengers},
    {StopKind::lastStop, 1145.2f, 2647.8f, -95.0f, kNoPassengers},
    {StopKind::finish, 1065.0f, 2806.0f, 0.0f, kNoPassengers},
};
constexpr int kH201Groups[] = {0, 1, 2, 3};

// From the sixth row on, these ten rows equal the last ten of kH105Stops, from (-1071, 1235) to
// the finish at (-4726.2, -1995). A stop moved in one table has to move in the other, or the two
// routes no longer share it.
constexpr RouteStop kH106Stops[] = {
    {StopKind::boarding, 980.5f, 414.0f, -90.0f, {1, 5}},
    {StopKind::boarding, 1034.0f, 882.0f, -75.0f, {1, 5}},
    {StopKind::boarding, 1077.0f, 1047.0f, -75.0f, {1, 5}},
    {StopKind::boarding, 51.0f, 1313.5f, -180.0f, {1, 5}},
    {StopKind::boarding, -192.7f, 1314.0f, -180.0f, {1, 5}},
    {StopKind::boarding, -1071.0f, 1235.0f, 135.0f, {1, 5}},
    {StopKind::boarding, -1281.0f, 1058.5f, 135.0f, {1, 5}},
    {StopKind::boarding, -2732.0f, 350.0f, 140.0f, {1, 5}},
    {StopKind::boarding, -4649.0f, -327.3f, 160.0f, {1, 5}},
    {StopKind::alighting, -4772.0f, -557.5f, 140.0f, {1, 3}},
    {StopKind::alighting, -5088.0f, -672.5f, 140.0f, {1, 3}},
    {StopKind::alighting, -5268.5f, -931.8f, 30.0f, {1, 3}},
    {StopKind::alighting, -4934.5f, -1262.5f, 40.0f, kNoPassengers},
    {StopKind::lastStop, -4761.0f, -1400.0f, 40.0f, kNoPassengers},
    {StopKind::finish, -4726.2f, -1995.0f, 0.0f, kNoPassengers},
};
constexpr int kH106Groups[] = {1, 4, 7, 2};

// From the ninth row this follows route 145 to the same last stop and finish. Two rows differ
// slightly, (556.6, -27.7) against (558, -27.4) and z 0 against 0.5 at x 812.1, so the two tables
// cannot be matched by exact coordinates.
constexpr RouteStop kH135Stops[] = {
    {StopKind::boarding, -2620.5f, 91.8f, 70.0f, {1, 5}},
    {StopKind::boarding, -2517.5f, -190.8f, 70.0f, {1, 5}},
    {StopKind::boarding, -2387.0f, -549.0f, 70.0f, {1, 5}},
    {StopKind::boarding, -2071.5f, -423.5f, -55.0f, {1, 5}},
    {StopKind::alighting, -1789.5f, -143.0f, 80.0f, {1, 5}},
    {StopKind::boarding, -1512.0f, -279.0f, -10.0f, {1, 5}},
    {StopKind::boarding, -1220.0f, -143.5f, -30.0f, {1, 5}},
    {StopKind::alighting, -1013.0f, -48.0f, -10.0f, {1, 5}},
    {StopKind::boarding, -802.3f, 113.5f, 0.0f, {1, 5}},
    {StopKind::boarding, -498.0f, 113.5f, 0.0f, {1, 5}},
    {StopKind::alighting, -131.3f, -27.3f, 0.0f, {1, 5}},
    {StopKind::alighting, 204.0f, -27.4f, 0.0f, {1, 5}},
    {StopKind::alighting, 556.6f, -27.7f, 0.0f, {1, 5}},
    {StopKind::alighting, 812.1f, 0.0f, -10.0f, kNoPassengers},
    {StopKind::lastStop, 902.5f, -38.9f, 90.0f, kNoPassengers},
    {StopKind::finish, 948.7f, -56.3f, 0.0f, kNoPassengers},
};
constexpr int kH135Groups[] = {0, 1};

// Shares its start pose and first three stops with route 201 and parts from it at the fourth. Both
// -180 and 180 appear here and mean the same heading, so headings have to be compared as angles,
// not as numbers.
constexpr RouteStop kH153Stops[] = {
    {StopKind::boarding, 926.0f, -37.25f, -90.0f, {1, 5}},
    {StopKind::boarding, 805.5f, 21.5f, 170.0f, {1, 5}},
    {StopKind::boarding, 557.5f, -5.0f, 180.0f, {1, 5}},
    {StopKind::boarding, 411.2f, 218.0f, -115.0f, {1, 5}},
    {StopKind::boarding, 237.5f, 465.0f, -132.0f, {1, 5}},
    {StopKind::boarding, -498.5f, 516.2f, -180.0f, {1, 5}},
    {StopKind::alighting, -1159.0f, 516.5f, 180.0f, {1, 5}},
    {StopKind::alighting, -1342.0f, 516.5f, 180.0f, {1, 5}},
    {StopKind::alighting, -1629.0f, 516.5f, 180.0f, {1, 5}},
    {StopKind::alighting, -1826.7f, 365.2f, 120.0f, kNoPassengers},
    {StopKind::alighting, -2230.0f, 273.5f, 180.0f, kNoPassengers},
    {StopKind::lastStop, -2468.5f, 273.5f, 180.0f, kNoPassengers},
    {StopKind::finish, -2440.0f, 156.0f, 180.0f, kNoPassengers},
};
constexpr int kH153Groups[] = {0, 1};

// The draw is repeated for each passenger, so a range bounds the final count. At the third stop
// {3, 6} draws 3 to 5: a count of 2 is always below the draw, a count of 3 goes on only if the
// draw is 4 or 5, and a count of 5 ends it.
constexpr RouteStop kH252Stops[] = {
    {StopKind::boarding, -338.0f, 1049.2f, 90.0f, {1, 3}},
    {StopKind::boarding, -425.7f, 771.0f, 90.0f, {1, 3}},
    {StopKind::boarding, -58.0f, -27.5f, 0.0f, {3, 6}},
    {StopKind::boarding, 208.0f, -27.5f, 0.0f, {1, 4}},
    {StopKind::alighting, 556.5f, -27.5f, 0.0f, {1, 5}},
    {StopKind::boarding, 812.0f, 0.0f, -10.0f, {1, 5}},
    {StopKind::alighting, 1075.0f, 4.5f, 0.0f, {1, 5}},
    {StopKind::boarding, 1094.7f, 111.5f, 233.0f, {1, 3}},
    {StopKind::boarding, 1309.5f, 626.4f, 15.0f, {1, 3}},
    {StopKind::alighting, 2050.0f, 457.2f, -15.0f, {1, 3}},
    {StopKind::alighting, 2359.0f, 824.0f, -75.0f, {1, 3}},
    {StopKind::boarding, 2405.0f, 1072.7f, -95.0f, {1, 5}},
    {StopKind::alighting, 2263.0f, 1519.0f, -125.0f, kNoPassengers},
    {StopKind::alighting, 2044.2f, 1832.0f, -125.0f, kNoPassengers},
    {StopKind::alighting, 1818.5f, 2154.0f, -125.0f, kNoPassengers},
    {StopKind::alighting, 1563.7f, 2482.0f, -150.0f, kNoPassengers},
    {StopKind::lastStop, 1208.0f, 2687.5f, -150.0f, kNoPassengers},
    {StopKind::finish, 1067.5f, 2836.0f, 0.0f, kNoPassengers},
};
constexpr int kH252Groups[] = {0, 1, 2};

// The last seven rows stand where those of kH252Stops do, but the stop at (2044.2, 1832) has a
// draw here: {1, 2} can only give 1. It lies between two rows without passengers, so an empty stop
// does not mean the rest of the route is empty.
constexpr RouteStop kH254Stops[] = {
    {StopKind::boarding, 979.6f, 386.9f, -90.0f, {2, 6}},
    {StopKind::boarding, 905.25f, 213.0f, 90.0f, {1, 4}},
    {StopKind::boarding, 1075.3f, 4.5f, 0.0f, {1, 5}},
    {StopKind::boarding, 1323.6f, 4.5f, 0.0f, {2, 5}},
    {StopKind::boarding, 1508.7f, 259.0f, -90.0f, {1, 3}},
    {StopKind::alighting, 1551.2f, 936.7f, 10.0f, {1, 3}},
    {StopKind::alighting, 1872.6f, 885.3f, -5.0f, {1, 3}},
    {StopKind::alighting, 2114.9f, 906.9f, -5.0f, {1, 3}},
    {StopKind::alighting, 2114.9f, 906.9f, -5.0f, {1, 3}},
    {StopKind::boarding, 2405.0f, 1072.7f, -95.0f, {1, 5}},
    {StopKind::alighting, 2263.0f, 1519.0f, -125.0f, kNoPassengers},
    {StopKind::alighting, 2044.2f, 1832.0f, -125.0f, {1, 2}},
    {StopKind::alighting, 1818.5f, 2154.0f, -125.0f, kNoPassengers},
    {StopKind::alighting, 1563.7f, 2482.0f, -150.0f, kNoPassengers},
    {StopKind::lastStop, 1208.0f, 2687.5f, -150.0f, kNoPassengers},
    {StopKind::finish, 1067.5f, 2836.0f, 0.0f, kNoPassengers},
};
constexpr int kH254Groups[] = {1, 2, 3};

// Headings are not kept within -180 to 180: the 190 in the eighth and ninth rows is the same
// direction as -170.
constexpr RouteStop kH464Stops[] = {
    {StopKind::boarding, 2504.7f, 864.7f, 45.0f, {1, 3}},
    {StopKind::boarding, 2360.9f, 246.0f, 120.0f, {1, 3}},
    {StopKind::boarding, 1785.1f, 25.2f, 180.0f, {1, 4}},
    {StopKind::boarding, 1324.3f, 25.2f, 180.0f, {1, 4}},
    {StopKind::boarding, 1075.6f, 26.75f, 180.0f, {2, 4}},
    {StopKind::alighting, 805.4f, 21.7f, 170.0f, {2, 5}},
    {StopKind::boarding, 749.4f, 648.7f, -90.0f, {1, 3}},
    {StopKind::alighting, 588.4f, 810.8f, 190.0f, {1, 3}},
    {StopKind::boarding, 240.4f, 872.1f, 190.0f, {1, 2}},
    {StopKind::alighting, -80.7f, 1063.4f, -90.0f, kNoPassengers},
    {StopKind::lastStop, -158.9f, 1180.5f, 180.0f, kNoPassengers},
    {StopKind::finish, -385.7f, 1195.2f, 180.0f, kNoPassengers},
};
constexpr int kH464Groups[] = {0, 1, 2};

// Starts at the same ground point as route 252, and its first two stops lie within about half a
// metre of that route's. They are separate rows, so changing one table leaves the other as it was.
constexpr RouteStop kH452Stops[] = {
    {StopKind::boarding, -338.3f, 1048.8f, 90.0f, {1, 2}},
    {StopKind::boarding, -426.0f, 771.1f, 90.0f, {1, 2}},
    {StopKind::boarding, -131.7f, -27.6f, 0.0f, {3, 6}},
    {StopKind::boarding, 208.0f, -27.6f, 0.0f, {2, 3}},
    {StopKind::boarding, 556.6f, -27.6f, 0.0f, {1, 3}},
    {StopKind::boarding, 811.85f, 0.0f, -10.0f, {1, 3}},
    {StopKind::alighting, 1075.3f, 4.4f, 0.0f, {4, 6}},
    {StopKind::boarding, 1140.0f, -150.0f, 90.0f, {4, 6}},
    {StopKind::alighting, 1236.7f, -369.3f, 40.0f, {1, 3}},
    {StopKind::alighting, 1383.0f, -577.8f, 60.0f, kNoPassengers},
    {StopKind::alighting, 1487.8f, -724.0f, 100.0f, {1, 2}},
    {StopKind::alighting, 1432.9f, -919.3f, 110.0f, kNoPassengers},
    {StopKind::alighting, 1374.3f, -1080.0f, 110.0f, kNoPassengers},
    {StopKind::lastStop, 1199.6f, -1185.8f, 170.0f, kNoPassengers},
    {StopKind::finish, 1089.8f, -1236.2f, 170.0f, kNoPassengers},
};
constexpr int kH452Groups[] = {0, 1};

// The first stop has the largest draw of all the tables: {6, 8} gives 6 or 7 passengers, about 4
// metres from the start position.
constexpr RouteStop kH602Stops[] = {
    {StopKind::boarding, -128.5f, 50.0f, -90.0f, {6, 8}},
    {StopKind::boarding, -405.6f, 770.0f, -90.0f, {1, 2}},
    {StopKind::boarding, -617.5f, 1526.5f, -110.0f, {2, 4}},
    {StopKind::boarding, -702.1f, 1999.2f, -100.0f, {2, 4}},
    {StopKind::boarding, -702.1f, 1999.2f, -100.0f, {2, 3}},
    {StopKind::alighting, -804.7f, 3304.6f, 180.0f, {1, 2}},
    {StopKind::alighting, -1090.2f, 3497.0f, -100.0f, {1, 2}},
    {StopKind::alighting, -1208.0f, 3786.5f, -95.0f, kNoPassengers},
    {StopKind::alighting, -1055.3f, 3810.3f, 25.0f, kNoPassengers},
    {StopKind::alighting, -943.9f, 4056.5f, -100.0f, kNoPassengers},
    {StopKind::lastStop, -1348.7f, 4208.9f, 145.0f, kNoPassengers},
    {StopKind::finish, -1474.2f, 3817.9f, 0.0f, kNoPassengers},
};
constexpr int kH602Groups[] = {0, 6, 9};

// Rows stand in catalogueIndex order, 0 to 10, so a row's position and its index agree; keep both
// in step when adding a route. Each row must name its own group and stop arrays, since the spans
// accept any array of the right type and a mix-up would still compile.
const RouteData kRoutes[] = {
    {"h105", 0, "105 路线         ", "105", "路线: 105", {-167.0f, 1.32f, 32.0f}, 90.0f,
     kH105Groups, kH105Stops},
    {"h145", 1, "145 路线     ", "145", "路线: 145", {-2460.0f, 1.32f, 124.0f}, 0.0f,
     kH145Groups, kH145Stops},
    {"h201", 2, "201 路线          ", "201", "路线: 201", {952.5f, 1.32f, -86.0f}, 0.0f,
     kH201Groups, kH201Stops},
    {"h106", 3, "106 路线      ", "106", "路线: 106", {982.0f, 1.5f, 312.0f}, 0.0f,
     kH106Groups, kH106Stops},
    {"h135", 4, "135 路线          ", "135", "路线: 135", {-2460.0f, 1.32f, 124.0f}, 0.0f,
     kH135Groups, kH135Stops},
    {"h153", 5, "153 路线      ", "153", "路线: 153", {952.5f, 1.32f, -86.0f}, 0.0f,
     kH153Groups, kH153Stops},
    {"h252", 6, "252 路线          ", "252", "路线: 252", {-406.0f, 1.32f, 1175.0f}, 90.0f,
     kH252Groups, kH252Stops},
    {"h254", 7, "254 路线       ", "254", "路线: 254", {982.0f, 1.5f, 312.0f}, 0.0f,
     kH254Groups, kH254Stops},
    {"h464", 8, "464 路线                ", "464", "路线: 464", {2528.0f, 1.5f, 930.0f}, -45.0f,
     kH464Groups, kH464Stops},
    {"h452", 9, "452 路线          ", "452", "路线: 452", {-406.0f, 1.5f, 1175.0f}, 90.0f,
     kH452Groups, kH452Stops},
    {"h602", 10, "602 路线         ", "602", "路线: 602", {-131.3f, 1.7f, 47.0f}, 0.0f,
     kH602Groups, kH602Stops},
};

}  // namespace

// Drops the table height and puts the bus at y 0: route 105 starts at (-167, 0, 32), not at 1.32.
// The heading is not part of the result and has to be taken from the row.
Vec3 startOnRoad(const RouteData& route) { return {route.startPosition.x, 0, route.startPosition.z}; }

std::span<const RouteData> routeCatalogue() { return kRoutes; }

// Matches the whole name, case included: "h105" finds route 105, while "105" is only its sign text
// and gives null, as an empty name does.
const RouteData* findRoute(std::string_view name) {
    for (const RouteData& r : kRoutes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace cb
