// `citybus --check-world [--map FILE.png]`: verifies the generated city against
// the route data and prints a summary; optionally writes a top-down map image.
//
// For every route: the start stands on the road, the route's lane runs on the
// road without gaps (wide enough for a bus, and in corners for the articulated
// bus's rear wheels), enters each stop trigger in route order and ends inside
// the finish volume on a paved area of at least 30 x 30 m.
// No building or kerb reaches into a lane a bus drives, nor does any solid
// static collider of the built driving scene, nor does any that stands above the
// kerbs into the ground a bus's body sweeps there; every traffic loop is closed
// and runs on the road. No traffic loop drives against the lane of a bus whose
// trip switches it on, nor against another loop, within a car's reach; none
// turns round near a stop trigger, in a junction or across a bus lane, and none
// crosses a bus lane by a stop or places cars on one (but where its cars join it
// from the side); no solid collider of the built scene stands within a placed
// car's sensor reach of a spawner. No bus lane passes two red-light boxes closer
// than a bus and some room.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cb {

struct CityLayout;
struct Options;
class Scene;

struct WorldCheckReport {
    int routes = 0;
    int stops = 0;
    int lanePoints = 0;
    int buildings = 0;
    int kerbColliders = 0;
    int sceneColliders = 0;  // solid static colliders of the built driving scene
    int sweptColliders = 0;  // those of them standing above the bus's underside
    int trafficLoops = 0;
    int spawners = 0;
    int junctions = 0;
    int lightGroups = 0;
    std::vector<std::string> failures;  // one sentence each
    bool passed() const { return failures.empty(); }
};

WorldCheckReport checkWorld(const CityLayout& city);
// The solid static colliders of `scene` (those on no rigid body, triggers left
// out) that reach into a bus lane of `city` or within a traffic car's sensor
// reach of one of its spawners, as failures; returns how many were checked.
int checkSceneColliders(Scene& scene, const CityLayout& city, std::vector<std::string>& failures);
// The solid static colliders of `scene` that stand above a bus's underside
// (furniture, signal poles, buildings) and overlap the ground some garage bus's
// body sweeps on a bus lane of `city`, as failures; returns how many were checked.
int checkSweptBodies(Scene& scene, const CityLayout& city, std::vector<std::string>& failures);
// Runs the command: 0 when every check passes, 1 otherwise (or when the map
// cannot be written).
int runCheckWorld(const Options& options, std::ostream& out);

}  // namespace cb
