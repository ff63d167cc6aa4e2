/*
 * Looks up a route's side streets in a fixed table, built on the first call and shared afterwards;
 * a name without an entry yields an empty list, not an error.
 */
#include "world/city_side_streets.h"

#include <map>

namespace cb {

std::vector<SideStreetInput> sideStreetsOf(std::string_view route) {
    static const std::map<std::string_view, std::vector<SideStreetInput>> streets{
        {"h105", {{1}}},
        {"h135", {{1}}},
        {"h145", {{11}}},
        {"h153", {{4}, {6}, {12}}},
        {"h252", {{8}, {12}, {17}}},
        {"h254", {{2}}},
        {"h452", {{1}, {8}, {14}}},
        {"h464", {{5}, {7}, {8}}},
    };
    const auto it = streets.find(route);
    return it != streets.end() ? it->second : std::vector<SideStreetInput>{};
}

}  // namespace cb
