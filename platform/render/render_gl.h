// The forward renderer on OpenGL 3.3 core: per-material main and emission colour
// (lamp materials glow by their alpha), one directional sun with the ambient sky,
// equator and ground colours, the four point or spot lights nearest the eye
// (headlights), the sky gradient, fog and falling rain, contact
// shadows under vehicles, instanced and frustum-culled batches, each camera's far
// clip and viewport, render targets for render-to-texture cameras, and 2x MSAA /
// anisotropic filtering switched at run time from QualitySettings.
// Needs a current GL context for its whole life (window_sdl.h).
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/render/render_gl_resources.h"
#include "platform/render/render_view.h"
#include "platform/render/renderer.h"

namespace cb {

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    void render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) override;
    uintptr_t cameraTexture(const Camera& camera) const override;
    const MainView& mainView() const override { return main_; }
    // Renderer statistics of the last frame, over all cameras.
    size_t drawCalls() const { return drawCalls_; }

private:
    struct GpuMesh;
    struct LocalLight;
    struct Lighting;
    struct Target;
    GpuMesh& gpuMesh(const Mesh& mesh);
    Lighting lighting(Scene& scene, const Camera& camera) const;
    void drawView(Scene& scene, const std::vector<SceneItem>& items, const Camera& camera, int pixelWidth,
                  int pixelHeight, float seconds, bool rain, const std::vector<ContactShadow>& shadows);
    void drawSky(const Mat4& viewProj, const Lighting& l);
    void drawBatches(const std::vector<DrawBatch>& batches, BlendMode mode);
    void drawRain(const ViewPlan& plan, float seconds, float density);
    void drawShadows(const ViewPlan& plan, const std::vector<ContactShadow>& shadows);
    void forgetStaleTargets(const std::vector<Camera*>& cameras);

    gl::Program lit_, sky_, rain_, shadow_;
    gl::VertexArray emptyVao_, rainVao_, quadVao_;
    gl::Buffer instances_, rainSeeds_, quad_;
    size_t instanceCapacity_ = 0;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<uint64_t, std::unique_ptr<Target>> targets_;
    gl::RenderTarget screen_;
    MainView main_;
    size_t drawCalls_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace cb
