// A uniform grid over the ground plane of the Bullet objects that ray casts can
// hit (private to platform/).
//
// Traffic sensors cast dozens of short rays every physics step through a city of
// thousands of static boxes; walking Bullet's broadphase trees for each costs far
// more than looking in the one to four cells a 5 m ray crosses. Objects are filed
// by their broadphase bounding box, so the grid finds the same candidates the
// broadphase would; the caller tests each one exactly. Objects too wide to file
// cell by cell are kept in a short list every query looks at. The cells are
// flat tables that wrap around (every few kilometres, so that a city fits inside
// one wrap): cells further apart sharing a bucket only cost a box test.
//
// Most objects (a city's buildings, kerbs and signs) never move once placed.
// Once enough of them have gathered they are packed into a second table, built
// in one go, whose buckets hold the boxes themselves in one flat array: a query
// reads them in a row. Only what moves stays in the first table; an object moving
// for the first time leaves the packed table for good. Queries keep no marks: an
// object over several cells is reported from the first of them a query looks at.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cb {

class RayGrid {
public:
    // Where an object is filed; kept by its owner and passed back.
    using Slot = uint32_t;
    static constexpr Slot kNoSlot = UINT32_MAX;

    // Files the object by its current broadphase box, or moves it when `slot`
    // says it is filed already.
    void place(const btCollisionObject& object, Slot& slot);
    void remove(Slot& slot);
    // Calls f(object) once for each filed object whose box meets the segment's box
    // grown by `pad` metres, in a fixed order for a given history of places and
    // removals.
    template <class F>
    void eachNear(const btVector3& from, const btVector3& to, F&& f, btScalar pad = 0);

private:
    struct Cells {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when wide
        bool wide = false;
        bool operator==(const Cells&) const = default;
    };
    struct Record {
        const btCollisionObject* object = nullptr;
        btVector3 low, high;
        Cells cells;
        bool moved = false;  // re-placed somewhere else since it was added
        bool packed = false; // filed in the packed table, not in cells_
    };
    // A still object's box in a packed bucket, with its first cell: an object over
    // several cells is reported only from the first of them the query looks at.
    struct Packed {
        float lowX, lowY, lowZ, highX, highY, highZ;
        int x0, z0;
        uint32_t slot;
    };
    static constexpr size_t kPackAt = 256;  // still objects in cells_ that make a repack worthwhile
    static constexpr float kPerCell = 1.0f / 16;  // cells per metre (a power of two: the product is exact)
    static constexpr int kMaxCellsFiled = 64;      // wider objects go on the list every query sees
    static constexpr float kFar = 1e6f;  // metres from the origin beyond which nothing is filed by cell
    static constexpr int kWrap = 256;    // cells along each side of the packed table
    // The moving table holds a few hundred objects at most: a small one stays in
    // the cache, and the rare objects sharing a bucket only cost a box test.
    static constexpr int kLooseWrap = 64;
    // A bucket of the moving table. Its first slots sit in the bucket itself, so
    // that a query reads them with the bucket; a queue of cars at a light spills
    // the rest into `spill_`. Slots keep the order they were filed in.
    struct LooseBucket {
        static constexpr uint32_t kInline = 7;
        uint32_t count = 0;
        uint32_t slots[kInline];
    };
    template <class G>
    void eachLoose(size_t b, G&& g) const;
    void fileLoose(size_t b, uint32_t slot);
    void unfileLoose(size_t b, uint32_t slot);
    // floor(metres / cell side); the callers keep |metres| far inside int range.
    static int cellIndex(float metres) {
        const float cells = metres * kPerCell;
        const int truncated = int(cells);
        return cells < float(truncated) ? truncated - 1 : truncated;
    }
    static Cells cellsOf(const btVector3& low, const btVector3& high);
    static size_t bucket(int x, int z) { return size_t(x & (kWrap - 1)) * kWrap + size_t(z & (kWrap - 1)); }
    static size_t looseBucket(int x, int z) {
        return size_t(x & (kLooseWrap - 1)) * kLooseWrap + size_t(z & (kLooseWrap - 1));
    }
    // place() for an object being added, moving for the first time, or changing cells.
    void placeFully(const btCollisionObject& object, Slot& slot);
    void file(uint32_t slot);
    void unfile(uint32_t slot);
    // Counted towards the next repack: filed by cell in cells_ and never moved.
    static bool stillLoose(const Record& r) { return r.object && !r.moved && !r.packed && !r.cells.wide; }
    void pack();
    void unpack(uint32_t slot);
    static bool meets(const Record& r, const btVector3& low, const btVector3& high) {
        return r.low.x() <= high.x() && low.x() <= r.high.x() && r.low.y() <= high.y() && low.y() <= r.high.y() &&
               r.low.z() <= high.z() && low.z() <= r.high.z();
    }

