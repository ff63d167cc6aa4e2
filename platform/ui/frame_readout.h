// The frame-time readout (F3): frames a second, the 99th percentile frame time
// over the last seconds and the 3D views' resolution scale, in a small box in
// the top left corner over everything else.
#pragma once

#include <string>

#include "platform/render/renderer.h"

struct ImFont;

namespace cb {

// "60 fps | p99 15.2 ms | 3D 80 %", then " | 2x MSAA" and " | software" where they apply.
std::string frameReadoutText(const FrameStats& stats);
// `uiScale`: the UI's scale from its reference screen.
void drawFrameReadout(ImFont& font, float uiScale, const FrameStats& stats);

}  // namespace cb
