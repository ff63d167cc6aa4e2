#include "platform/physics/physics_ray_grid.h"

#include <algorithm>

namespace cb {

void RayGrid::place(const btCollisionObject& object, Slot& slot) {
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
    if (!added && r.low == proxy->m_aabbMin && r.high == proxy->m_aabbMax) return;
    const Cells cells = cellsOf(proxy->m_aabbMin, proxy->m_aabbMax);
    const bool refile = added || !(cells == r.cells);
    if (refile && !added) unfile(slot);
    r.object = &object;
    r.low = proxy->m_aabbMin;
    r.high = proxy->m_aabbMax;
    r.cells = cells;
    if (refile) file(slot);
}

void RayGrid::remove(Slot& slot) {
    if (slot == kNoSlot) return;
    unfile(slot);
    records_[slot] = Record{};
    freeSlots_.push_back(slot);
    slot = kNoSlot;
}

void RayGrid::file(uint32_t slot) {
    const Cells& c = records_[slot].cells;
    if (c.wide) {
        wide_.push_back(slot);
        return;
    }
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z) cells_[bucket(x, z)].push_back(slot);
}

void RayGrid::unfile(uint32_t slot) {
    const Cells& c = records_[slot].cells;
    if (c.wide) {
        std::erase(wide_, slot);
        return;
    }
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z) std::erase(cells_[bucket(x, z)], slot);
}

}  // namespace cb
