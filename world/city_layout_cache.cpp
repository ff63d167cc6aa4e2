/*
 * Keeps a generated city in a file, so that a later run with the same key can read it instead of
 * generating it. A layout is flattened to 32-bit words by running codeNetwork and codeParts with a
 * Writer, and rebuilt by running the same two templates with a Reader, so both directions share
 * one field order. The words go behind a header with the key, their size and their hash, and a
 * file that fails those checks counts as no file. The same flattening feeds cityLayoutHash, and
 * the Writer also lays out the inputs that cityInputsKey hashes.
 */
#include "world/city_layout_cache.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace cb {

namespace {

// A field added to these without a line below would vanish from every cached city.
constexpr size_t padded(size_t bytes, size_t alignment) { return (bytes + alignment - 1) / alignment * alignment; }
constexpr size_t kList = sizeof(std::vector<int>);
static_assert(sizeof(KerbPiece) == 2 * sizeof(Vec3), "write the new field in city_layout_cache.cpp");
static_assert(sizeof(Building) == 2 * sizeof(Vec3) + sizeof(float) + sizeof(int), "write the new field too");
static_assert(sizeof(StreetLamp) == sizeof(Vec3) + sizeof(float) + sizeof(int), "write the new field too");
static_assert(sizeof(Tree) == sizeof(Vec3) + sizeof(float), "write the new field too");
static_assert(sizeof(Shelter) == sizeof(Vec3) + sizeof(float), "write the new field too");
static_assert(sizeof(Junction) == sizeof(Vec3) + sizeof(int), "write the new field too");
static_assert(sizeof(LightPole) == sizeof(Vec3) + sizeof(float), "write the new field too");
static_assert(sizeof(RedLightBox) == 2 * sizeof(Vec3) + sizeof(float), "write the new field too");
// The sums round up as the compiler pads: with 24-byte vectors and alignment 8, 2 * 24 + 1 = 49
// becomes 56.
static_assert(sizeof(LightGroupLayout) == padded(2 * kList + sizeof(bool), alignof(LightGroupLayout)), "write it too");
static_assert(sizeof(TrafficLoop) == padded(2 * kList + sizeof(int), alignof(TrafficLoop)), "write the new field too");
// Nine lists, one for each that codeParts writes; what the graph holds is checked through
// RoadNetwork on the next line.
static_assert(sizeof(CityLayout) == sizeof(RoadGraph) + 9 * kList, "write the new part too");
static_assert(sizeof(RoadNetwork) == 6 * kList, "write the new part too");
// The inner rounding is the gap before the vector: 4 + 4 + 1 = 9 goes to 16, then 24 + 4 more make
// 44, rounded to 48.
static_assert(sizeof(RoadEdge) == padded(padded(2 * sizeof(int) + sizeof(bool), alignof(RoadEdge)) + kList + sizeof(float),
                                         alignof(RoadEdge)), "write the new field too");
static_assert(sizeof(LaneSample) == sizeof(GroundPose) + sizeof(float), "write the new field too");
static_assert(sizeof(RouteRoad) == padded(2 * kList + sizeof(float), alignof(RouteRoad)), "write the new field too");
static_assert(sizeof(StopPlacement) == padded(sizeof(GroundPose) + sizeof(Vec3) + sizeof(bool), alignof(StopPlacement)),
              "write the new field too");
static_assert(sizeof(RoadSegment) == 2 * sizeof(Vec3) + sizeof(float), "write the new field too");
static_assert(sizeof(PavedArea) == 3 * sizeof(float), "write the new field too");
static_assert(sizeof(SideStreet) == 3 * sizeof(int), "write the new field too");

// A file that starts with other bytes is refused, so changing these makes older files be generated
// anew.
constexpr char kMagic[8] = {'c', 'b', 'c', 'i', 't', 'y', '0', '2'};
constexpr size_t kHeader = sizeof kMagic + 3 * sizeof(uint64_t);  // magic, key, payload size, payload hash

// FNV-1a taken eight bytes at a time: a megabyte city hashes in a fraction of a
// millisecond, and a change to any one word still changes the hash.
uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    constexpr uint64_t kPrime = 1099511628211ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (uint64_t word; i + sizeof word <= size; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        // Xor and multiplication by an odd number can both be undone modulo 2^64, so two hashes
        // that differ here stay different as long as the following words are equal.
        hash = (hash ^ word) * kPrime;
    }
    // The tail shorter than a word: 20 bytes are taken as two words and four single bytes.
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * kPrime;
    return hash;
}

