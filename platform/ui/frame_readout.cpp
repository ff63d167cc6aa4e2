/*
 * Formats frame statistics as one line and draws it in a box on ImGui's foreground list, so it
 * needs a frame in progress.
 */
#include "platform/ui/frame_readout.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace cb {

std::string frameReadoutText(const FrameStats& stats) {
    char line[128];
    std::snprintf(line, sizeof line, "%d fps | p99 %.1f ms | 3D %d %%", int(std::lround(stats.fps)), double(stats.p99Ms),
                  int(std::lround(stats.resolutionScale * 100)));
    std::string text = line;
    if (stats.samples > 0) text += " | " + std::to_string(stats.samples) + "x MSAA";
    if (stats.software) text += " | software";
    return text;
}

void drawFrameReadout(ImFont& font, float uiScale, const FrameStats& stats) {
    const std::string text = frameReadoutText(stats);
    const float px = 20 * uiScale, pad = 8 * uiScale;
    const ImVec2 size = font.CalcTextSizeA(px, 1e9f, 0, text.c_str());
    // At scale 1 a 200 x 20 text gives a box from (8, 8) to (224, 36), with the text at (16, 12):
    // a full pad at each side, half a pad above and below.
    const ImVec2 min(pad, pad), max(pad + size.x + 2 * pad, pad + size.y + pad);
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    dl.AddRectFilled(min, max, IM_COL32(0, 0, 0, 200), 4 * uiScale);
    dl.AddText(&font, px, ImVec2(min.x + pad, min.y + pad / 2), IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace cb
