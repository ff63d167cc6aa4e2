// The renderer as the window sees it: draws every camera of a scene into the
// window's back buffer and hands out the pictures of render-to-texture cameras
// for UI images. The GL renderer draws; the null renderer (no GPU) only plans
// the views.
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace cb {

class Scene;

// Where the main view was drawn: what world-space labels are projected with.
struct MainView {
    bool valid = false;
    Mat4 viewProjection{1};
    Vec3 eye{0};
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
};

// How the last frames went, for the on-screen readout.
struct FrameStats {
    float fps = 0;
    float p99Ms = 0;             // 99th percentile frame time over the last seconds
    float resolutionScale = 1;   // of the 3D views
    int samples = 0;             // MSAA samples of the 3D views
    bool software = false;       // a software rasteriser draws (no GPU)
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // One frame of every active camera; width x height is the drawable in pixels,
    // seconds the game time (falling rain freezes while the game is paused).
    virtual void render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) = 0;
    // The picture of a render-to-texture camera as an ImGui texture id; 0 if none yet.
    virtual uintptr_t cameraTexture(const Camera& camera) const = 0;
    virtual const MainView& mainView() const = 0;
    virtual FrameStats frameStats() const { return {}; }
};

}  // namespace cb