// Little-endian 32-bit words, floats by their bits: the same city gives the same bytes.
class Writer {
public:
    void word(uint32_t v) { put(&v, sizeof v); }
    void wide(uint64_t v) { put(&v, sizeof v); }
    void number(int v) { word(uint32_t(v)); }
    void number(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    // A bool takes a whole word too; the count check in Reader::list relies on no item being
    // smaller than that.
    void number(bool v) { word(v); }
    void number(Vec3 v) { fields(v.x, v.y, v.z); }
    void number(GroundPose p) { fields(p.x, p.z, p.heading); }
    template <class T, class F>
    void list(const std::vector<T>& items, F&& each) {
        // The count goes first, so the Reader knows how many items follow and an empty list is a
        // single zero word.
        word(uint32_t(items.size()));
        for (const T& item : items) each(item);
    }
    template <class T>
    void numbers(const std::vector<T>& items) {
        list(items, [&](const T& v) { number(v); });
    }
    // The comma fold runs left to right, so the order of the arguments is the order in the file.
    template <class... T>
    void fields(const T&... values) {
        (number(values), ...);
    }
    std::string bytes;

private:
    void put(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
};

// Reads what Writer wrote; once anything is out of place it reads zeros and `ok` is false.
class Reader {
public:
    Reader(const char* at, const char* end) : at_(at), end_(end) {}
    uint32_t word() {
        uint32_t v = 0;
        // Too few bytes left: the position stays where it is, and `ok` is never set back to true,
        // so one short read spoils the whole result.
        if (size_t(end_ - at_) < sizeof v) {
            ok = false;
            return 0;
        }
        std::memcpy(&v, at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    void number(int& v) { v = int(word()); }
    void number(float& v) {
        const uint32_t bits = word();
        std::memcpy(&v, &bits, sizeof v);
    }
    void number(bool& v) { v = word() != 0; }
    void number(Vec3& v) { fields(v.x, v.y, v.z); }
    void number(GroundPose& p) { fields(p.x, p.z, p.heading); }
    template <class T, class F>
    void list(std::vector<T>& items, F&& each) {
        // Checked before the resize, so a damaged count cannot ask for gigabytes: with 40 bytes
        // left, at most 10 items pass.
        const uint32_t count = word();
        // Every item takes at least one word: a count beyond the bytes left is damage.
        if (count > size_t(end_ - at_) / sizeof(uint32_t)) ok = false;
        if (!ok) return;
        items.resize(size_t(count));
        for (T& item : items) each(item);
    }
    template <class T>
    void numbers(std::vector<T>& items) {
        list(items, [&](T& v) { number(v); });
    }
    template <class... T>
    void fields(T&... values) {
        (number(values), ...);
    }
    // Bytes left over are as wrong as bytes missing: both mean the payload does not have the shape
    // the code expects.
    bool finished() const { return ok && at_ == end_; }
    bool ok = true;

private:
    const char* at_;
    const char* end_;
};

// The road network as build() left it, in one order for both directions.
template <class Codec, class Network>
void codeNetwork(Codec& c, Network& net) {
    // The lambdas take auto& because the items are const when a Writer runs this and writable when
    // a Reader does. Reordering fields here changes the file format and cityLayoutHash alike.
    c.list(net.edges, [&](auto& e) {
        c.fields(e.from, e.to, e.bay, e.length);
        c.list(e.samples, [&](auto& s) { c.fields(s.pose, s.curvature); });
    });
    c.list(net.routes, [&](auto& route) {
        c.numbers(route.edges);
        c.list(route.stops, [&](auto& s) { c.fields(s.lane, s.triggerCentre, s.finish); });
        c.fields(route.leadIn);
    });
    for (auto* segments : {&net.segments, &net.leadIns})
        c.list(*segments, [&](auto& s) { c.fields(s.a, s.b, s.halfWidth); });
    c.list(net.paved, [&](auto& p) { c.fields(p.x, p.z, p.halfSize); });
    c.list(net.sideStreets, [&](auto& s) { c.fields(s.route, s.place, s.edge); });
}

// Everything of the city but the road network, in one order for both directions.
template <class Codec, class City>
void codeParts(Codec& c, City& city) {
    c.list(city.kerbs, [&](auto& k) { c.fields(k.a, k.b); });
    c.list(city.pavements, [&](auto& k) { c.fields(k.a, k.b); });
    c.list(city.buildings, [&](auto& b) { c.fields(b.centre, b.size, b.heading, b.colour); });
    c.list(city.lamps, [&](auto& l) { c.fields(l.position, l.heading, l.kind); });
    c.list(city.trees, [&](auto& t) { c.fields(t.position, t.height); });
    c.list(city.shelters, [&](auto& s) { c.fields(s.position, s.heading); });
    c.list(city.junctions, [&](auto& j) { c.fields(j.centre, j.approaches); });
    c.list(city.lightGroups, [&](auto& g) {
        c.list(g.poles, [&](auto& p) { c.fields(p.position, p.heading); });
        c.list(g.boxes, [&](auto& b) { c.fields(b.center, b.size, b.heading); });
        c.fields(g.startRed);
    });
    c.list(city.trafficLoops, [&](auto& loop) {
        c.numbers(loop.waypoints);
        c.numbers(loop.spawners);
        c.fields(loop.group);
    });
}

std::string cityBytes(const CityLayout& city) {
    Writer w;
    codeNetwork(w, city.roads.network());
    codeParts(w, city);
    // A member of a local is not moved out on return by itself; without std::move the whole city
    // would be copied.
    return std::move(w.bytes);
}

// In one read: a megabyte taken a character at a time costs more than decoding it.
std::string fileBytes(const std::string& file) {
    std::error_code ec;
    // On an error the size is the largest uintmax_t, so `ec` has to be checked before the string
    // is made.
    const uintmax_t size = std::filesystem::file_size(file, ec);  // an error for anything but a regular file
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return {};
    std::string bytes(size_t(size), '\0');
    // Fails when the file has shrunk since its size was taken. Failures give an empty string,
    // which readCity refuses as shorter than a header.
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return {};
    return bytes;
}

// Index 0 is the key at byte 8, 1 the payload size at byte 16, 2 its hash at byte 24. `bytes` must
// hold at least kHeader bytes.
uint64_t headerWord(const std::string& bytes, size_t index) {
    uint64_t v;
    std::memcpy(&v, bytes.data() + sizeof kMagic + index * sizeof v, sizeof v);
    return v;
}

// The city for `key` from the file, or false.
bool readCity(const std::string& file, uint64_t key, CityLayout& city) {
    const std::string bytes = fileBytes(file);
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const char* payload = bytes.data() + kHeader;
    const uint64_t size = headerWord(bytes, 1);
    // The order matters: the stored size is compared with the real one before fnv1a reads that
    // many bytes, so a wrong size never leads past the end of the string.
    if (headerWord(bytes, 0) != key || size != bytes.size() - kHeader || headerWord(bytes, 2) != fnv1a(payload, size))
        return false;
    Reader r(payload, payload + size);
    // The network is read into a local and handed to the graph only once everything has been read.
    // The other parts go straight into `city`, which is therefore half filled when this returns
    // false.
    RoadNetwork roads;
    codeNetwork(r, roads);
    codeParts(r, city);
    if (!r.finished()) return false;
    city.roads.restore(std::move(roads));
    return true;
}

// Written beside the file and moved over it, so that a reader never sees half a city.
void writeCity(const std::string& file, uint64_t key, const CityLayout& city) {
    const std::string payload = cityBytes(city);
    Writer header;
    header.wide(key);
    header.wide(payload.size());
    header.wide(fnv1a(payload.data(), payload.size()));
    // The process id keeps two programs writing the same city at once out of each other's partial
    // file.
    const std::string partial = file + "." + std::to_string(getpid()) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic);
        out << header.bytes << payload;
        // Flushed and checked before the rename, so a full disk leaves the earlier file in place.
        // The block closes the stream before the file is moved.
        if (!out.flush()) return;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    // A failed rename only costs the cache: the partial file is removed and the caller is not
    // told.
    if (ec) std::filesystem::remove(partial, ec);
}

// Made on first use, so it is ready whenever it is asked for. Both public functions below reach
// the same string, so a later set also shows through a reference returned earlier.
std::string& cacheFile() {
    static std::string file;
    return file;
}

}  // namespace

// The inputs are written as words with a count before each list, so that different groupings
// cannot give the same bytes: groups {1} and {2} become 2 1 1 1 2, while {1, 2} becomes 1 2 1 2.
// An input that changes the generated city must be written here, or an old city would be read for
// it.
uint64_t cityInputsKey(std::span<const RouteInput> routes, std::span<const std::vector<int>> routeGroups,
                       const std::string& buildId) {
    Writer w;
    w.word(uint32_t(routes.size()));
    for (const RouteInput& route : routes) {
        w.number(route.start);
        w.list(route.stops, [&](const RouteStopInput& s) { w.fields(s.x, s.z, s.yaw, s.finish); });
        w.list(route.sideStreets, [&](const SideStreetInput& s) { w.fields(s.place); });
    }
    w.word(uint32_t(routeGroups.size()));
    for (const std::vector<int>& groups : routeGroups) w.numbers(groups);
    // The inner hash, over the inputs, is the starting value for hashing the build id, so the key
    // depends on both.
    return fnv1a(buildId.data(), buildId.size(), fnv1a(w.bytes.data(), w.bytes.size()));
}

// Hashes the same bytes that writeCity stores, so this equals the payload hash in the header.
// Floats count by their bits: 0.0 and -0.0 give different hashes.
uint64_t cityLayoutHash(const CityLayout& city) {
    const std::string bytes = cityBytes(city);
    return fnv1a(bytes.data(), bytes.size());
}

bool readCachedCity(const std::string& file, uint64_t key, CityLayout& city) {
    // readCity may fail after filling some parts, so it works on a layout of its own and the
    // caller's is replaced only on success.
    CityLayout read;
    if (!readCity(file, key, read)) return false;
    city = std::move(read);
    return true;
}

CityLayout loadOrGenerateCity(const std::string& file, uint64_t key, std::span<const RouteInput> routes,
                              std::span<const std::vector<int>> routeGroups) {
    CityLayout city;
    if (readCachedCity(file, key, city)) return city;
    city = generateCity(routes, routeGroups);
    writeCity(file, key, city);
    return city;
}

void setCityLayoutCacheFile(std::string file) { cacheFile() = std::move(file); }

const std::string& cityLayoutCacheFile() { return cacheFile(); }

}  // namespace cb
