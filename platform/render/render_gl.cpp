#include "platform/render/render_gl.h"

#include <algorithm>
#include <string>

#include "platform/core/random.h"
#include "platform/render/render_gl_shaders.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

// The hemispheric ambient is the sky's share of the light; the sun adds the rest.
constexpr float kAmbientScale = 0.55f;
constexpr float kSunScale = 0.9f;
// Lamp materials: how bright a lamp of alpha 1 glows.
constexpr float kGlowGain = 1.6f;
constexpr int kMaxRainStreaks = 4000;
constexpr float kShadowStrength = 0.55f;
constexpr size_t kMaxLocalLights = 4;  // as many as the lit shader takes

uint64_t keyOf(const Object& o) { return (uint64_t(o.id().generation) << 32) | o.id().index; }
Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

struct GlRenderer::GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei count = 0;
    uint64_t revision = ~uint64_t(0);
};

struct GlRenderer::Target {
    gl::RenderTarget target;
    Ref<Camera> camera;
};

struct GlRenderer::LocalLight {
    glm::vec4 position, direction;
    Vec3 colour;
};

struct GlRenderer::Lighting {
    Vec3 sunDir{0, -1, 0}, sunColor{0};
    std::vector<LocalLight> locals;  // nearest the eye first, at most kMaxLocalLights
    Vec3 ambSky, ambEquator, ambGround;
    Vec3 sky{0.5f, 0.7f, 0.9f}, fogColor{0.6f};
    float fogDensity = 0;
};

GlRenderer::GlRenderer()
    : lit_(gl::kLitVertex, gl::kLitFragment),
      sky_(gl::kSkyVertex, gl::kSkyFragment),
      rain_(gl::kRainVertex, gl::kRainFragment),
      shadow_(gl::kShadowVertex, gl::kShadowFragment),
      emptyVao_(gl::makeVertexArray()),
      rainVao_(gl::makeVertexArray()),
      quadVao_(gl::makeVertexArray()),
      instances_(gl::makeBuffer()),
      rainSeeds_(gl::makeBuffer()),
      quad_(gl::makeBuffer()) {
    // Rain streaks: fixed random places in a box that wraps around the eye.
    Random random(7);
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

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindVertexArray(quadVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() = default;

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
        glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(GLuint(2 + c));
            glVertexAttribPointer(GLuint(2 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<const void*>(sizeof(glm::vec4) * size_t(c)));
            glVertexAttribDivisor(GLuint(2 + c), 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices.get());
        glBindVertexArray(0);
    }
    if (slot->revision != mesh.revision) {
        slot->revision = mesh.revision;
        slot->count = GLsizei(mesh.indices.size());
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
    std::sort(l.locals.begin(), l.locals.end(), [&](const LocalLight& a, const LocalLight& b) {
        return glm::length(Vec3(a.position) - eye) < glm::length(Vec3(b.position) - eye);
    });
    if (l.locals.size() > kMaxLocalLights) l.locals.resize(kMaxLocalLights);
    if (const Material* sky = rs.skybox.get()) l.sky = rgb(sky->color);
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

void GlRenderer::drawBatches(const std::vector<DrawBatch>& batches, BlendMode mode) {
    for (const DrawBatch& b : batches) {
        GpuMesh& gm = gpuMesh(*b.mesh);
        const Material& m = *b.material;
        Vec3 emission = rgb(m.emission);
        float alpha = 1;
        if (mode == BlendMode::glow) emission += rgb(m.color) * m.color.a * kGlowGain;
        if (mode == BlendMode::blended) alpha = m.color.a;
        lit_.set("uColor", glm::vec4(m.color.r, m.color.g, m.color.b, m.color.a));
        lit_.set("uEmission", emission);
        lit_.set("uAlpha", alpha);
        lit_.set("uUnlit", m.unlit ? 1 : 0);
        glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
        const size_t bytes = b.models.size() * sizeof(Mat4);
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), b.models.data());
        glBindVertexArray(gm.vao.get());
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, GLsizei(b.models.size()));
        ++drawCalls_;
    }
}

