/*
 * Builds the box, cylinder, sphere and plane in code as triangle lists, and hangs them on scene
 * objects. A unit mesh is looked up in the assets by key, and is built and given its bounds the
 * first time it is asked for, so later callers share one copy. Triangles wind so that cross(b - a,
 * c - a) points outwards, which the renderer's back-face culling relies on.
 */
#include "platform/render/meshes.h"

#include <cmath>

#include "platform/core/scene.h"

namespace cb {

// An empty mesh keeps the bounds it had. The corners start from the first vertex, not from zero,
// so a mesh far from the origin gets a tight box.
void Mesh::computeBounds() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// Indices count from the start of `part` and must stay below its size. Added to a mesh of 4
// vertices and 6 indices, index 0 becomes 4 and the part starts at index 6; both sizes are
// therefore read before anything is appended. The whole mesh's bounds and its revision are left to
// the caller.
void Mesh::appendPart(const std::vector<Vertex>& part, const std::vector<uint32_t>& partIndices) {
    if (part.empty() || partIndices.empty()) return;
    const auto base = static_cast<uint32_t>(vertices.size());
    MeshPart p{static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(partIndices.size()), part.front().position,
               part.front().position};
    for (const Vertex& v : part) {
        p.boundsMin = glm::min(p.boundsMin, v.position);
        p.boundsMax = glm::max(p.boundsMax, v.position);
    }
    vertices.insert(vertices.end(), part.begin(), part.end());
    for (uint32_t i : partIndices) indices.push_back(base + i);
    parts.push_back(p);
}

namespace {

// Splits the quad into a-b-c and a-c-d. The corners must go round in the order that makes cross(b
// - a, c - a) point along n, or the face is culled from the side it should show.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void buildBox(Mesh& m) {
    const float h = 0.5f;
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

void buildCylinder(Mesh& m, int segments = 16) {
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * glm::pi<float>() * float(i) / float(segments);
        const float a1 = 2 * glm::pi<float>() * float(i + 1) / float(segments);
        const Vec3 p0(r * std::cos(a0), 0, r * std::sin(a0)), p1(r * std::cos(a1), 0, r * std::sin(a1));
        // One normal for the whole side strip, taken at its middle angle, so the sides are shaded
        // as flat facets.
        const Vec3 n = glm::normalize(Vec3(std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)));
        addQuad(m, p0 + Vec3(0, -h, 0), p0 + Vec3(0, h, 0), p1 + Vec3(0, h, 0), p1 + Vec3(0, -h, 0), n);
        // Read after addQuad, which has just added four vertices. The cap corners repeat the
        // side's positions because their normals differ.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, h, 0}, {0, 1, 0}});
        m.vertices.push_back({p1 + Vec3(0, h, 0), {0, 1, 0}});
        m.vertices.push_back({p0 + Vec3(0, h, 0), {0, 1, 0}});
        m.vertices.push_back({{0, -h, 0}, {0, -1, 0}});
        m.vertices.push_back({p0 + Vec3(0, -h, 0), {0, -1, 0}});
        m.vertices.push_back({p1 + Vec3(0, -h, 0), {0, -1, 0}});
        for (uint32_t k = 0; k < 6; ++k) m.indices.push_back(base + k);
    }
}

// Each ring has segments + 1 vertices, the last repeating the first one's place, so a row is 13
// wide by default and vertex b lies 13 after a. At the poles one triangle of each quad shrinks to
// nothing.
void buildSphere(Mesh& m, int rings = 8, int segments = 12) {
    for (int y = 0; y <= rings; ++y)
        for (int x = 0; x <= segments; ++x) {
            const float v = float(y) / float(rings), u = float(x) / float(segments);
            const float th = v * glm::pi<float>(), ph = u * 2 * glm::pi<float>();
            const Vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
            m.vertices.push_back({n * 0.5f, n});
        }
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < segments; ++x) {
            const uint32_t a = uint32_t(y * (segments + 1) + x), b = a + uint32_t(segments + 1);
            for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
}

template <class Build>
Mesh& unit(Assets& assets, const char* key, Build build) {
    if (Mesh* m = assets.find<Mesh>(key)) return *m;
    Mesh& m = assets.named<Mesh>(key, key);
    build(m);
    m.computeBounds();
    return m;
}

}  // namespace

Mesh& unitBox(Assets& assets) { return unit(assets, "mesh.box", [](Mesh& m) { buildBox(m); }); }
Mesh& unitCylinder(Assets& assets) { return unit(assets, "mesh.cylinder", [](Mesh& m) { buildCylinder(m); }); }
Mesh& unitSphere(Assets& assets) { return unit(assets, "mesh.sphere", [](Mesh& m) { buildSphere(m); }); }
Mesh& unitPlane(Assets& assets) {
    return unit(assets, "mesh.plane", [](Mesh& m) {
        addQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    });
}

MeshRenderer& addShape(Scene& scene, GameObject& parent, Mesh& mesh, Material& material, Vec3 localPosition,
                       Vec3 size, Vec3 localEuler, const char* name) {
    GameObject& g = scene.createObject(name, &parent);
    g.setLocalPosition(localPosition);
    g.setLocalEulerAngles(localEuler);
    // The size in metres can serve as the scale because unit meshes measure 1 along each axis they
    // extend in; another mesh would come out at `size` times its own extent.
    g.setLocalScale(size);
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = &mesh;
    r.material = &material;
    return r;
}

}  // namespace cb
