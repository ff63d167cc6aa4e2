/*
 * Turns a scene into draw lists without calling a graphics API. Renderers are first flattened into
 * world-space items; planView then tests those items against one camera, groups the survivors into
 * batches and splits them by blend mode. Items and batches point to meshes and materials without
 * owning them, so both must outlive the lists. Contact shadows and rain are separate scans of the
 * scene that use neither items nor plans.
 */
#include "platform/render/render_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/physics.h"
#include "platform/render/rain_volume.h"
#include "platform/core/scene.h"

namespace cb {

Camera* mainCamera(const Scene& scene) {
    Camera* best = nullptr;
    // The strict comparison lets the first camera found win a tie in depth; the result is null
    // when no camera draws to the screen.
    for (Camera* c : scene.findAll<Camera>())
        if (!c->renderToTexture && (!best || c->depth > best->depth)) best = c;
    return best;
}

std::vector<Camera*> camerasInDrawOrder(const Scene& scene) {
    std::vector<Camera*> cams = scene.findAll<Camera>();
    // Stable, so cameras of equal depth keep the order findAll gave them, and the last one drawn
    // does not change between frames.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (a->renderToTexture != b->renderToTexture) return a->renderToTexture;
        return a->depth < b->depth;
    });
    return cams;
}

Mat4 viewMatrix(const GameObject& cameraObject) {
    // Built from position and rotation alone, so a scale on the camera object does not stretch the
    // view.
    const Mat4 world = glm::translate(Mat4(1), cameraObject.position()) * glm::mat4_cast(cameraObject.rotation());
    // The flip comes after the inverse, in camera space: a point 5 m ahead moves from z = 5 to z =
    // -5, the side glm's right-handed projections look at.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 projectionMatrix(const Camera& camera, float aspect, float farClip) {
    // farClip can only shorten the view. With near 0.3 and a camera far clip of 1000, 400 gives
    // 400, 2000 gives 1000, and 0 (not beyond near) gives 1000.
    const float far = farClip > camera.nearClip ? std::min(farClip, camera.farClip) : camera.farClip;
    if (camera.orthographic) {
        // orthographicSize is half the height: 10 at aspect 1.5 shows 20 m by 30 m.
        const float h = camera.orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, camera.nearClip, far);
    }
    return glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, far);
}

float distanceTo(const Aabb& box, Vec3 point) {
    // On each axis at most one difference is positive, and between the faces neither is. For a box
    // from 0 to 2 on all axes and the point (5, 1, -4) this leaves (3, 0, 4), so 5.
    return glm::length(glm::max(glm::max(box.min - point, point - box.max), Vec3(0)));
}

Aabb transformBounds(Vec3 localMin, Vec3 localMax, const Mat4& model) {
    // Arvo's method: the box of a transformed box from the matrix columns.
    const Vec3 centre = (localMin + localMax) * 0.5f;
    const Vec3 half = (localMax - localMin) * 0.5f;
    const Vec3 c = Vec3(model * glm::vec4(centre, 1));
    Vec3 extent(0);
    // Absolute values let every half axis push the box outwards whichever way it turns: half sizes
    // 1 and 3 along x and z swap under a quarter turn about y. glm indexes the column first, so
    // model[j][i] is row i.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) extent[i] += std::abs(model[j][i]) * half[j];
    return {c - extent, c + extent};
}

