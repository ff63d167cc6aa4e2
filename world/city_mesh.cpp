/*
 * Gathers static geometry as flat quads and turns it into one mesh and one scene object per tile
 * and material. TiledMeshes::at picks the MeshBatch for a place and material, the caller adds
 * shapes to it, and a single emit() at the end builds the objects and empties the collection. When
 * nothing is drawn, at() hands out a batch that drops what it is given, so callers need no check
 * of their own.
 */
#include "world/city_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

constexpr float kTileSize = 256;  // metres
// Must divide kTileSize: with 4 x 4 cells to a tile, no cell lies across a tile border.
constexpr float kCellSize = 64;   // metres: the parts a tile's mesh is culled by

// Heading 0 points along +z and 90 along +x.
Vec3 headingAxis(float heading) { return {std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))}; }

}  // namespace

// Two triangles sharing the diagonal a-c. Vertices are not shared between quads, so quad i owns
// vertices 4i to 4i + 3 and indices 6i to 6i + 5, which slice() relies on.
void MeshBatch::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    const auto base = static_cast<uint32_t>(vertices.size());
    for (Vec3 p : {a, b, c, d}) vertices.push_back({p, normal});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

MeshBatch MeshBatch::slice(size_t first, size_t count) const {
    MeshBatch out;
    const size_t end = std::min(quadCount(), first + count);
    if (first >= end) return out;
    out.vertices.assign(vertices.begin() + std::ptrdiff_t(first * 4), vertices.begin() + std::ptrdiff_t(end * 4));
    const auto base = static_cast<uint32_t>(first * 4);
    // Indices are shifted to the copied vertices: a slice from quad 2 starts at vertex 8, so 8 is
    // taken off each.
    for (size_t i = first * 6; i < end * 6; ++i) out.indices.push_back(indices[i] - base);
    return out;
}

void MeshBatch::addBox(Vec3 base, Vec3 size, float heading) {
    if (!keeps_) return;
    const Vec3 z = headingAxis(heading), x = headingAxis(heading + 90), y(0, 1, 0);
    // Width and depth are halved around the base, but the height is whole, as the base is the
    // bottom. Only five faces are added; the underside has none.
    const Vec3 hx = x * (size.x / 2), hz = z * (size.z / 2), h = y * size.y;
    const Vec3 b0 = base - hx - hz, b1 = base + hx - hz, b2 = base + hx + hz, b3 = base - hx + hz;
    // Winding matches the unit box of platform/meshes.cpp.
    quad(b1, b1 + h, b2 + h, b2, x);
    quad(b3, b3 + h, b0 + h, b0, -x);
    quad(b0 + h, b3 + h, b2 + h, b1 + h, y);
    quad(b2, b2 + h, b3 + h, b3, z);
    quad(b0, b0 + h, b1 + h, b1, -z);
}

void MeshBatch::addStrip(const std::vector<Vec3>& left, const std::vector<Vec3>& right, float y) {
    if (!keeps_) return;
    const Vec3 up(0, 1, 0), lift(0, y, 0);
    for (size_t i = 1; i < left.size() && i < right.size(); ++i)
        quad(left[i - 1] + lift, left[i] + lift, right[i] + lift, right[i - 1] + lift, up);
}

void MeshBatch::addRibbon(const std::vector<Vec3>& line, float width, float y) {
    if (!keeps_) return;
    std::vector<Vec3> left, right;
    for (size_t i = 0; i < line.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour, so a bend is
        // split evenly; the end points stand in for their missing neighbour. Where both neighbours
        // coincide the length is 0, and the band narrows to the line instead of dividing by zero.
        const Vec3 d = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        const float len = std::hypot(d.x, d.z);
        const Vec3 side = len > 0 ? Vec3(-d.z, 0, d.x) / len * (width / 2) : Vec3(0);
        left.push_back(line[i] + side);
        right.push_back(line[i] - side);
    }
    addStrip(left, right, y);
}

void MeshBatch::addPanel(Vec3 centre, Vec3 normal, float width, float height) {
    if (!keeps_) return;
    const Vec3 across = Vec3(-normal.z, 0, normal.x) * (width / 2), up(0, height / 2, 0);
    // Clockwise seen from the front, as the boxes' faces.
    quad(centre - across - up, centre - across + up, centre + across + up, centre + across - up, normal);
}

MeshBatch& TiledMeshes::at(Vec3 where, Material& material) {
    if (!drawn_) return discard_;
    // floor, not a plain cast, so that x = -10 falls in tile -1 and not in tile 0 with x = 10.
    const int tx = int(std::floor(where.x / kTileSize)), tz = int(std::floor(where.z / kTileSize));
    Batch& batch = batches_[{tx, tz, material.name}];
    batch.material = &material;
    // Map entries do not move, so the reference stays valid while other batches are added, until
    // emit() clears them.
    return batch.cells[{int(std::floor(where.x / kCellSize)), int(std::floor(where.z / kCellSize))}];
}

void TiledMeshes::emit(Scene& scene, GameObject& parent, const std::string& name, float drawDistance) {
    Assets& assets = scene.engine().assets();
    for (auto& [key, batch] : batches_) {
        if (std::all_of(batch.cells.begin(), batch.cells.end(), [](const auto& c) { return c.second.empty(); })) continue;
        const auto& [tx, tz, materialName] = key;
        const std::string label = name + " " + std::to_string(tx) + "," + std::to_string(tz) + " " + materialName;
        // A mesh is found by its label alone and its geometry is not compared, so different
        // geometry needs a different `name`.
        Mesh* mesh = assets.find<Mesh>(label);
        if (!mesh) {
            mesh = &assets.named<Mesh>(label, label);
            for (const auto& [cell, part] : batch.cells) mesh->appendPart(part.vertices, part.indices);
            mesh->computeBounds();
        }
        GameObject& object = scene.createObject(label, &parent);
        MeshRenderer& renderer = object.addComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.material = batch.material;
        renderer.drawDistance = drawDistance;
    }
    batches_.clear();
}

}  // namespace cb
