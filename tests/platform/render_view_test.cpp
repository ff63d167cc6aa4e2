// What each camera sees: the main view, culling by frustum and far clip, layers,
// batching by mesh and material, and the contact shadows under vehicles.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/render/meshes.h"
#include "platform/physics/physics.h"
#include "platform/render/render_view.h"
#include "test_support.h"

namespace cb::test {
namespace {

Camera& addCamera(Scene& scene, const char* name, Vec3 position = Vec3(0), Vec3 euler = Vec3(0)) {
    GameObject& go = scene.createObject(name);
    go.setPosition(position);
    go.setEulerAngles(euler);
    return go.addComponent<Camera>();
}

// Size is set as the scale of a unit box, so it gives the edge lengths in metres. The renderer
// keeps only the material's address, so the material must outlive each use of the renderer.
MeshRenderer& addBox(Scene& scene, Vec3 position, Material& material, Vec3 size = Vec3(1)) {
    GameObject& go = scene.createObject("box");
    go.setPosition(position);
    go.setLocalScale(size);
    MeshRenderer& r = go.addComponent<MeshRenderer>();
    r.mesh = &unitBox(scene.engine().assets());
    r.material = &material;
    return r;
}

// Counts drawn instances and not batches: fifty boxes sharing one batch count as fifty.
size_t drawnCount(const ViewPlan& plan) {
    size_t n = 0;
    for (const auto* list : {&plan.opaque, &plan.blended, &plan.glow})
        for (const DrawBatch& b : *list) n += b.models.size();
    return n;
}

TEST(RenderView, MainCameraIsTheDeepestActiveScreenCamera) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Camera& chase = addCamera(scene, "chase");
    Camera& cab = addCamera(scene, "cab");
    Camera& mirror = addCamera(scene, "mirror");
    // The mirror has the greatest depth on purpose: it would win if cameras that render to a
    // texture were not left out of the choice.
    chase.depth = 0;
    cab.depth = 1;
    mirror.depth = 5;
    mirror.renderToTexture = true;
    EXPECT_EQ(mainCamera(scene), &cab);
    cab.gameObject().setActive(false);
    EXPECT_EQ(mainCamera(scene), &chase);
    const std::vector<Camera*> order = camerasInDrawOrder(scene);
    // The cab is inactive by now, which leaves the mirror and the chase camera. The mirror comes
    // first although its depth of 5 is above the chase camera's 0, so depth alone does not set the
    // order.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.front(), &mirror) << "pictures for the UI are drawn before the screen views";
}

TEST(RenderView, EngineForwardIsIntoTheScreenAndRightIsRight) {
    EngineWithScene world;
    Camera& cam = addCamera(world.scene(), "eye");
    const Mat4 vp = projectionMatrix(cam, 16.0f / 9.0f) * viewMatrix(cam.gameObject());
    // A positive w after projection means the point is in front of the eye, and x / w is its place
    // across the screen, with 0 in the middle. Checking w matters because dividing by a negative w
    // would flip the sign of x and hide a mirrored view.
    const glm::vec4 ahead = vp * glm::vec4(0, 0, 10, 1), right = vp * glm::vec4(2, 0, 10, 1);
    EXPECT_GT(ahead.w, 0);
    EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-5);
    EXPECT_GT(right.x / right.w, 0.05f);
    // Yaw 90 faces +x.
    cam.gameObject().setEulerAngles({0, 90, 0});
    // The point on +x was off to the right before the turn and has to be in the middle after it.
    const glm::vec4 east = projectionMatrix(cam, 1) * viewMatrix(cam.gameObject()) * glm::vec4(10, 0, 0, 1);
    EXPECT_GT(east.w, 0);
    EXPECT_NEAR(east.x / east.w, 0, 1e-5);
}

TEST(RenderView, FrustumAndFarClipCull) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Material& grey = world.engine.assets().add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    Camera& cam = addCamera(scene, "eye");
    cam.farClip = 500;
    addBox(scene, {0, 0, 20}, grey);    // ahead
    addBox(scene, {0, 0, -20}, grey);   // behind
    addBox(scene, {0, 0, 300}, grey);   // between the two draw distances
    addBox(scene, {400, 0, 20}, grey);  // far off to the side
    // Gathered once and planned twice, so the far clip is the only thing that differs between the
    // two plans.
    const std::vector<SceneItem> items = gatherRenderers(scene);
    ViewPlan plan = planView(items, cam, 16.0f / 9.0f);
    // The boxes at z = 20 and z = 300 are drawn; the one behind and the one at x = 400, about 87
    // degrees off the axis, are culled.
    EXPECT_EQ(drawnCount(plan), 2u);
    EXPECT_EQ(plan.culled, 2u);
    cam.farClip = 250;
    plan = planView(items, cam, 16.0f / 9.0f);
    // A far clip of 250 also drops the box at z = 300.
    EXPECT_EQ(drawnCount(plan), 1u);
}

