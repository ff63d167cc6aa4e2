// Static city geometry merged into few large meshes: one mesh per material per
// 256 m tile, so the renderer draws a few dozen batches instead of thousands of
// small objects. Each tile's mesh keeps its 64 m cells as parts, so a view culls
// (and cuts by distance) cell by cell and sends only the cells it sees.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace cb {

class Scene;
class GameObject;

class MeshBatch {
public:
    MeshBatch() = default;
    // A batch that keeps nothing added to it, nor works anything out for it: for
    // scenes nothing draws.
    static MeshBatch discarding() {
        MeshBatch b;
        b.keeps_ = false;
        return b;
    }

    // A box standing on `base` (the centre of its bottom face), turned by `heading` degrees.
    void addBox(Vec3 base, Vec3 size, float heading);
    // A flat quad strip on the ground at height `y`: left/right edge points in order.
    void addStrip(const std::vector<Vec3>& left, const std::vector<Vec3>& right, float y);
    // A flat band `width` metres wide along the polyline at height `y`.
    void addRibbon(const std::vector<Vec3>& line, float width, float y);
    // One upright rectangle centred on `centre`, facing `normal` (horizontal), `width` x `height` metres.
    void addPanel(Vec3 centre, Vec3 normal, float width, float height);
    bool empty() const { return vertices.empty(); }
    // Everything is built of quads (4 vertices, 6 indices each), in the order added.
    size_t quadCount() const { return indices.size() / 6; }
    // Up to `count` quads from `first` on, as a batch of their own.
    MeshBatch slice(size_t first, size_t count) const;

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

private:
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);

    bool keeps_ = true;
};

class TiledMeshes {
public:
    // `drawn` false: the scene is never drawn, so nothing is kept or emitted.
    explicit TiledMeshes(bool drawn) : drawn_(drawn) {}
    // The batch for geometry of `material` around `where`.
    MeshBatch& at(Vec3 where, Material& material);
    // One object per non-empty batch under `parent`, each with its merged mesh,
    // drawn up to `drawDistance` metres away (0: as far as the camera sees). The
    // meshes are shared assets, built on the first load and reused by later ones.
    void emit(Scene& scene, GameObject& parent, const std::string& name, float drawDistance = 0);

private:
    struct Batch {
        Material* material = nullptr;
        std::map<std::pair<int, int>, MeshBatch> cells;  // in row order: neighbours in a row draw as one range
    };
    std::map<std::tuple<int, int, std::string>, Batch> batches_;  // ordered by name: the same objects every run
    bool drawn_;
    MeshBatch discard_ = MeshBatch::discarding();
};

}  // namespace cb
