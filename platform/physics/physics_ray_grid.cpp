#include "platform/physics/physics_ray_grid.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

constexpr float kCell = 16;         // metres, side of a grid cell
constexpr int kMaxCellsFiled = 64;  // wider objects go on the list every query sees
constexpr float kFar = 1e6f;        // metres from the origin beyond which nothing is filed by cell

int cellIndex(float metres) { return int(std::floor(metres / kCell)); }

}  // namespace

RayGrid::Cells RayGrid::cellsOf(const btVector3& low, const btVector3& high) {
    const Cells wide{0, 0, -1, -1, true};
    // A box far out or not finite (a body flung away) has no cells worth counting.
    for (const btScalar v : {low.x(), low.z(), high.x(), high.z()})
        if (!(std::abs(v) < kFar)) return wide;
    const Cells c{cellIndex(low.x()), cellIndex(low.z()), cellIndex(high.x()), cellIndex(high.z())};
    const int64_t count = int64_t(c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1);
    return count > kMaxCellsFiled ? wide : c;
}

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
        for (int z = c.z0; z <= c.z1; ++z) cells_[key(x, z)].push_back(slot);
}

void RayGrid::unfile(uint32_t slot) {
    const Cells& c = records_[slot].cells;
    if (c.wide) {
        std::erase(wide_, slot);
        return;
    }
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z) {
            auto it = cells_.find(key(x, z));
            if (it == cells_.end()) continue;
            std::erase(it->second, slot);
            if (it->second.empty()) cells_.erase(it);
        }
}

bool RayGrid::meets(const Record& r, const btVector3& low, const btVector3& high) const {
    return r.low.x() <= high.x() && low.x() <= r.high.x() && r.low.y() <= high.y() && low.y() <= r.high.y() &&
           r.low.z() <= high.z() && low.z() <= r.high.z();
}

}  // namespace cb