// The kept items must always match a fresh gathering, whatever changed between frames.
TEST(RenderView, KeptItemsFollowEveryKindOfChange) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Material& grey = world.engine.assets().add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    Material& red = world.engine.assets().add<Material>("red", Color{1, 0, 0, 1});
    GameObject& parent = scene.createObject("bus");
    MeshRenderer& child = addBox(scene, {0, 0, 10}, grey);
    child.gameObject().setParent(&parent, true);
    MeshRenderer& lone = addBox(scene, {5, 0, 10}, grey);
    // The changes run in this order and add up, so each step starts from the state the earlier
    // ones left. The first changes nothing and serves to fill the cache; moving an entry changes
    // what the later ones test.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"the parent moves", [&] { parent.setPosition({3, 0, 0}); }},
        {"the physics world moves it", [&] { lone.gameObject().setWorldPoseFromPhysics({7, 1, 2}, Quat(1, 0, 0, 0)); }},
        {"its matrix was read before it moved", [&] {
             (void)child.gameObject().worldMatrix();
             // Reading the matrix before and after the turn leaves it already up to date when the
             // cache gathers, so a cache that looked only for matrices still waiting to be
             // recomputed would miss this move.
             parent.setEulerAngles({0, 45, 0});
             (void)child.gameObject().worldMatrix();
         }},
        {"the material changes", [&] { lone.material = &red; }},
        {"a renderer switches off", [&] { child.setEnabled(false); }},
        {"it switches back on", [&] { child.setEnabled(true); }},
        {"a renderer joins", [&] { addBox(scene, {0, 2, 4}, red, Vec3(2)); }},
    };
    // One cache lives through all the steps; a new one for each step would have nothing old to
    // keep and would prove nothing.
    SceneItemCache cache;
    for (const auto& [what, change] : changes) {
        change();
        const std::vector<SceneItem>& kept = cache.gather(scene);
        const std::vector<SceneItem> fresh = gatherRenderers(scene);
        // Stops the test on a size mismatch, since the loop below uses one index for both lists.
        // The comparison also requires the kept items to be in the same order as the fresh ones.
        ASSERT_EQ(kept.size(), fresh.size()) << what;
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept[i].material, fresh[i].material) << what;
            EXPECT_EQ(kept[i].model, fresh[i].model) << what;
            EXPECT_EQ(kept[i].bounds.min, fresh[i].bounds.min) << what;
            EXPECT_EQ(kept[i].bounds.max, fresh[i].bounds.max) << what;
        }
    }
}

TEST(RenderView, ItemsSmallerThanAPixelOrTwoAreLeftOut) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Material& grey = world.engine.assets().add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    Camera& cam = addCamera(scene, "eye");
    // What counts is size against distance. The bolt has 0.1 / 400 = 0.00025, while the car, 4 /
    // 400, and the tiny box, 0.01 / 1, both have 0.01, forty times as much. So the smallest box
    // stays and the bolt goes.
    addBox(scene, {0, 0, 400}, grey, Vec3(0.1f));  // a bolt far away: well under a pixel
    addBox(scene, {0, 0, 400}, grey, Vec3(4));     // a car at the same distance: several pixels
    addBox(scene, {0, 0, 1}, grey, Vec3(0.01f));   // tiny but right in front of the eye
    const std::vector<SceneItem> items = gatherRenderers(scene);
    EXPECT_EQ(drawnCount(planView(items, cam, 16.0f / 9.0f)), 3u) << "no view height: nothing is too small";
    const ViewPlan plan = planView(items, cam, 16.0f / 9.0f, 720);
    EXPECT_EQ(drawnCount(plan), 2u);
    EXPECT_EQ(plan.culled, 1u);
}

