/*
 * Locates two font files and builds one merged Dear ImGui font from them. Text passed to `want` is
 * decoded by `codePoints` into a set that only grows; a new code point marks the font stale, and
 * the next `build` turns the set into glyph ranges and clears the mark. `covers` checks a text
 * against the built font, so it answers false until `build` has run.
 */
#include "platform/ui/fonts.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace cb {

namespace {

// Asks fontconfig for the file of a family; empty when fc-match is missing or
// answers with some other family's file.
std::string fcMatch(const char* family, const char* mustContain) {
    const std::string cmd = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::array<char, 512> buf{};
    std::string out;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    if (out.find(mustContain) == std::string::npos || !std::filesystem::exists(out)) return {};
    return out;
}

std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (std::filesystem::exists(p)) return p;
    return {};
}

}  // namespace

FontFiles findFonts() {
    FontFiles f;
    f.base = firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (f.base.empty()) f.base = fcMatch("DejaVu Sans", "DejaVuSans");
    f.cjk = firstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"});
    if (f.cjk.empty()) f.cjk = fcMatch("WenQuanYi Micro Hei", "wqy-microhei");
    // Both fonts are looked for before throwing, so one message names every missing package.
    std::string missing;
    if (f.base.empty()) missing += " fonts-dejavu-core";
    if (f.cjk.empty()) missing += " fonts-wqy-microhei";
    if (!missing.empty())
        throw std::runtime_error("FONTS: the game's fonts are missing; install them with: apt-get install" + missing);
    return f;
}

std::vector<uint32_t> codePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xC4 >> 5 is 6, so two bytes. A
        // stray continuation byte gives 0 and is skipped.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            ++i;
            continue;
        }
        // The mask drops the length bits: 0xC4 & 0x1F is 4, and a following 0x9F makes (4 << 6) |
        // 0x1F = 0x11F.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A broken sequence moves on by one byte only, since the byte that broke it may start a
        // valid character.
        i += ok ? size_t(len) : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

GameFont::GameFont(FontFiles files) : files_(std::move(files)) {
    // Printable ASCII, Latin-1 and Latin Extended-A (Turkish) and the basic
    // Cyrillic block are always in; Chinese comes glyph by glyph from the texts.
    for (uint32_t cp = 0x20; cp < 0x17F; ++cp) wanted_.insert(cp);
    for (uint32_t cp = 0x400; cp < 0x460; ++cp) wanted_.insert(cp);
    for (uint32_t cp : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20BAu, 0xFFFDu})
        wanted_.insert(cp);
}

bool GameFont::want(std::string_view text) {
    // Changing labels (speed, counters) would grow the memo without end.
    if (seen_.size() > kSeenLimit) seen_.clear();
    if (seen_.contains(text)) return false;
    seen_.emplace(text);
    bool added = false;
    for (uint32_t cp : codePoints(text))
        // Dear ImGui 1.86 keeps 16-bit glyph codes: the game's texts stay in the BMP.
        if (cp <= 0xFFFF && wanted_.insert(cp).second) added = true;
    stale_ = stale_ || added;
    return added;
}

// The ranges are inclusive first/last pairs ended by a zero: 0x41, 0x42, 0x43 and 0x4E2D become
// 41-43, 4E2D-4E2D, 0. They live in a member because the atlas keeps the pointer rather than a
// copy.
ImFont* GameFont::build(ImFontAtlas& atlas) {
    ranges_.clear();
    for (uint32_t cp : wanted_) {
        if (!ranges_.empty() && uint32_t(ranges_.back()) + 1 == cp) {
            ranges_.back() = ImWchar(cp);
            continue;
        }
        ranges_.push_back(ImWchar(cp));
        ranges_.push_back(ImWchar(cp));
    }
    ranges_.push_back(0);
    // Clearing destroys the atlas's old fonts, so an ImFont pointer from an earlier build must not
    // be used afterwards.
    atlas.Clear();
    ImFontConfig base;
    base.OversampleH = 2;
    font_ = atlas.AddFontFromFileTTF(files_.base.c_str(), kAtlasPixels, &base, ranges_.data());
    ImFontConfig merge;
    // Merging adds to the font just loaded; where both files have a glyph, the first file's stays.
    merge.MergeMode = true;
    merge.OversampleH = 1;
    atlas.AddFontFromFileTTF(files_.cjk.c_str(), kAtlasPixels, &merge, ranges_.data());
    if (!font_ || !atlas.Build()) throw std::runtime_error("FONTS: the font atlas cannot be built");
    stale_ = false;
    return font_;
}

bool GameFont::covers(std::string_view text) const {
    if (!font_) return false;
    for (uint32_t cp : codePoints(text)) {
        // Control characters such as a newline need no glyph.
        if (cp < 0x20) continue;
        if (cp > 0xFFFF || !font_->FindGlyphNoFallback(ImWchar(cp))) return false;
    }
    return true;
}

}  // namespace cb
