// The generated city kept in a file between runs: generating it takes longer
// than the rest of a trip's start. The file holds all of it, the road network
// included (building that alone is a good part of a start), under a key made of the
// generator's inputs (the routes, their scene groups) and the program's build id,
// so new city content or a new build never reads an old city. A file made for
// other inputs, cut short or damaged is ignored and written afresh.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/city_layout.h"

namespace cb {

// The key of the city generated from these inputs by the build `buildId`.
uint64_t cityInputsKey(std::span<const RouteInput> routes, std::span<const std::vector<int>> routeGroups,
                       const std::string& buildId);

// A hash of the whole layout, the road network included: equal layouts, equal hashes.
uint64_t cityLayoutHash(const CityLayout& city);

// Reads the city for `key` from `file` into `city`; false, `city` untouched, when
// the file is missing, made for another key or damaged.
bool readCachedCity(const std::string& file, uint64_t key, CityLayout& city);

// The city of `routes`, read from `file` when it holds the city for `key`, else
// generated and written there for the next run. A file that cannot be written
// costs only that: the next run generates again.
CityLayout loadOrGenerateCity(const std::string& file, uint64_t key, std::span<const RouteInput> routes,
                              std::span<const std::vector<int>> routeGroups);

// Where cityLayout() keeps the city of the eleven routes between runs (the data
// folder's); set before its first call. Empty, as in tests: nowhere.
void setCityLayoutCacheFile(std::string file);
const std::string& cityLayoutCacheFile();

}  // namespace cb