// A parted mesh is culled and cut by distance part by part; the seen parts
// that follow each other in the index list draw as one range.
TEST(RenderView, PartedMeshesDrawOnlyTheirSeenPartsInMergedRanges) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Assets& assets = world.engine.assets();
    Material& grey = assets.add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    const Mesh& box = unitBox(assets);
    Mesh& strip = assets.add<Mesh>("strip");
    // Parts 0..4 at z = -40 (behind), 20, 60, 200, 400 metres; part 5 off to the side at z = 60.
    const Vec3 places[] = {{0, 0, -40}, {0, 0, 20}, {0, 0, 60}, {0, 0, 200}, {0, 0, 400}, {400, 0, 60}};
    for (Vec3 at : places) {
        // The offset goes into the vertices themselves, so the parts differ in distance although
        // the object has a single pose.
        std::vector<Vertex> moved = box.vertices;
        for (Vertex& v : moved) v.position += at;
        strip.appendPart(moved, box.indices);
    }
    // Bounds are computed after the last part is in, so that they take in all six.
    strip.computeBounds();
    const uint32_t n = uint32_t(box.indices.size());
    ASSERT_EQ(strip.parts.size(), 6u);
    // Each part adds the same n indices, so part k starts at k * n; the expected ranges below rely
    // on this.
    EXPECT_EQ(strip.parts[4].firstIndex, 4 * n);
    EXPECT_EQ(strip.vertices.size(), 6 * box.vertices.size());

    GameObject& go = scene.createObject("strip");
    MeshRenderer& r = go.addComponent<MeshRenderer>();
    r.mesh = &strip;
    r.material = &grey;
    Camera& cam = addCamera(scene, "eye");
    struct Case {
        float drawDistance;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first part, part count
    };
    // A draw distance of 0 sets no limit, so parts 1 to 4 merge into one range of 4 * n indices
    // from n. At 100 only the parts at 20 and 60 m remain, and at 10 none does. Part 0 is behind
    // the eye and part 5 about 81 degrees to the side, so neither is in a range.
    for (const Case& c : {Case{0, {{1, 4}}}, Case{100, {{1, 2}}}, Case{10, {}}}) {
        r.drawDistance = c.drawDistance;
        const ViewPlan plan = planView(gatherRenderers(scene), cam, 16.0f / 9.0f);
        if (c.ranges.empty()) {
            EXPECT_TRUE(plan.opaque.empty()) << c.drawDistance;
            // With no part left, the whole renderer counts as one culled item, not as six.
            EXPECT_EQ(plan.culled, 1u);
            continue;
        }
        ASSERT_EQ(plan.opaque.size(), 1u) << c.drawDistance;
        const DrawBatch& b = plan.opaque[0];
        ASSERT_EQ(b.ranges.size(), c.ranges.size()) << c.drawDistance;
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(b.ranges[i].first, c.ranges[i].first * n) << c.drawDistance;
            EXPECT_EQ(b.ranges[i].count, c.ranges[i].second * n) << c.drawDistance;
        }
        // The middle of the whole strip is near z = 180, far outside the tolerance around 20.
        EXPECT_NEAR(b.nearest, 20, 1) << "the nearest seen part, not the mesh's centre";
    }

    // Kept from frame to frame, the parts' boxes follow the object: moved 400 m
    // to the left, only the side part is ahead of a narrow eye.
    r.drawDistance = 0;
    // After the move below, part 4 stands at (-400, 400), 45 degrees off the axis, where a wider
    // view could still catch it.
    cam.fieldOfView = 30;
    SceneItemCache cache;
    (void)cache.gather(scene);
    // The cache was filled with the strip at the origin, so boxes kept from that pose would give
    // parts 1 to 4 again.
    go.setPosition({-400, 0, 0});
    const ViewPlan moved = planView(cache.gather(scene), cam, 16.0f / 9.0f);
    ASSERT_EQ(moved.opaque.size(), 1u);
    ASSERT_EQ(moved.opaque[0].ranges.size(), 1u);
    // Part 5 has moved from x = 400 to x = 0, straight ahead at 60 m.
    EXPECT_EQ(moved.opaque[0].ranges[0].first, 5 * n);
    EXPECT_EQ(moved.opaque[0].ranges[0].count, n);
}

