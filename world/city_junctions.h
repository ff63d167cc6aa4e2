// The signalised junctions: where the roads of different routes cross (merges at
// a shallow angle are not crossings), crossings close together form one junction;
// one with three approaches or more gets two light groups, one per pair of
// opposite approaches, with a red-light box on each approach (moved back until it
// clears the stop bays) and a pole beside it.
#pragma once

#include "world/city_layout.h"
#include "world/city_scenery.h"

namespace cb {

// Places the junctions and light groups of `city`, whose roads are built.
void placeJunctions(CityLayout& city, const StopBays& bays);

}  // namespace cb
