// What each camera sees this frame, independent of the graphics API: the cameras
// in drawing order, the main view, view and projection matrices, frustum culling
// and the batches of visible renderers grouped by mesh and material (so static
// city geometry draws instanced). The GL renderer draws these plans; tests and the
// null renderer inspect them without a GPU.
//
// Engine space is left-handed (forward +z); the view matrix flips z once so the
// pictures match a left-handed engine while OpenGL stays right-handed.
#pragma once

#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace cb {

class Scene;

// The active camera with the highest depth that does not render to a texture.
Camera* mainCamera(const Scene& scene);
// Active cameras, render-to-texture ones first, then the screen cameras by depth.
std::vector<Camera*> camerasInDrawOrder(const Scene& scene);

Mat4 viewMatrix(const GameObject& cameraObject);
Mat4 projectionMatrix(const Camera& camera, float aspect, float farClip = 0);  // farClip 0: the camera's

struct Aabb {
    Vec3 min{0}, max{0};
};
// The world-space box around local bounds (a mesh's, or a part's) moved by `model`.
Aabb transformBounds(Vec3 localMin, Vec3 localMax, const Mat4& model);
inline Aabb transformBounds(const Mesh& mesh, const Mat4& model) {
    return transformBounds(mesh.boundsMin, mesh.boundsMax, model);
}

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    bool intersects(const Aabb& box) const;

private:
    std::array<glm::vec4, 6> planes_;
};

// Whether a camera draws objects of this layer.
bool cameraSeesLayer(const Camera& camera, int layer);

// A run of a mesh's index list to draw.
struct IndexRange {
    uint32_t first = 0, count = 0;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<Mat4> models;
    // The seen parts of a parted mesh (one model then), neighbours merged; empty: the whole mesh.
    std::vector<IndexRange> ranges;
    float nearest = 1e30f;  // metres from the eye to the closest instance's centre
    Aabb bounds;            // around every instance: which local lights reach the batch
};

enum class BlendMode { opaque, blended, glow };
// Lamp materials glow additively by their alpha (0 by day); others blend below alpha 1.
BlendMode blendModeOf(const Material& material);

struct ViewPlan {
    Mat4 view{1}, projection{1};
    Vec3 eye{0};
    std::vector<DrawBatch> opaque, blended, glow;
    size_t culled = 0;  // renderers outside the frustum or the far clip, or too small to see
};

// One active renderer with a mesh and a material, placed in the world.
struct SceneItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1};
    Aabb bounds;
    std::vector<Aabb> partBounds;  // the world boxes of the mesh's parts, in their order
    int layer = 0;
    float drawDistance = 0;  // metres; 0: as far as the camera sees
};
// Gathered once a frame and shared by every camera.
std::vector<SceneItem> gatherRenderers(const Scene& scene);

// The same gathering kept from frame to frame: an item is rebuilt only when its
// object's world matrix went stale or its renderer, mesh or material changed, so
// a city that stands still costs a few comparisons per renderer.
class SceneItemCache {
public:
    const std::vector<SceneItem>& gather(const Scene& scene);

private:
    // What items_[i] was built from.
    struct Source {
        ObjectId renderer, mesh, material;
        uint64_t meshRevision = 0;
        uint32_t worldRevision = 0;
    };
    std::vector<Source> sources_;
    std::vector<SceneItem> items_;
};

// The items one camera sees, batched. Items that would cover less than
// kMinPixels of a view `pixelHeight` pixels tall are left out (0: keep all).
// `viewDistance` ends the view short of the camera's far clip (where fog hides
// everything); 0 keeps the far clip. `cullX` is the stretch of the view across
// (-1 left edge to 1 right edge) whose items are kept: a view drawn a slice at a
// time sends only what each slice shows.
inline constexpr float kMinPixels = 1.5f;
ViewPlan planView(const std::vector<SceneItem>& items, const Camera& camera, float aspect, float pixelHeight = 0,
                  float viewDistance = 0, glm::vec2 cullX = glm::vec2(-1, 1));
// The distance from `point` to the nearest point of `box`, metres (0 inside).
float distanceTo(const Aabb& box, Vec3 point);


// A soft dark patch on the ground under a vehicle (every active rigid body): its
// pose on the ground and its half extents in the body's own frame, metres.
struct ContactShadow {
    Mat4 groundPose{1};
    float halfWidth = 1, halfLength = 1;
};
std::vector<ContactShadow> gatherContactShadows(const Scene& scene);

// Whether rain falls: the rain sky is up, or any rain volume is active.
bool rainFalling(Scene& scene);

}  // namespace cb