TEST(RenderView, LayersDecideWhichCamerasDrawAnObject) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Material& grey = world.engine.assets().add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    addBox(scene, {0, 0, 20}, grey);
    // Both boxes stand in the same place, so only the layer can decide which is drawn.
    addBox(scene, {0, 0, 20}, grey).gameObject().setLayer(kLayerMap);
    Camera& cam = addCamera(scene, "eye");
    const std::vector<SceneItem> items = gatherRenderers(scene);
    struct Case {
        bool mapOnly, includeMap;
        size_t drawn;
    };
    // With neither flag only the ordinary box is drawn, with mapOnly only the map box, and with
    // includeMapLayer both. The count of 1 in the first two cases does not say which box it was.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 1}, Case{false, true, 2}}) {
        cam.mapOnly = c.mapOnly;
        cam.includeMapLayer = c.includeMap;
        EXPECT_EQ(drawnCount(planView(items, cam, 1)), c.drawn) << c.mapOnly << c.includeMap;
    }
}

TEST(RenderView, SameMeshAndMaterialShareOneBatchAndLampsGlow) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Assets& assets = world.engine.assets();
    Material& grey = assets.add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    Material& glass = assets.add<Material>("glass", Color{0.5f, 0.6f, 0.7f, 0.4f});
    Material lamp("lamp.street", {1, 0.9f, 0.5f, 0});
    // A grid of ten columns and five rows: box 37 stands at x = 7, z = 23. The poses all differ,
    // so sharing a batch depends on mesh and material alone.
    for (int i = 0; i < 50; ++i) addBox(scene, {float(i % 10), 0, 20.0f + float(i / 10)}, grey);
    addBox(scene, {0, 2, 20}, glass);
    addBox(scene, {0, 4, 20}, lamp);
    Camera& cam = addCamera(scene, "eye");
    // The gathered items are a temporary and gone after this line, so the checks below rest on
    // what the plan itself holds.
    const ViewPlan plan = planView(gatherRenderers(scene), cam, 16.0f / 9.0f);
    ASSERT_EQ(plan.opaque.size(), 1u);
    EXPECT_EQ(plan.opaque[0].models.size(), 50u);
    // The glass, with an alpha of 0.4, leaves the opaque list for the blended one.
    ASSERT_EQ(plan.blended.size(), 1u);
    ASSERT_EQ(plan.glow.size(), 1u) << "a lamp of alpha 0 (day) is still drawn, unlit";
    EXPECT_EQ(blendModeOf(lamp), BlendMode::glow);
}

TEST(RenderView, ContactShadowSitsUnderTheBodyAlongItsHeading) {
    EngineWithScene world;
    Scene& scene = world.scene();
    Material& grey = world.engine.assets().add<Material>("grey", Color{0.5f, 0.5f, 0.5f, 1});
    GameObject& bus = scene.createObject("bus");
    bus.addComponent<Rigidbody>();
    bus.setPosition({10, 0, 5});
    bus.setEulerAngles({0, 90, 0});
    // The bus body is 2.5 wide, 3 high and 12 long, with its middle 1.6 above the ground, so its
    // underside is at 1.6 - 1.5 = 0.1.
    addShape(scene, bus, unitBox(world.engine.assets()), grey, {0, 1.6f, 0}, {2.5f, 3, 12});
    addBox(scene, {0, 0, 0}, grey);  // no body: no shadow
    const std::vector<ContactShadow> shadows = gatherContactShadows(scene);
    ASSERT_EQ(shadows.size(), 1u);
    const ContactShadow& s = shadows[0];
    // Half of the body's width plus a margin of 0.3 that lets the shadow reach past the sides; the
    // length gets the same margin.
    EXPECT_NEAR(s.halfWidth, 1.25f + 0.3f, 1e-4);
    EXPECT_NEAR(s.halfLength, 6 + 0.3f, 1e-4);
    // Column 3 of the pose is its translation. The height is the underside at 0.1 plus a lift of
    // 0.03.
    const Vec3 centre = Vec3(s.groundPose[3]);
    EXPECT_NEAR(centre.x, 10, 1e-4);
    EXPECT_NEAR(centre.y, 0.1f + 0.03f, 1e-4);
    // The patch's length runs along the bus: +x after a yaw of 90.
    const Vec3 along = Vec3(s.groundPose * glm::vec4(0, 0, 1, 0));
    // The w of 0 leaves the translation out, so this is the pure direction of the patch's local z
    // axis.
    EXPECT_NEAR(along.x, 1, 1e-4);
}

}  // namespace
}  // namespace cb::test
