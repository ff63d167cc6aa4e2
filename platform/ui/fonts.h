// The game's font: DejaVu Sans (Latin with the Turkish letters, Cyrillic) with
// WenQuanYi Micro Hei merged in for the Chinese texts, found through fontconfig
// (fc-match) or well-known Debian paths. The Dear ImGui atlas holds only the
// glyphs the game's texts use: every text shown is offered to `want`, and new
// code points rebuild the atlas before the next frame.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/string_hash.h"

namespace cb {

struct FontFiles {
    std::string base;  // Latin, Turkish, Cyrillic
    std::string cjk;   // Chinese
};

// Throws std::runtime_error naming the Debian packages to install when missing.
FontFiles findFonts();

// The Unicode code points of a UTF-8 text; malformed bytes are skipped.
std::vector<uint32_t> codePoints(std::string_view utf8);

class GameFont {
public:
    static constexpr float kAtlasPixels = 32;  // glyph size in the atlas; labels scale it
    static constexpr size_t kSeenLimit = 4096;  // texts remembered as already offered

    explicit GameFont(FontFiles files);
    // Notes the text's code points; true when some were new (the atlas is stale).
    bool want(std::string_view text);
    bool stale() const { return stale_; }
    // Rebuilds `atlas` with every wanted glyph; the font to draw with.
    ImFont* build(ImFontAtlas& atlas);
    ImFont* font() const { return font_; }
    // Every code point of the text has a glyph of its own in the built font.
    bool covers(std::string_view text) const;

private:
    FontFiles files_;
    std::set<uint32_t> wanted_;
    StringSet seen_;  // texts already offered, so steady labels cost a lookup (and no copy)
    std::vector<ImWchar> ranges_;
    ImFont* font_ = nullptr;
    bool stale_ = true;
};

}  // namespace cb
