/*
 * Draws a scene with OpenGL: the contents are gathered once a frame, then each camera plans its
 * view, uploads its instances and draws its passes. Cameras that render to textures draw into
 * targets of their own, the others into viewports of a shared screen pass. GPU meshes and targets
 * are kept between frames under object keys. The passes hand OpenGL state on to one another, so
 * their order matters. Measured frame times feed the statistics and, on a software renderer with
 * automatic resolution, the governor that picks the drawing scale.
 */
#include "platform/render/render_gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/render_gl_shaders.h"

namespace cb {

namespace {

// The hemispheric ambient is the sky's share of the light; the sun adds the rest.
constexpr float kAmbientScale = 0.55f;
constexpr float kSunScale = 0.9f;
// Lamp materials: how bright a lamp of alpha 1 glows.
constexpr float kGlowGain = 1.6f;
constexpr int kMaxRainStreaks = 4000;
constexpr float kShadowStrength = 0.55f;
constexpr size_t kMaxLocalLights = 4;  // per batch: as many as the lit shader takes
// Past this share of fog the view ends: what is left would show by 3 % at most.
constexpr float kFogHides = 0.97f;
// Pools of lamp light farther than this are too small and too fogged to see.
constexpr float kPoolDistance = 400;  // metres
constexpr float kPoolLift = 0.03f;    // metres above the ground: over road and pavement
// Render-to-texture pictures are never drawn smaller than this.
constexpr int kMinTexturePixels = 16;

// A null name, which glGetString gives on an error, counts as a GPU. The match is by substring,
// since drivers put more than the rasteriser's name in this string.
bool namesSoftwareRasteriser(const char* renderer) {
    if (!renderer) return false;
    const std::string r(renderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// GLSL wants #version ahead of everything else but blanks and comments, so the define goes in
// after it. One fragment source thus yields both lit programs.
std::string litSource(bool localLights) {
    return std::string("#version 330 core\n") + (localLights ? "#define kLocalLights 1\n" : "") + gl::kLitFragment;
}

// Generation in the high half, index in the low: generation 2, index 5 gives 0x200000005. An index
// that comes back under a new generation gets a different key and so does not pick up the old
// object's GPU data.
uint64_t keyOf(const Object& o) { return (uint64_t(o.id().generation) << 32) | o.id().index; }
Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

struct GlRenderer::GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei count = 0;
    // Starts at the largest value, so a mesh still at revision 0 counts as changed and is uploaded
    // on first use.
    uint64_t revision = ~uint64_t(0);
};

// One instance as the lit shader takes it: where it stands and its material.
struct GlRenderer::Instance {
    // Comes first, since pointInstancesAt reads the four columns from the instance's first byte. A
    // change of field types here needs the same change in the attributes set there.
    Mat4 model;
    Vec3 colour;
    glm::vec4 emission;  // w: 1 when unlit
};

struct GlRenderer::Target {
    gl::RenderTarget target;
    // Lets forgetStaleTargets match the picture to a camera still in the scene.
    Ref<Camera> camera;
};

struct GlRenderer::LocalLight {
    // position.w is the light's range in metres; direction.w is 1 for a spot light and 0 for a
    // point light.
    glm::vec4 position, direction;
    Vec3 colour;
};

struct GlRenderer::Lighting {
    Vec3 sunDir{0, -1, 0}, sunColor{0};
    std::vector<LocalLight> locals;  // nearest the eye first
    Vec3 ambSky, ambEquator, ambGround;
    Vec3 sky{0.5f, 0.7f, 0.9f}, fogColor{0.6f};
    // fogEnd takes the fog's share at distance d as 1 - exp(-density * d). At 0.004 it gives 3.507
    // / 0.004, about 877 m.
    float fogDensity = 0;
    // Where the fog hides everything (metres); 0 without fog.
    float fogEnd() const { return fogDensity > 0 ? -std::log(1 - kFogHides) / fogDensity : 0; }
};

// One pool of light as the pool shader takes it.
struct GlRenderer::Pool {
    // The centre in world space, already lifted off the ground, with the radius in w. Field
    // offsets are wired into the pool vertex array in the constructor.
    glm::vec4 centreRadius;
    Vec3 colour;
};

// What every camera of one frame shares.
struct GlRenderer::Frame {
    // The scene and the items are borrowed, so a Frame must not outlive the render call that made
    // it.
    Scene& scene;
    const std::vector<SceneItem>& items;
    std::vector<ContactShadow> shadows;
    std::vector<Pool> pools;
    float seconds = 0;
    bool rain = false;
};

// Needs a current OpenGL context, because the initialisers already query the driver, build
// programs and create buffers.
GlRenderer::GlRenderer()
    : software_(namesSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))),
      baseInstance_(epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")),
      lit_(gl::kLitVertex, litSource(false).c_str()),
      litLocal_(gl::kLitVertex, litSource(true).c_str()),
      sky_(gl::kSkyVertex, gl::kSkyFragment),
      rain_(gl::kRainVertex, gl::kRainFragment),
      shadow_(gl::kShadowVertex, gl::kShadowFragment),
      pool_(gl::kPoolVertex, gl::kPoolFragment),
      emptyVao_(gl::makeVertexArray()),
      rainVao_(gl::makeVertexArray()),
      quadVao_(gl::makeVertexArray()),
      poolVao_(gl::makeVertexArray()),
      instances_(gl::makeBuffer()),
      rainSeeds_(gl::makeBuffer()),
      quad_(gl::makeBuffer()),
      poolInstances_(gl::makeBuffer()),
      governor_(softwareStartScale()) {
    // Rain streaks: fixed random places in a box that wraps around the eye.
    Random random(7);
    // Each streak is a line of two vertices at the same seed, with w telling its ends apart (0 and
    // 1); drawRain therefore draws two vertices a streak.
    std::vector<glm::vec4> seeds;
    for (int i = 0; i < kMaxRainStreaks; ++i) {
        const glm::vec4 s(random.range(0.0f, 1.0f), random.range(0.0f, 1.0f), random.range(0.0f, 1.0f), 0);
        seeds.push_back(s);
        seeds.push_back({s.x, s.y, s.z, 1});
    }
    glBindVertexArray(rainVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, rainSeeds_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(seeds.size() * sizeof(glm::vec4)), seeds.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);

    // Two triangles covering -1 to 1 on both axes, shared by the contact shadows and the light
    // pools.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindVertexArray(quadVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glBindVertexArray(poolVao_.get());
    glEnableVertexAttribArray(0);
    // Reads the corners from quad_, which is still bound: the array buffer binding is not part of
    // a vertex array, and this call records whichever buffer is bound at the time. Binding another
    // buffer before this line would feed the pools the wrong corners.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, poolInstances_.get());
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Pool), nullptr);
    // A divisor of 1 moves the attribute on once per pool instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Pool), reinterpret_cast<const void*>(offsetof(Pool, colour)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

// Defined here, where the nested types are complete, as destroying them through unique_ptr
// requires.
GlRenderer::~GlRenderer() = default;

float GlRenderer::softwareStartScale() {
    // llvmpipe shades with one thread per core unless told otherwise.
    const char* threads = std::getenv("LP_NUM_THREADS");
    // Eight threads start at 0.7. A value atoi can't read, or a core count the library can't tell,
    // comes out as 0 and starts at the lowest scale, 0.6.
    const int n = threads ? std::atoi(threads) : int(std::thread::hardware_concurrency());
    return n >= 12 ? 0.8f : n >= 6 ? 0.7f : 0.6f;
}

// Creates the mesh's vertex array on first use and refills its buffers when the revision differs
// from the one last uploaded. Data changed without a new revision goes unnoticed. The returned
// reference stays good while the map grows, as the entry is held by pointer.
GlRenderer::GpuMesh& GlRenderer::gpuMesh(const Mesh& mesh) {
    auto& slot = meshes_[keyOf(mesh)];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->vao = gl::makeVertexArray();
        slot->vertices = gl::makeBuffer();
        slot->indices = gl::makeBuffer();
        glBindVertexArray(slot->vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, slot->vertices.get());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        // Attributes 2 to 7 are the per-instance ones: four matrix columns, colour and emission.
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // Drivers with base instance keep these pointers for good; the others have them moved
        // before each batch. They survive uploadInstances because it gives the same buffer new
        // storage and does not replace the buffer object.
        pointInstancesAt(0);
        // The index buffer binding belongs to the vertex array, so it is made while that is bound
        // and comes back with it at every draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices.get());
        glBindVertexArray(0);
    }
    if (slot->revision != mesh.revision) {
        slot->revision = mesh.revision;
        slot->count = GLsizei(mesh.indices.size());
        // Must be bound before the index upload below, which goes to whichever index buffer the
        // current vertex array holds.
        glBindVertexArray(slot->vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, slot->vertices.get());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    return *slot;
}

// The first directional light found becomes the sun and further ones are ignored. Without one the
// sun colour stays black and ambient light is all that remains of the daylight.
GlRenderer::Lighting GlRenderer::lighting(Scene& scene, const Camera& camera) const {
    const RenderSettings& rs = scene.renderSettings();
    Lighting l;
    l.ambSky = rgb(rs.ambientSkyColor) * kAmbientScale;
    l.ambEquator = rgb(rs.ambientEquatorColor) * kAmbientScale;
    l.ambGround = rgb(rs.ambientGroundColor) * kAmbientScale;
    bool sunFound = false;
    for (Light* light : scene.findAll<Light>()) {
        const GameObject& go = light->gameObject();
        if (light->type == LightType::directional) {
            if (sunFound) continue;
            sunFound = true;
            l.sunDir = glm::normalize(go.forward());
            l.sunColor = rgb(light->color) * light->intensity * kSunScale;
        } else if (light->intensity > 0 && light->range > 0) {
            l.locals.push_back({glm::vec4(go.position(), light->range),
                                glm::vec4(go.forward(), light->type == LightType::spot ? 1.0f : 0.0f),
                                rgb(light->color) * light->intensity});
        }
    }
    const Vec3 eye = camera.gameObject().position();
    // Sorted by distance to the eye because drawBatches takes the first few that reach a batch:
    // when more lights reach it than the shader takes, those far from the viewer are dropped.
    std::sort(l.locals.begin(), l.locals.end(), [&](const LocalLight& a, const LocalLight& b) {
        return glm::length(Vec3(a.position) - eye) < glm::length(Vec3(b.position) - eye);
    });
    if (const Material* sky = rs.skybox.get()) l.sky = rgb(sky->color);
    // Orthographic views get no fog. In the others rain brings fog even when the scene has it
    // switched off, in the sky's colour and at the scene's density.
    const bool mapView = camera.orthographic;
    if (rs.fog && !mapView) {
        l.fogColor = rgb(rs.fogColor);
        l.fogDensity = rs.fogDensity;
    } else if (rainFalling(scene) && !mapView) {
        l.fogColor = l.sky;
        l.fogDensity = rs.fogDensity;
    }
    return l;
}

// Uniforms belong to a program, so each lit program used in a pass needs this call of its own. It
// also puts uAlpha back to 1 after a blended pass has changed it.
void GlRenderer::useLit(const gl::Program& program, const ViewPlan& plan, const Lighting& l) {
    program.use();
    program.set("uViewProj", plan.projection * plan.view);
    program.set("uSunDir", l.sunDir);
    program.set("uSunColor", l.sunColor);
    program.set("uAmbSky", l.ambSky);
    program.set("uAmbEquator", l.ambEquator);
    program.set("uAmbGround", l.ambGround);
    program.set("uEye", plan.eye);
    program.set("uFogColor", l.fogColor);
    program.set("uFogDensity", l.fogDensity);
    program.set("uAlpha", 1.0f);
}

void GlRenderer::uploadInstances(const ViewPlan& plan) {
    // One upload a view into fresh storage: rewriting a buffer that queued draws
    // still read would make a software rasteriser finish them first. Each
    // instance carries its material, so batches change no uniforms between draws.
    std::vector<Instance> instances;
    // This order must match the order of the drawBatches calls in drawView, which find their
    // instances by counting on from one list to the next.
    const std::pair<const std::vector<DrawBatch>*, BlendMode> lists[] = {
        {&plan.opaque, BlendMode::opaque}, {&plan.glow, BlendMode::glow}, {&plan.blended, BlendMode::blended}};
    for (const auto& [list, mode] : lists)
        for (const DrawBatch& b : *list) {
            const Material& m = *b.material;
            // A switch material with alpha 0 puts the emission out; at 0.5 it shows at half
            // strength.
            Vec3 emission = rgb(m.emission) * (m.switchedBy ? m.switchedBy->color.a : 1.0f);
            // The glow follows the material's own alpha: a channel of 0.5 at alpha 0.5 adds 0.5 *
            // 0.5 * 1.6 = 0.4.
            if (mode == BlendMode::glow) emission += rgb(m.color) * m.color.a * kGlowGain;
            for (const Mat4& model : b.models) instances.push_back({model, rgb(m.color), glm::vec4(emission, m.unlit ? 1 : 0)});
        }
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

// Batches that no local light reaches use the cheaper lit program, the rest the one with a light
// loop. `firstInstance` comes in as the list's start in the uploaded instances and goes out as the
// start of the next list.
void GlRenderer::drawBatches(const std::vector<DrawBatch>& batches, BlendMode mode, const ViewPlan& plan,
                             const Lighting& l, size_t& firstInstance) {
    useLit(lit_, plan, l);
    const gl::Program* current = &lit_;
    // The local-light program gets the view's uniforms when a batch first needs it. Later switches
    // just select a program, since it keeps its uniforms while the other is in use.
    bool localReady = false;
    for (const DrawBatch& b : batches) {
        GpuMesh& gm = gpuMesh(*b.mesh);
        const Material& m = *b.material;
        // The lights that reach this batch, nearest the eye first.
        std::array<glm::vec4, kMaxLocalLights> positions, directions;
        std::array<Vec3, kMaxLocalLights> colours;
        size_t reach = 0;
        for (const LocalLight& light : l.locals)
            if (reach < kMaxLocalLights && !m.unlit && distanceTo(b.bounds, Vec3(light.position)) < light.position.w) {
                positions[reach] = light.position;
                directions[reach] = light.direction;
                colours[reach] = light.colour;
                ++reach;
            }
        const gl::Program& program = reach == 0 ? lit_ : litLocal_;
        if (&program != current) {
            if (&program == &litLocal_ && !localReady) {
                useLit(litLocal_, plan, l);
                localReady = true;
            } else {
                program.use();
            }
            current = &program;
        }
        if (reach > 0) {
            program.set("uLightCount", int(reach));
            program.set("uLightPos", std::span(positions.data(), reach));
            program.set("uLightDir", std::span(directions.data(), reach));
            program.set("uLightColor", std::span(colours.data(), reach));
            program.set("uColor", rgb(m.color));
        }
        if (mode == BlendMode::blended) program.set("uAlpha", m.color.a);
        // Instances come from the view's one upload; only where they start moves.
        glBindVertexArray(gm.vao.get());
        // Without base instance a draw call starts at instance 0, so the attribute pointers
        // themselves are moved to this batch's first instance.
        if (!baseInstance_) pointInstancesAt(firstInstance);
        const GLsizei instances = GLsizei(b.models.size());
        // No ranges means the whole mesh; otherwise each range is its own draw call over the same
        // instances.
        if (b.ranges.empty()) drawInstanced({0, uint32_t(gm.count)}, instances, firstInstance);
        for (const IndexRange& r : b.ranges) drawInstanced(r, instances, firstInstance);
        firstInstance += b.models.size();
    }
}

// Changes the vertex array that is bound at the time, so the caller binds the mesh's own first. A
// matrix takes four attributes, one a column, since an attribute holds at most four floats.
void GlRenderer::pointInstancesAt(size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    const size_t start = firstInstance * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(2 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(start + sizeof(glm::vec4) * size_t(c)));
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(start + offsetof(Instance, colour)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(start + offsetof(Instance, emission)));
}

void GlRenderer::drawInstanced(const IndexRange& range, GLsizei instances, size_t firstInstance) {
    // OpenGL takes the start as a byte offset: index 36 lies at byte 144.
    const auto* offset = reinterpret_cast<const void*>(size_t(range.first) * sizeof(uint32_t));
    if (baseInstance_)
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, GLsizei(range.count), GL_UNSIGNED_INT, offset, instances,
                                            GLuint(firstInstance));
    else
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(range.count), GL_UNSIGNED_INT, offset, instances);
    ++drawCalls_;
}

