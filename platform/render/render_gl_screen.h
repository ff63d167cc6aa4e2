// Where the screen cameras draw: straight into the window, or into off-screen
// targets when the 3D pass is multisampled or drawn at a resolution scale, then
// resolved and stretched over the window before the UI draws at native size.
// Needs a current OpenGL 3.3 core context.
#pragma once

#include "platform/render/render_gl_resources.h"

namespace cb::gl {

struct ScreenPass {
    GLuint framebuffer = 0;
    int width = 0, height = 0;  // pixels the views draw into
};

class ScreenTargets {
public:
    // The pass for a window of width x height pixels at `scale` (0 to 1] with
    // `samples` MSAA samples (0: none); binds its frame buffer.
    ScreenPass begin(int width, int height, float scale, int samples);
    // Resolves and stretches the pass into the window (frame buffer 0).
    void finish() const;

private:
    RenderTarget multisampled_, scaled_;
    ScreenPass pass_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool msaa_ = false, scaledDown_ = false;
};

}  // namespace cb::gl
