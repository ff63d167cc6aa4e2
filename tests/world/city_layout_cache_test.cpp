// The city kept between runs: what is read back is the city generation gives,
// and a file that is damaged, cut short or made for other inputs is never
// believed but replaced by a good one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "trip/route_data.h"
#include "world/city_layout_cache.h"
#include "world/city_routes.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Each test works on a cache file in a temporary folder of its own, while the route inputs, their
// groups and one freshly generated city are made once for the suite and only read after that. A
// city counts as right when its cityLayoutHash equals that of the fresh one. loadOrGenerate and
// read share the key for "build-a", so what the first writes the second accepts, and a test can
// spoil the file between the two calls to see it refused and replaced.
class CityLayoutCache : public testing::Test {
protected:
    static void SetUpTestSuite() {
        routes_ = new std::vector<RouteInput>(cityRouteInputs());
        groups_ = new std::vector<std::vector<int>>();
        // One list per route, in catalogue order; the same lists go into both the generation and
        // the key.
        for (const RouteData& r : routeCatalogue()) groups_->emplace_back(r.groups.begin(), r.groups.end());
        fresh_ = new CityLayout(generateCity(*routes_, *groups_));
        freshHash_ = cityLayoutHash(*fresh_);
    }
    static void TearDownTestSuite() {
        delete routes_;
        delete groups_;
        delete fresh_;
    }
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's in place, so the pattern has to
        // be a writable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "citybus-city-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        // Only the name is set here. The file does not exist until a test writes it, so the first
        // loadOrGenerate has to generate.
        file_ = folder_ + "/city-layout.cache";
    }
    void TearDown() override { fs::remove_all(folder_); }

    uint64_t key(const std::string& build = "build-a") const { return cityInputsKey(*routes_, *groups_, build); }
    CityLayout loadOrGenerate() const { return loadOrGenerateCity(file_, key(), *routes_, *groups_); }
    // Never generates, so its result tells whether the file on disk is accepted as it stands.
    bool read(CityLayout& city) const { return readCachedCity(file_, key(), city); }
    std::string bytes() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next read.
    void overwrite(const std::string& text) const { std::ofstream(file_, std::ios::binary | std::ios::trunc) << text; }

    static std::vector<RouteInput>* routes_;
    static std::vector<std::vector<int>>* groups_;
    static CityLayout* fresh_;
    static uint64_t freshHash_;
    std::string folder_, file_;
};

std::vector<RouteInput>* CityLayoutCache::routes_ = nullptr;
std::vector<std::vector<int>>* CityLayoutCache::groups_ = nullptr;
CityLayout* CityLayoutCache::fresh_ = nullptr;
uint64_t CityLayoutCache::freshHash_ = 0;

TEST_F(CityLayoutCache, TheCityReadBackIsTheGeneratedOne) {
    EXPECT_EQ(cityLayoutHash(loadOrGenerate()), freshHash_);  // no file yet: generated and written
    CityLayout city;
    ASSERT_TRUE(read(city));
    EXPECT_EQ(cityLayoutHash(city), freshHash_);
    EXPECT_GT(city.buildings.size(), 500u);
    EXPECT_EQ(city.roads.routeCount(), routes_->size());
    EXPECT_EQ(cityLayoutHash(loadOrGenerate()), freshHash_);  // from the file this time
}

// The file keeps the segments, not the grid that finds them: the grid made again
// on reading must answer every nearness question as the one built with the roads.
TEST_F(CityLayoutCache, TheRoadNetworkReadBackAnswersAsTheBuiltOne) {
    // Called only to write the file; the city it returns is not needed.
    loadOrGenerate();
    CityLayout city;
    ASSERT_TRUE(read(city));
    const RoadGraph& built = fresh_->roads;
    const RoadGraph& readBack = city.roads;
    // Without segments the loop below would ask nothing and the test would pass empty.
    ASSERT_FALSE(built.segments().empty());
    ASSERT_FALSE(built.sideStreets().empty());
    EXPECT_EQ(readBack.sideStreets().size(), built.sideStreets().size());
    for (size_t r = 0; r < built.routeCount(); ++r) EXPECT_EQ(readBack.leadIn(int(r)), built.leadIn(int(r)));
    int asked = 0, differ = 0;
    std::vector<int> nearBuilt, nearRead;
    for (const RoadSegment& s : built.segments())
        for (const Vec3 off : {Vec3(0), Vec3(9, 0, -4), Vec3(-30, 0, 55)}) {
            // The middle of the segment, then points about 10 m and 63 m from it, so that the grid
            // is also asked away from the segment itself.
            const Vec3 p = (s.a + s.b) * 0.5f + off;
            built.segmentsNear(p, 20, nearBuilt);
            readBack.segmentsNear(p, 20, nearRead);
            ++asked;
            // The lists are compared with their order and the clearances exactly, so the grid made
            // on reading must give the same sequence of segments, not just the same set.
            if (nearRead != nearBuilt || readBack.clearance(p, 40) != built.clearance(p, 40)) ++differ;
        }
    EXPECT_EQ(differ, 0) << "of " << asked << " points";
}

TEST_F(CityLayoutCache, ADamagedOrForeignFileIsIgnoredAndWrittenAfresh) {
    loadOrGenerate();
    const std::string good = bytes();
    ASSERT_GT(good.size(), 1000u);
    // Each damage starts from the good file, which the round before has put back. The flipped byte
    // becomes its complement, so it is sure to differ while the length stays the same; the file of
    // x's has the right length too, so length alone cannot tell either from a good one.
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"one byte flipped in the city",
         [&] { overwrite(std::string(good).replace(good.size() / 2, 1, 1, char(~good[good.size() / 2]))); }},
        {"cut short", [&] { overwrite(good.substr(0, good.size() - 9)); }},
        {"cut inside the header", [&] { overwrite(good.substr(0, 12)); }},
        {"empty", [&] { overwrite(""); }},
        {"not a city at all", [&] { overwrite(std::string(good.size(), 'x')); }},
        {"made by another build", [&] { loadOrGenerateCity(file_, key("build-b"), *routes_, *groups_); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        CityLayout city;
        // Must come before loadOrGenerate, which replaces the file.
        EXPECT_FALSE(read(city));
        EXPECT_EQ(cityLayoutHash(loadOrGenerate()), freshHash_);
        EXPECT_TRUE(read(city));
        // Byte for byte the first file again, so writing the same city under the same key has to
        // be repeatable.
        EXPECT_EQ(bytes(), good);
    }
}

// Nothing can be read from it nor written over it: the run goes on with a city generated afresh.
TEST_F(CityLayoutCache, AFolderInTheFilesPlaceIsNoCity) {
    // With a folder under this name the path can be opened neither for reading nor for writing.
    fs::create_directory(file_);
    CityLayout city;
    EXPECT_FALSE(read(city));
    EXPECT_EQ(cityLayoutHash(loadOrGenerate()), freshHash_);
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(CityLayoutCache, TheKeyFollowsEveryInputAndTheBuild) {
    const uint64_t base = key();
    EXPECT_EQ(key(), base);
    EXPECT_NE(key("build-b"), base);
    std::vector<RouteInput> moved = *routes_;
    // One centimetre on one stop of the last route, made in a copy because the suite's inputs are
    // shared with the other tests.
    moved.back().stops.front().x += 0.01f;
    EXPECT_NE(cityInputsKey(moved, *groups_, "build-a"), base);
    std::vector<std::vector<int>> regrouped = *groups_;
    regrouped.front().push_back(9);
    EXPECT_NE(cityInputsKey(*routes_, regrouped, "build-a"), base);
}

}  // namespace
}  // namespace cb
