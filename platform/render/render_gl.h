// The forward renderer on OpenGL 3.3 core: per-material main and emission colour
// (lamp materials glow by their alpha), one directional sun with the ambient sky,
// equator and ground colours, per-pixel point and spot lights (headlights) only
// on the batches they reach (at most four each), additive pools of lamp light on
// the ground, the sky gradient, fog that also ends the view and falling rain,
// contact shadows under vehicles, instanced and frustum-culled batches drawn near
// to far, each camera's far clip and viewport, render targets for
// render-to-texture cameras, and 2x MSAA / anisotropic filtering switched at run
// time from QualitySettings.
//
// The 3D views draw at a resolution scale and are stretched over the window (the
// UI draws after, at native size): fixed by QualitySettings, or, on a software
// rasteriser, chosen each frame by a ResolutionGovernor from the time between
// frames. Needs a current GL context for its whole life (window_sdl.h).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/render/frame_times.h"
#include "platform/render/render_gl_resources.h"
#include "platform/render/render_gl_screen.h"
#include "platform/render/render_view.h"
#include "platform/render/renderer.h"
#include "platform/render/resolution_governor.h"

namespace cb {

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    void render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) override;
    uintptr_t cameraTexture(const Camera& camera) const override;
    const MainView& mainView() const override { return main_; }
    FrameStats frameStats() const override { return stats_; }
    // Renderer statistics of the last frame, over all cameras.
    size_t drawCalls() const { return drawCalls_; }
    // GL_RENDERER names a software rasteriser (llvmpipe, softpipe, swrast).
    bool software() const { return software_; }
    // The scale a software rasteriser starts at: what its thread count should carry.
    static float softwareStartScale();

private:
    struct GpuMesh;
    struct Instance;
    struct LocalLight;
    struct Lighting;
    struct Target;
    struct Pool;
    struct Frame;
    GpuMesh& gpuMesh(const Mesh& mesh);
    Lighting lighting(Scene& scene, const Camera& camera) const;
    static std::vector<Pool> gatherPools(Scene& scene);
    void measureFrame(const QualitySettings& quality);
    // `cullX`: the slice of the view across to draw (planView's), the scissor set to it.
    void drawView(const Frame& frame, const Camera& camera, int pixelWidth, int pixelHeight, glm::vec2 cullX = glm::vec2(-1, 1));
    // A render-to-texture camera's picture, drawn into its target (made or resized to fit).
    const gl::RenderTarget& drawPicture(const Frame& frame, Camera& camera, float scale, const QualitySettings& quality);
    void useLit(const gl::Program& program, const ViewPlan& plan, const Lighting& l);
    void drawSky(const Mat4& viewProj, const Lighting& l);
    void uploadInstances(const ViewPlan& plan);
    // Draws the batches whose instances start at `firstInstance` in the view's upload; moves it past them.
    void drawBatches(const std::vector<DrawBatch>& batches, BlendMode mode, const ViewPlan& plan, const Lighting& l,
                     size_t& firstInstance);
    // The instance attributes of the bound mesh, pointed at a run of the view's
    // upload: once at the start where draws can begin at an instance (a changed
    // vertex array is validated again at its next draw), else at each batch.
    void pointInstancesAt(size_t firstInstance) const;
    void drawInstanced(const IndexRange& range, GLsizei instances, size_t firstInstance);
    void drawRain(const ViewPlan& plan, float seconds, float density);
    void drawShadows(const ViewPlan& plan, const std::vector<ContactShadow>& shadows);
    void drawPools(const ViewPlan& plan, const Lighting& l, const std::vector<Pool>& pools);
    void forgetStaleTargets(const std::vector<Camera*>& cameras);

    bool software_ = false;
    bool baseInstance_ = false;  // draws can start at an instance (GL 4.2, or its extension)
    gl::Program lit_, litLocal_, sky_, rain_, shadow_, pool_;
    gl::VertexArray emptyVao_, rainVao_, quadVao_, poolVao_;
    gl::Buffer instances_, rainSeeds_, quad_, poolInstances_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<uint64_t, std::unique_ptr<Target>> targets_;
    gl::ScreenTargets screen_;
    MainView main_;
    SceneItemCache sceneItems_;
    size_t drawCalls_ = 0;
    uint64_t frame_ = 0;
    ResolutionGovernor governor_;
    FrameTimes times_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
    FrameStats stats_;
};

}  // namespace cb
