/*
 * Keeps the grid's tables in step with Bullet's broadphase boxes as objects come, move and go. An
 * object starts in the loose buckets or the wide list; pack moves the still ones into one flat
 * array, and the first move sends an object back out. Each change takes the old entries out by the
 * cells stored in the record, so those cells may change only afterwards. The stillLoose_ count
 * must follow every change, since queries use it to decide when to pack.
 */
#include "platform/physics/physics_ray_grid.h"

#include <algorithm>
#include <limits>

namespace cb {

void RayGrid::placeFully(const btCollisionObject& object, Slot& slot) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        remove(slot);
        return;
    }
    const bool added = slot == kNoSlot;
    if (added) {
        if (freeSlots_.empty()) {
            slot = Slot(records_.size());
            records_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
    }
    Record& r = records_[slot];
    // An unchanged box must return here: going on would mark a still object as moved and take it
    // out of the packed table.
    if (!added && r.low == proxy->m_aabbMin && r.high == proxy->m_aabbMax) return;
    // Read before moved, packed and cells change, so that the last line can swap the record's old
    // share of the count for its new one: a first move takes 256 to 255.
    const bool wasStill = stillLoose(r);
    bool refile = added;
    if (!added) {
        r.moved = true;
        if (r.packed) {
            unpack(slot);
            refile = true;
        }
    }
    const Cells cells = cellsOf(proxy->m_aabbMin, proxy->m_aabbMax);
    if (!refile && !(cells == r.cells)) {
        unfile(slot);
        refile = true;
    }
    r.object = &object;
    r.low = proxy->m_aabbMin;
    r.high = proxy->m_aabbMax;
    r.cells = cells;
    if (refile) file(slot);
    stillLoose_ = stillLoose_ - size_t(wasStill) + size_t(stillLoose(r));
}

void RayGrid::remove(Slot& slot) {
    if (slot == kNoSlot) return;
    Record& r = records_[slot];
    stillLoose_ -= size_t(stillLoose(r));
    if (r.packed)
        unpack(slot);
    else
        unfile(slot);
    // The null object makes whole-grid queries skip this record until its slot is reused.
    r = Record{};
    freeSlots_.push_back(slot);
    slot = kNoSlot;
}

void RayGrid::file(uint32_t slot) {
    const Cells& c = records_[slot].cells;
    if (c.wide) {
        wide_.push_back(slot);
        return;
    }
    // At most 64 cells are filed and the loose table is 64 wide, so no object lands in the same
    // bucket twice.
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z) fileLoose(looseBucket(x, z), slot);
}

void RayGrid::unfile(uint32_t slot) {
    const Cells& c = records_[slot].cells;
    if (c.wide) {
        std::erase(wide_, slot);
        return;
    }
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z) unfileLoose(looseBucket(x, z), slot);
}

void RayGrid::fileLoose(size_t b, uint32_t slot) {
    LooseBucket& bucket = cells_[b];
    if (bucket.count < LooseBucket::kInline)
        bucket.slots[bucket.count] = slot;
    else
        spill_[b].push_back(slot);
    ++bucket.count;
}

// Takes the slot out and closes the gap, the first spilled slot moving inline.
void RayGrid::unfileLoose(size_t b, uint32_t slot) {
    LooseBucket& bucket = cells_[b];
    std::vector<uint32_t>& spill = spill_[b];
    auto at = [&](uint32_t i) -> uint32_t& {
        return i < LooseBucket::kInline ? bucket.slots[i] : spill[i - LooseBucket::kInline];
    };
    uint32_t i = 0;
    while (i < bucket.count && at(i) != slot) ++i;
    if (i == bucket.count) return;
    // Shifting, rather than swapping in the last slot, keeps the filing order that queries report
    // in. With 9 slots, removing index 3 moves spill[0] into slots[6] and spill[1] into spill[0].
    for (; i + 1 < bucket.count; ++i) at(i) = at(i + 1);
    if (bucket.count > LooseBucket::kInline) spill.pop_back();
    --bucket.count;
}

// Moves every still object into the packed table and rebuilds it, leaving out
// the boxes of objects that have left it since the last build.
void RayGrid::pack() {
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (stillLoose(records_[slot])) {
            // Must come before the packed mark, or the slot would stay in the loose buckets and be
            // reported twice.
            unfile(slot);
            records_[slot].packed = true;
        }
    stillLoose_ = 0;
    packedStart_.assign(size_t(kWrap) * kWrap + 1, 0);
    auto eachPackedCell = [&](auto&& g) {
        for (uint32_t slot = 0; slot < records_.size(); ++slot) {
            const Record& r = records_[slot];
            if (!r.packed) continue;
            for (int x = r.cells.x0; x <= r.cells.x1; ++x)
                for (int z = r.cells.z0; z <= r.cells.z1; ++z) g(slot, r, bucket(x, z));
        }
    };
    eachPackedCell([&](uint32_t, const Record&, size_t b) { ++packedStart_[b + 1]; });
    // Turns counts into start offsets: buckets holding 2, 0 and 3 boxes give 0, 2, 2, 5, the last
    // being the total.
    for (size_t b = 1; b < packedStart_.size(); ++b) packedStart_[b] += packedStart_[b - 1];
    packed_.resize(packedStart_.back());
    std::vector<uint32_t> next(packedStart_.begin(), packedStart_.end() - 1);
    eachPackedCell([&](uint32_t slot, const Record& r, size_t b) {
        packed_[next[b]++] = Packed{r.low.x(),  r.low.y(),   r.low.z(),   r.high.x(), r.high.y(),
                                    r.high.z(), r.cells.x0, r.cells.z0, slot};
    });
}

// Takes an object out of the packed table: its boxes there are made empty so
// that no query meets them until the next build drops them.
void RayGrid::unpack(uint32_t slot) {
    Record& r = records_[slot];
    for (int x = r.cells.x0; x <= r.cells.x1; ++x)
        for (int z = r.cells.z0; z <= r.cells.z1; ++z) {
            const size_t b = bucket(x, z);
            for (uint32_t i = packedStart_[b]; i < packedStart_[b + 1]; ++i)
                if (packed_[i].slot == slot) {
                    // Only the box is spoiled; the entry keeps its place, so the offsets in
                    // packedStart_ stay valid.
                    packed_[i].lowX = std::numeric_limits<float>::infinity();
                    packed_[i].highX = -std::numeric_limits<float>::infinity();
                }
        }
    r.packed = false;
}

}  // namespace cb