Frustum::Frustum(const Mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x, y, z <= w in clip space; each plane is one of these six
    // tests written as a dot product. The planes are not normalised, so only the sign of a result
    // has meaning, not its size.
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::intersects(const Aabb& box) const {
    for (const glm::vec4& p : planes_) {
        // The box corner furthest along the plane normal.
        const Vec3 v(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                     p.z >= 0 ? box.max.z : box.min.z);
        // If even this corner is behind one plane, the whole box is. A box near a frustum edge can
        // pass without being visible, but a visible one is not rejected.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

bool cameraSeesLayer(const Camera& camera, int layer) {
    // mapOnly is tested first and so overrides includeMapLayer.
    if (camera.mapOnly) return layer == kLayerMap;
    if (layer == kLayerMap) return camera.includeMapLayer;
    return layer != kLayerUi;
}

BlendMode blendModeOf(const Material& material) {
    // Searching back from position 0 matches only a leading "lamp.". This comes before the alpha
    // test, so a lamp stays in the glow list at any alpha.
    if (material.name.rfind("lamp.", 0) == 0) return BlendMode::glow;
    return material.color.a < 0.999f ? BlendMode::blended : BlendMode::opaque;
}

// A throwaway cache builds every item afresh; the result is copied out before the cache is
// destroyed.
std::vector<SceneItem> gatherRenderers(const Scene& scene) { return SceneItemCache().gather(scene); }

// items_ and sources_ run in parallel, and n counts the slots filled this time. The returned
// reference is to the cache's own list, which the next gather overwrites.
const std::vector<SceneItem>& SceneItemCache::gather(const Scene& scene) {
    size_t n = 0;
    for (MeshRenderer* r : scene.findAll<MeshRenderer>()) {
        const Mesh* mesh = r->mesh.get();
        const Material* material = r->material.get();
        // A skipped renderer takes no slot. If the second of three loses its mesh, the third moves
        // from slot 2 to slot 1, fails the id comparison there and is rebuilt.
        if (!mesh || !material || mesh->indices.empty()) continue;
        const GameObject& go = r->gameObject();
        const Source source{r->id(), r->mesh.id(), r->material.id(), mesh->revision, go.worldRevision()};
        if (n == items_.size()) {
            items_.emplace_back();
            sources_.emplace_back();
        }
        // Renderers come in creation order, so a still scene finds each at its place of the last frame.
        SceneItem& item = items_[n];
        Source& was = sources_[n];
        if (was.renderer != source.renderer || was.mesh != source.mesh || was.material != source.material ||
            was.meshRevision != source.meshRevision || was.worldRevision != source.worldRevision) {
            item.mesh = mesh;
            item.material = material;
            item.model = go.worldMatrix();
            item.bounds = transformBounds(*mesh, item.model);
            item.partBounds.clear();
            for (const MeshPart& part : mesh->parts)
                item.partBounds.push_back(transformBounds(part.boundsMin, part.boundsMax, item.model));
            was = source;
        }
        // Copied on every call, since nothing in Source would show that they had changed.
        item.layer = go.layer();
        item.drawDistance = r->drawDistance;
        ++n;
    }
    // Drops the slots left over from a longer earlier list.
    items_.resize(n);
    sources_.resize(n);
    return items_;
}

namespace {

// How many pixels across `bounds` appear in a view `pixelHeight` tall.
float screenPixels(const Aabb& bounds, const ViewPlan& plan, bool orthographic, float pixelHeight) {
    const float radius = glm::length(bounds.max - bounds.min) * 0.5f;
    // The view is 2 clip units tall, so a diameter of 2 * radius covers radius * scale pixels:
    // radius 1 at 100 m, with a projection factor of 1 and 1000 pixels, gives 10.
    const float scale = plan.projection[1][1] * pixelHeight;  // pixels per metre at distance 1 (or at all, ortho)
    if (orthographic) return radius * scale;
    const float distance = glm::length((bounds.min + bounds.max) * 0.5f - plan.eye);
    // With the eye inside the bounding sphere the item counts as filling the view, which also
    // avoids dividing by zero.
    return distance <= radius ? pixelHeight : radius * scale / distance;
}

// What one view leaves in: inside the frustum, near enough, big enough.
struct Viewer {
    const Camera& camera;
    const ViewPlan& plan;
    Frustum frustum;
    float pixelHeight;

    bool sees(const Aabb& bounds, float drawDistance) const {
        // The distance runs to the box's nearest point, so a long object stays while its near end
        // is in range. Orthographic cameras ignore draw distances.
        const bool tooFar = drawDistance > 0 && !camera.orthographic && distanceTo(bounds, plan.eye) > drawDistance;
        return !tooFar && frustum.intersects(bounds) &&
               (pixelHeight <= 0 || screenPixels(bounds, plan, camera.orthographic, pixelHeight) >= kMinPixels);
    }
};

// Compares addresses: two materials with equal contents still make two batches.
struct BatchKey {
    const Mesh* mesh;
    const Material* material;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        return std::hash<const void*>{}(k.mesh) * 31 + std::hash<const void*>{}(k.material);
    }
};

void grow(DrawBatch& b, const Aabb& bounds, Vec3 eye) {
    // Call this before adding the model or range: both lists being empty marks the first box,
    // which must replace the default one at the origin instead of being merged with it.
    const bool first = b.models.empty() && b.ranges.empty();
    b.bounds = first ? bounds : Aabb{glm::min(b.bounds.min, bounds.min), glm::max(b.bounds.max, bounds.max)};
    b.nearest = std::min(b.nearest, glm::length((bounds.min + bounds.max) * 0.5f - eye));
}

// The parts of a parted item's mesh the view sees, as ranges with neighbours
// merged (one draw for a run of them); false when it sees none.
bool addSeenParts(DrawBatch& b, const SceneItem& item, const Viewer& viewer) {
    for (size_t i = 0; i < item.mesh->parts.size(); ++i) {
        const MeshPart& part = item.mesh->parts[i];
        const Aabb& bounds = item.partBounds[i];
        if (!viewer.sees(bounds, item.drawDistance)) continue;
        grow(b, bounds, viewer.plan.eye);
        // Parts of 300, 200 and 100 indices in a row become one range of 600 when all are seen;
        // with the middle one hidden, two ranges remain, at 0 and at 500.
        if (!b.ranges.empty() && b.ranges.back().first + b.ranges.back().count == part.firstIndex)
            b.ranges.back().count += part.indexCount;
        else
            b.ranges.push_back({part.firstIndex, part.indexCount});
    }
    return !b.ranges.empty();
}

}  // namespace

ViewPlan planView(const std::vector<SceneItem>& items, const Camera& camera, float aspect, float pixelHeight,
                  float viewDistance, glm::vec2 cullX) {
    ViewPlan plan;
    const GameObject& eye = camera.gameObject();
    plan.view = viewMatrix(eye);
    plan.projection = projectionMatrix(camera, aspect, viewDistance);
    plan.eye = eye.position();
    // Clip space stretched so that cullX spans the whole view: its frustum is the slice's.
    Mat4 slice(1);
    // Maps cullX.x to -1 and cullX.y to 1: for (0, 1) the scale is 2 and the offset -1. The two
    // ends must differ. The plan's own projection stays whole; only the culling frustum narrows.
    slice[0][0] = 2 / (cullX.y - cullX.x);
    slice[3][0] = -(cullX.y + cullX.x) / (cullX.y - cullX.x);
    // The viewer refers to the plan, so its projection and eye must be set before the first test.
    const Viewer viewer{camera, plan, Frustum(slice * plan.projection * plan.view), pixelHeight};
    // Instances share a batch by mesh and material; a parted mesh's item batches
    // alone, with the ranges its view sees. Batches keep the order items first
    // showed them in.
    std::vector<DrawBatch> batches;
    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchOf;
    for (const SceneItem& item : items) {
        // Items on layers this camera does not draw count as culled too.
        if (!cameraSeesLayer(camera, item.layer) || !viewer.sees(item.bounds, item.drawDistance)) {
            ++plan.culled;
            continue;
        }
        if (!item.mesh->parts.empty()) {
            DrawBatch b{item.mesh, item.material};
            // The whole box can touch the view while none of its parts do; such an item counts as
            // culled once.
            if (!addSeenParts(b, item, viewer)) {
                ++plan.culled;
                continue;
            }
            b.models.push_back(item.model);
            batches.push_back(std::move(b));
            continue;
        }
        // Stores an index, not a pointer, because batches may move as it grows. A fresh key gets
        // the index that the push on the next line fills.
        const auto [at, fresh] = batchOf.try_emplace(BatchKey{item.mesh, item.material}, batches.size());
        if (fresh) batches.push_back(DrawBatch{item.mesh, item.material});
        DrawBatch& b = batches[at->second];
        grow(b, item.bounds, plan.eye);
        b.models.push_back(item.model);
    }
    // Sorting by blend mode can wait until here because a batch has a single material.
    for (DrawBatch& batch : batches) {
        switch (blendModeOf(*batch.material)) {
            case BlendMode::opaque: plan.opaque.push_back(std::move(batch)); break;
            case BlendMode::blended: plan.blended.push_back(std::move(batch)); break;
            case BlendMode::glow: plan.glow.push_back(std::move(batch)); break;
        }
    }
    // Near batches first, so the depth test spares the pixels they cover.
    std::sort(plan.opaque.begin(), plan.opaque.end(),
              [](const DrawBatch& a, const DrawBatch& b) { return a.nearest < b.nearest; });
    return plan;
}


namespace {

// The renderers' bounds in the body's own frame, metres.
bool localBounds(const GameObject& body, Aabb& out) {
    // Measured in the body's frame, so a turned vehicle keeps its true width and length instead of
    // those of a wider world-aligned box.
    const Mat4 toLocal = glm::inverse(body.worldMatrix());
    bool any = false;
    for (MeshRenderer* r : body.getComponentsInChildren<MeshRenderer>()) {
        const Mesh* mesh = r->mesh.get();
        if (!mesh || r->gameObject().layer() == kLayerMap) continue;
        const Aabb b = transformBounds(*mesh, toLocal * r->gameObject().worldMatrix());
        out = any ? Aabb{glm::min(out.min, b.min), glm::max(out.max, b.max)} : b;
        any = true;
    }
    return any;
}

}  // namespace

std::vector<ContactShadow> gatherContactShadows(const Scene& scene) {
    std::vector<ContactShadow> out;
    for (Rigidbody* rb : scene.findAll<Rigidbody>()) {
        const GameObject& body = rb->gameObject();
        Aabb local;
        // Bodies without a mesh off the map layer cast no patch.
        if (!localBounds(body, local)) continue;
        // The middle of the underside, hence min.y.
        const Vec3 centre((local.min.x + local.max.x) / 2, local.min.y, (local.min.z + local.max.z) / 2);
        // Keep the patch level whatever the body's pitch and roll: only its heading counts.
        const Vec3 fwd = body.forward();
        // Zero when facing +z, a quarter turn when facing +x, matching the rotation about y below.
        const float yaw = std::atan2(fwd.x, fwd.z);
        // Raised 3 cm along world up, so that the patch does not share a plane with flat ground at
        // the underside and flicker.
        const Vec3 ground = body.transformPoint(centre) + Vec3(0, 0.03f, 0);
        ContactShadow s;
        s.groundPose = glm::translate(Mat4(1), ground) * glm::rotate(Mat4(1), yaw, Vec3(0, 1, 0));
        // A little wider than the body: the soft edge fades outside it.
        s.halfWidth = (local.max.x - local.min.x) / 2 + 0.3f;
        s.halfLength = (local.max.z - local.min.z) / 2 + 0.3f;
        out.push_back(s);
    }
    return out;
}

bool rainFalling(Scene& scene) {
    const Material* sky = scene.renderSettings().skybox.get();
    if (sky && sky->name == "sky.rain") return true;
    return scene.findFirst<RainVolume>() != nullptr;
}

}  // namespace cb
