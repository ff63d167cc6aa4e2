// A uniform grid over the ground plane of the Bullet objects that ray casts can
// hit (private to platform/).
//
// Traffic sensors cast dozens of short rays every physics step through a city of
// thousands of static boxes; walking Bullet's broadphase trees for each costs far
// more than looking in the one to four cells a 5 m ray crosses. Objects are filed
// by their broadphase bounding box, so the grid finds the same candidates the
// broadphase would; the caller tests each one exactly. Objects too wide to file
// cell by cell are kept in a short list every query looks at.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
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
        uint32_t stamp = 0;  // the last query that looked at it
    };
    static Cells cellsOf(const btVector3& low, const btVector3& high);
    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    void file(uint32_t slot);
    void unfile(uint32_t slot);
    bool meets(const Record& r, const btVector3& low, const btVector3& high) const;

    std::vector<Record> records_;
    std::vector<uint32_t> freeSlots_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> wide_;
    uint32_t stamp_ = 0;
};

template <class F>
void RayGrid::eachNear(const btVector3& from, const btVector3& to, F&& f, btScalar pad) {
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(pad, pad, pad);
    high += btVector3(pad, pad, pad);
    if (++stamp_ == 0) {
        for (Record& r : records_) r.stamp = 0;
        stamp_ = 1;
    }
    auto visit = [&](uint32_t slot) {
        Record& r = records_[slot];
        if (r.stamp == stamp_) return;
        r.stamp = stamp_;
        if (meets(r, low, high)) f(*r.object);
    };
    const Cells range = cellsOf(low, high);
    if (range.wide) {  // a long ray: every object is as near as any cell
        for (uint32_t slot = 0; slot < records_.size(); ++slot)
            if (records_[slot].object) visit(slot);
        return;
    }
    for (uint32_t slot : wide_) visit(slot);
    for (int x = range.x0; x <= range.x1; ++x)
        for (int z = range.z0; z <= range.z1; ++z)
            if (auto it = cells_.find(key(x, z)); it != cells_.end())
                for (uint32_t slot : it->second) visit(slot);
}

}  // namespace cb