void GlRenderer::drawRain(const ViewPlan& plan, float seconds, float density) {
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

void GlRenderer::drawShadows(const ViewPlan& plan, const std::vector<ContactShadow>& shadows) {
    if (shadows.empty()) return;
    shadow_.use();
    shadow_.set("uViewProj", plan.projection * plan.view);
    shadow_.set("uStrength", kShadowStrength);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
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
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::drawView(Scene& scene, const std::vector<SceneItem>& items, const Camera& camera, int pixelWidth,
                          int pixelHeight, float seconds, bool rain, const std::vector<ContactShadow>& shadows) {
    const float aspect = float(pixelWidth) / float(pixelHeight);
    const ViewPlan plan = planView(items, camera, aspect, pixelHeight);
    const Lighting l = lighting(scene, camera);
    const Mat4 viewProj = plan.projection * plan.view;

    if (camera.orthographic) glClearColor(0.18f, 0.2f, 0.19f, 1);
    glClear(camera.orthographic ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

    lit_.use();
    lit_.set("uViewProj", viewProj);
    lit_.set("uSunDir", l.sunDir);
    lit_.set("uSunColor", l.sunColor);
    lit_.set("uAmbSky", l.ambSky);
    lit_.set("uAmbEquator", l.ambEquator);
    lit_.set("uAmbGround", l.ambGround);
    lit_.set("uEye", plan.eye);
    lit_.set("uFogColor", l.fogColor);
    lit_.set("uFogDensity", l.fogDensity);
    lit_.set("uLightCount", int(l.locals.size()));
    for (size_t i = 0; i < l.locals.size(); ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        lit_.set(("uLightPos" + index).c_str(), l.locals[i].position);
        lit_.set(("uLightDir" + index).c_str(), l.locals[i].direction);
        lit_.set(("uLightColor" + index).c_str(), l.locals[i].colour);
    }
    glDisable(GL_BLEND);
    drawBatches(plan.opaque, BlendMode::opaque);
    drawBatches(plan.glow, BlendMode::glow);
    if (!camera.orthographic) drawSky(viewProj, l);
    drawShadows(plan, shadows);
    lit_.use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(plan.blended, BlendMode::blended);
    glDepthMask(GL_TRUE);
    if (rain && !camera.orthographic) drawRain(plan, seconds, 1.0f);
    glDisable(GL_BLEND);
}

void GlRenderer::forgetStaleTargets(const std::vector<Camera*>& cameras) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        const bool live = std::any_of(cameras.begin(), cameras.end(),
                                      [&](const Camera* c) { return it->second->camera.get() == c; });
        it = live ? std::next(it) : targets_.erase(it);
    }
}

void GlRenderer::render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) {
    drawCalls_ = 0;
    main_ = {};
    if (width <= 0 || height <= 0) return;
    const std::vector<SceneItem> items = gatherRenderers(scene);
    const std::vector<ContactShadow> shadows = gatherContactShadows(scene);
    const bool rain = rainFalling(scene);
    const std::vector<Camera*> cameras = camerasInDrawOrder(scene);
    const Camera* main = mainCamera(scene);
    forgetStaleTargets(cameras);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from outside, as in a left-handed engine; the view
    // matrix's mirror keeps them clockwise on screen.
    glFrontFace(GL_CW);

    // Multisampled views draw off screen and resolve into the window; without
    // anti-aliasing they draw straight into it.
    const bool msaa = quality.antiAliasing >= 2;
    if (msaa) screen_.ensure(width, height, 2, false);
    const GLuint screenFbo = msaa ? screen_.framebuffer() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ++frame_;
    for (Camera* cam : cameras) {
        if (cam->renderToTexture) {
            auto& slot = targets_[keyOf(*cam)];
            // Map pictures move slowly: a fresh one every other frame is enough.
            const bool mapCamera = cam->mapOnly || cam->includeMapLayer;
            if (slot && mapCamera && frame_ % 2 == 0) continue;
            if (!slot) slot = std::make_unique<Target>();
            slot->camera = cam;
            slot->target.ensure(std::max(1, cam->textureWidth), std::max(1, cam->textureHeight), 0,
                                quality.anisotropicFiltering);
            glBindFramebuffer(GL_FRAMEBUFFER, slot->target.framebuffer());
            glViewport(0, 0, slot->target.width(), slot->target.height());
            drawView(scene, items, *cam, slot->target.width(), slot->target.height(), seconds, rain, shadows);
            slot->target.finishPicture();
            continue;
        }
        const ViewRect& v = cam->viewport;
        const int vx = int(v.x * float(width)), vw = std::max(1, int(v.w * float(width)));
        const int vh = std::max(1, int(v.h * float(height))), vy = height - int(v.y * float(height)) - vh;
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        drawView(scene, items, *cam, vw, vh, seconds, rain, shadows);
        glDisable(GL_SCISSOR_TEST);
        if (cam == main) {
            const ViewPlan plan = planView({}, *cam, float(vw) / float(vh));
            main_ = {true, plan.projection * plan.view, plan.eye, float(vx), float(height - vy - vh), float(vw),
                     float(vh)};
        }
    }

    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

uintptr_t GlRenderer::cameraTexture(const Camera& camera) const {
    auto it = targets_.find(keyOf(camera));
    return it == targets_.end() ? 0 : uintptr_t(it->second->target.texture());
}

}  // namespace cb