    std::vector<Record> records_;
    std::vector<uint32_t> freeSlots_;
    std::vector<LooseBucket> cells_ = std::vector<LooseBucket>(size_t(kLooseWrap) * kLooseWrap);
    std::vector<std::vector<uint32_t>> spill_ = std::vector<std::vector<uint32_t>>(cells_.size());
    std::vector<uint32_t> wide_;
    size_t stillLoose_ = 0;  // records in cells_ that have never moved
    std::vector<uint32_t> packedStart_;  // bucket b's boxes are packed_[start[b], start[b + 1])
    std::vector<Packed> packed_;
};

inline RayGrid::Cells RayGrid::cellsOf(const btVector3& low, const btVector3& high) {
    const Cells wide{0, 0, -1, -1, true};
    // A box far out or not finite (a body flung away) has no cells worth counting.
    for (const btScalar v : {low.x(), low.z(), high.x(), high.z()})
        if (!(std::abs(v) < kFar)) return wide;
    const Cells c{cellIndex(low.x()), cellIndex(low.z()), cellIndex(high.x()), cellIndex(high.z())};
    const int64_t count = int64_t(c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1);
    return count > kMaxCellsFiled ? wide : c;
}

// Moving objects are placed again every step and mostly stay in their cells:
// that case only takes the new box.
inline void RayGrid::place(const btCollisionObject& object, Slot& slot) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy && slot != kNoSlot) {
        Record& r = records_[slot];
        if (r.moved && !r.packed && cellsOf(proxy->m_aabbMin, proxy->m_aabbMax) == r.cells) {
            r.object = &object;
            r.low = proxy->m_aabbMin;
            r.high = proxy->m_aabbMax;
            return;
        }
    }
    placeFully(object, slot);
}

template <class G>
void RayGrid::eachLoose(size_t b, G&& g) const {
    const LooseBucket& bucket = cells_[b];
    const uint32_t count = bucket.count;
    for (uint32_t i = 0; i < std::min(count, LooseBucket::kInline); ++i) g(bucket.slots[i]);
    if (count > LooseBucket::kInline)
        for (uint32_t slot : spill_[b]) g(slot);
}

template <class F>
void RayGrid::eachNear(const btVector3& from, const btVector3& to, F&& f, btScalar pad) {
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(pad, pad, pad);
    high += btVector3(pad, pad, pad);
    if (stillLoose_ >= kPackAt) pack();
    auto report = [&](const Record& r) {
        if (meets(r, low, high)) f(*r.object);
    };
    const Cells range = cellsOf(low, high);
    if (range.wide) {  // a long ray: every object is as near as any cell
        for (const Record& r : records_)
            if (r.object) report(r);
        return;
    }
    for (uint32_t slot : wide_) report(records_[slot]);
    const bool anyPacked = !packed_.empty();
    for (int x = range.x0; x <= range.x1; ++x)
        for (int z = range.z0; z <= range.z1; ++z) {
            eachLoose(looseBucket(x, z), [&](uint32_t slot) {
                const Record& r = records_[slot];
                if (std::max(r.cells.x0, range.x0) == x && std::max(r.cells.z0, range.z0) == z) report(r);
            });
            if (!anyPacked) continue;
            const size_t b = bucket(x, z);
            for (uint32_t i = packedStart_[b], end = packedStart_[b + 1]; i < end; ++i) {
                const Packed& p = packed_[i];
                if (p.lowX <= high.x() && low.x() <= p.highX && p.lowZ <= high.z() && low.z() <= p.highZ &&
                    p.lowY <= high.y() && low.y() <= p.highY && std::max(p.x0, range.x0) == x &&
                    std::max(p.z0, range.z0) == z)
                    f(*records_[p.slot].object);
            }
        }
}

}  // namespace cb
