/*
 * Chooses the frame buffer the 3D views draw into and brings the result to the window. begin()
 * sizes the pass and remembers its choices, which finish() reads, so they run as a pair around the
 * drawing. With MSAA at half scale, a 1920 x 1080 window is drawn at 960 x 540, resolved into
 * scaled_, then stretched.
 */
#include "platform/render/render_gl_screen.h"

#include <algorithm>
#include <cmath>

namespace cb::gl {

ScreenPass ScreenTargets::begin(int width, int height, float scale, int samples) {
    windowWidth_ = width;
    windowHeight_ = height;
    pass_.width = std::max(1, int(std::lround(float(width) * scale)));
    pass_.height = std::max(1, int(std::lround(float(height) * scale)));
    // Compared after rounding: 400 pixels at 0.999 round back to 400 and need no stretch.
    scaledDown_ = pass_.width < width || pass_.height < height;
    msaa_ = samples > 0;
    if (msaa_) multisampled_.ensure(pass_.width, pass_.height, samples, false);
    if (scaledDown_) scaled_.ensure(pass_.width, pass_.height, 0, false);
    pass_.framebuffer = msaa_ ? multisampled_.framebuffer() : scaledDown_ ? scaled_.framebuffer() : 0;
    // Bound last, because ensure() leaves frame buffer 0 bound when it rebuilds.
    glBindFramebuffer(GL_FRAMEBUFFER, pass_.framebuffer);
    return pass_;
}

void ScreenTargets::finish() const {
    const int w = pass_.width, h = pass_.height;
    if (msaa_) {
        // A multisampled picture resolves only at its own size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledDown_ ? scaled_.framebuffer() : 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scaledDown_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace cb::gl
