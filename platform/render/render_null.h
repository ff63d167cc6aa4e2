// A renderer without a GPU: plans each camera's view (so culling and batching
// run as in a window) but draws nothing. For tests and tools without a window.
#pragma once

#include "platform/render/renderer.h"

namespace cb {

class NullRenderer final : public Renderer {
public:
    void render(Scene& scene, const QualitySettings& quality, int width, int height, float seconds) override;
    uintptr_t cameraTexture(const Camera&) const override { return 0; }
    const MainView& mainView() const override { return main_; }

private:
    MainView main_;
};

}  // namespace cb