// Picks the pools near enough and inside the view, and draws them all in one instanced call.
// Returning early when none are left saves the state changes.
void GlRenderer::drawPools(const ViewPlan& plan, const Lighting& l, const std::vector<Pool>& pools) {
    if (pools.empty()) return;
    const Mat4 viewProj = plan.projection * plan.view;
    const Frustum frustum(viewProj);
    std::vector<Pool> seen;
    for (const Pool& p : pools) {
        const Vec3 c(p.centreRadius);
        const float r = p.centreRadius.w;
        // A flat box around the disc, 0.1 m high so that it has some volume for the frustum test.
        const Aabb box{c - Vec3(r, 0, r), c + Vec3(r, 0.1f, r)};
        if (distanceTo(box, plan.eye) < kPoolDistance && frustum.intersects(box)) seen.push_back(p);
    }
    if (seen.empty()) return;
    pool_.use();
    pool_.set("uViewProj", viewProj);
    pool_.set("uEye", plan.eye);
    pool_.set("uFogDensity", l.fogDensity);
    glBindBuffer(GL_ARRAY_BUFFER, poolInstances_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(seen.size() * sizeof(Pool)), seen.data(), GL_STREAM_DRAW);
    glBindVertexArray(poolVao_.get());
    // Depth is still tested, so walls hide the pools behind them, but not written, so overlapping
    // pools add up instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(seen.size()));
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawRain(const ViewPlan& plan, float seconds, float density) {
    // A density of 0.5 gives 2000 streaks, or 4000 vertices. The clamp keeps the draw within the
    // seed buffer.
    const int streaks = std::clamp(int(float(kMaxRainStreaks) * density), 0, kMaxRainStreaks);
    rain_.use();
    rain_.set("uViewProj", plan.projection * plan.view);
    rain_.set("uEye", plan.eye);
    rain_.set("uTime", seconds);
    rain_.set("uColor", glm::vec4(0.75f, 0.8f, 0.88f, 0.45f));
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(rainVao_.get());
    glDrawArrays(GL_LINES, 0, streaks * 2);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// Runs after the opaque pass and darkens what is already there. It leaves blending switched on, so
// a pass added after it must set the blending it needs.
void GlRenderer::drawShadows(const ViewPlan& plan, const std::vector<ContactShadow>& shadows) {
    if (shadows.empty()) return;
    shadow_.use();
    shadow_.set("uViewProj", plan.projection * plan.view);
    shadow_.set("uStrength", kShadowStrength);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the quads slightly towards the eye in depth, so that they win over the ground they lie
    // on instead of flickering with it.
    glPolygonOffset(-1, -1);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao_.get());
    for (const ContactShadow& s : shadows) {
        shadow_.set("uModel", s.groundPose * glm::scale(Mat4(1), Vec3(s.halfWidth, 1, s.halfLength)));
        // Fade over the last 0.6 m of each side.
        shadow_.set("uSoft", glm::vec2(std::min(1.0f, 0.6f / s.halfWidth), std::min(1.0f, 0.6f / s.halfLength)));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// The depth test is loosened to less-or-equal because a fragment at depth 1 would fail GL_LESS
// against a cleared depth of 1. GL_LESS is put back at the end for the passes that follow.
void GlRenderer::drawSky(const Mat4& viewProj, const Lighting& l) {
    // After the opaque pass, so only the pixels the city leaves open are shaded.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uInvViewProj", glm::inverse(viewProj));
    sky_.set("uSky", l.sky);
    sky_.set("uFogColor", l.fogColor);
    sky_.set("uFogAmount", l.fogDensity > 0 ? 0.5f : 0.0f);
    // The core profile refuses to draw without a vertex array, even when, as here, no attributes
    // are read.
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws one camera into the framebuffer and viewport the caller has bound. Solid things go first
// to fill the depth buffer, then the sky, pools and shadows on top of them, and see-through
// surfaces and rain last. `cullX` narrows planning to a slice of the view's width.
void GlRenderer::drawView(const Frame& frame, const Camera& camera, int pixelWidth, int pixelHeight, glm::vec2 cullX) {
    const float aspect = float(pixelWidth) / float(pixelHeight);
    const Lighting l = lighting(frame.scene, camera);
    const ViewPlan plan = planView(frame.items, camera, aspect, float(pixelHeight), l.fogEnd(), cullX);
    const Mat4 viewProj = plan.projection * plan.view;

    if (camera.orthographic) glClearColor(0.18f, 0.2f, 0.19f, 1);
    // Perspective views clear depth alone, as the sky covers the pixels left open. Orthographic
    // views draw no sky and clear the colour too. Clearing obeys the scissor box, so neighbouring
    // views keep their pixels.
    glClear(camera.orthographic ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

    uploadInstances(plan);
    // Runs on through all three drawBatches calls and must not be reset between them.
    size_t firstInstance = 0;
    glDisable(GL_BLEND);
    drawBatches(plan.opaque, BlendMode::opaque, plan, l, firstInstance);
    drawBatches(plan.glow, BlendMode::glow, plan, l, firstInstance);
    if (!camera.orthographic) {
        drawSky(viewProj, l);
        drawPools(plan, l, frame.pools);
    }
    drawShadows(plan, frame.shadows);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(plan.blended, BlendMode::blended, plan, l, firstInstance);
    // Needed beyond this pass: glClear leaves the depth buffer alone while depth writes are off,
    // so the next view would start with this one's depths.
    glDepthMask(GL_TRUE);
    if (frame.rain && !camera.orthographic) drawRain(plan, frame.seconds, 1.0f);
    glDisable(GL_BLEND);
}

// Draws a camera's picture into its own target, made on first use. The caller still has to call
// finishPicture on the result once all drawing is queued.
const gl::RenderTarget& GlRenderer::drawPicture(const Frame& frame, Camera& camera, float scale,
                                                const QualitySettings& quality) {
    auto& slot = targets_[keyOf(camera)];
    if (!slot) slot = std::make_unique<Target>();
    slot->camera = &camera;
    gl::RenderTarget& target = slot->target;
    // At scale 0.6 a picture of 512 x 256 becomes 307 x 153, the fractions being cut off.
    const auto scaled = [&](int pixels) { return std::max(kMinTexturePixels, int(float(pixels) * scale)); };
    // Mipmaps wait for the picture and then cost a software rasteriser more than
    // the picture did: the governor's pictures have none (the UI shows them at
    // about their own size); a fixed scale keeps the settings' filtering.
    const bool mipmaps = quality.anisotropicFiltering && !(software_ && quality.resolutionScale == kAutomaticResolution);
    const bool fresh = target.ensure(scaled(camera.textureWidth), scaled(camera.textureHeight), 0, mipmaps);
    const int w = target.width(), h = target.height();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, w, h);
    // Map pictures move slowly: half of one a frame, the halves taking turns, is
    // fresh enough and costs every frame the same. A new picture is drawn whole.
    const bool mapCamera = camera.mapOnly || camera.includeMapLayer;
    if (!mapCamera || fresh) {
        drawView(frame, camera, w, h);
        return target;
    }
    // The viewport stays that of the whole picture, so both halves line up; the scissor limits
    // clearing and drawing, and the cull range skips objects of the other half. With a width of
    // 307 the left half gets 153 columns and the right 154.
    const bool right = frame_ % 2 != 0;
    const int mid = w / 2;
    glEnable(GL_SCISSOR_TEST);
    glScissor(right ? mid : 0, 0, right ? w - mid : mid, h);
    drawView(frame, camera, w, h, right ? glm::vec2(0, 1) : glm::vec2(-1, 0));
    glDisable(GL_SCISSOR_TEST);
    return target;
}

// Frees the pictures of cameras that are not in this frame's list. Erasing hands back the next
// entry, so the loop goes on without touching the removed one.
void GlRenderer::forgetStaleTargets(const std::vector<Camera*>& cameras) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        const bool live = std::any_of(cameras.begin(), cameras.end(),
                                      [&](const Camera* c) { return it->second->camera.get() == c; });
        it = live ? std::next(it) : targets_.erase(it);
    }
}

// Measures from one call to the next, so the time covers everything the program did in between,
// not just the drawing. The first call has nothing to compare with and just notes the time.
void GlRenderer::measureFrame(const QualitySettings& quality) {
    const auto now = std::chrono::steady_clock::now();
    if (lastFrame_) {
        const float ms = std::chrono::duration<float, std::milli>(now - *lastFrame_).count();
        times_.add(ms);
        if (software_ && quality.resolutionScale == kAutomaticResolution) governor_.addFrame(ms);
    }
    lastFrame_ = now;
    stats_.software = software_;
    stats_.fps = times_.fps();
    stats_.p99Ms = times_.p99Ms();
    // A software rasteriser pays for every sample: the governor's picture has none.
    const bool automatic = quality.resolutionScale == kAutomaticResolution;
    // A fixed setting of 0.3 is raised to 0.5. On a GPU the automatic setting means full size.
    stats_.resolutionScale = !automatic ? std::clamp(quality.resolutionScale, 0.5f, 1.0f)
                             : software_ ? governor_.scale()
                                         : 1.0f;
    stats_.samples = automatic && software_ ? 0 : quality.antiAliasing >= 2 ? 2 : 0;
}

std::vector<GlRenderer::Pool> GlRenderer::gatherPools(Scene& scene) {
    std::vector<Pool> out;
    for (const LightPools* set : scene.findAll<LightPools>()) {
        const Material* on = set->switchedBy.get();
        const float strength = on ? on->color.a : 1.0f;
        // Lamps that are off add no pools, so by day the list can be empty and drawPools returns
        // at once.
        if (strength <= 0) continue;
        const Mat4& world = set->gameObject().worldMatrix();
        // The centre moves with the object's full transform, but the radius is taken as it stands,
        // so scaling the object does not widen its pools. The lift is added afterwards, along the
        // world's y axis.
        for (const LightPool& p : set->pools)
            out.push_back({glm::vec4(Vec3(world * glm::vec4(p.centre, 1)) + Vec3(0, kPoolLift, 0), p.radius),
                           p.colour * strength});
    }
    return out;
}

// Timing comes before the size check, so statistics go on while the window has no area; such a
// frame draws nothing and leaves the main view's record empty.
void GlRenderer::render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) {
    drawCalls_ = 0;
    main_ = {};
    measureFrame(quality);
    if (width <= 0 || height <= 0) return;
    const Frame frame{scene,        sceneItems_.gather(scene), gatherContactShadows(scene), gatherPools(scene),
                      seconds,      rainFalling(scene)};
    const std::vector<Camera*> cameras = camerasInDrawOrder(scene);
    const Camera* main = mainCamera(scene);
    forgetStaleTargets(cameras);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from outside, as in a left-handed engine; the view
    // matrix's mirror keeps them clockwise on screen.
    glFrontFace(GL_CW);

    const float scale = stats_.resolutionScale;
    const gl::ScreenPass pass = screen_.begin(width, height, scale, stats_.samples);
    glViewport(0, 0, pass.width, pass.height);
    // Clears the whole pass to black, so areas that no camera's viewport covers don't show old
    // pixels.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Map pictures read its parity to choose their half, so it advances once a frame, before any
    // camera is drawn.
    ++frame_;
    std::vector<const gl::RenderTarget*> drawn;
    for (Camera* cam : cameras) {
        if (cam->renderToTexture) {
            drawn.push_back(&drawPicture(frame, *cam, scale, quality));
            continue;
        }
        const ViewRect& v = cam->viewport;
        const int vx = int(v.x * float(pass.width)), vw = std::max(1, int(v.w * float(pass.width)));
        // ViewRect counts from the top and OpenGL from the bottom. In a pass 600 high, y = 0.25
        // and h = 0.5 give a height of 300 and a bottom edge at 600 - 150 - 300 = 150.
        const int vh = std::max(1, int(v.h * float(pass.height))), vy = pass.height - int(v.y * float(pass.height)) - vh;
        // Bound again for each screen camera, since a picture drawn before it leaves its own
        // framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
        glViewport(vx, vy, vw, vh);
        // The viewport does not limit glClear; without the scissor each camera's clear would wipe
        // the views drawn before it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        drawView(frame, *cam, vw, vh);
        glDisable(GL_SCISSOR_TEST);
        if (cam == main) {
            // Labels are placed in window pixels, whatever the scale.
            const float wx = v.x * float(width), ww = v.w * float(width), wh = v.h * float(height);
            // Planned with no items, for its matrices alone, and with the aspect taken from
            // unrounded window sizes.
            const ViewPlan plan = planView({}, *cam, ww / wh);
            main_ = {true, plan.projection * plan.view, plan.eye, wx, v.y * float(height), ww, wh};
        }
    }

    screen_.finish();
    // A picture's mipmaps wait for its pixels: made once the main view is queued,
    // a software rasteriser shades the pictures while this thread prepares the view.
    for (const gl::RenderTarget* target : drawn) target->finishPicture();
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Gives 0 for a camera that has no picture, either because none was drawn yet or because its
// target was dropped. Looking it up with find keeps the query from adding an empty entry.
uintptr_t GlRenderer::cameraTexture(const Camera& camera) const {
    auto it = targets_.find(keyOf(camera));
    return it == targets_.end() ? 0 : uintptr_t(it->second->target.texture());
}

}  // namespace cb
