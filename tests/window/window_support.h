// Shared by the window tests: a hidden window on SDL's offscreen driver (no X
// server needed; Xvfb works too), and screenshots of the real game taken by
// running the citybus binary with a script and --screenshot. Pictures go to
// <build>/window-shots/ for a person to look at; pixel statistics tell a drawn
// picture from a blank one without looking at it.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/screenshot.h"

namespace cb::test {

struct PixelStats {
    double mean = 0;             // luminance 0..255
    double deviation = 0;        // standard deviation of luminance
    double distinctColours = 0;  // share of 4096 colour bins in use
};

inline PixelStats pixelStats(const Image& image) {
    PixelStats s;
    const size_t n = image.rgb.size() / 3;
    if (n == 0) return s;
    std::vector<bool> bins(4096);
    double sum = 0, sumSq = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t r = image.rgb[i * 3], g = image.rgb[i * 3 + 1], b = image.rgb[i * 3 + 2];
        const double lum = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        sum += lum;
        sumSq += lum * lum;
        bins[size_t(r >> 4) << 8 | size_t(g >> 4) << 4 | size_t(b >> 4)] = true;
    }
    s.mean = sum / double(n);
    s.deviation = std::sqrt(std::max(0.0, sumSq / double(n) - s.mean * s.mean));
    s.distinctColours = double(std::count(bins.begin(), bins.end(), true)) / 4096.0;
    return s;
}

// The part of `image` inside the rectangle (pixels, clipped to the picture).
inline Image crop(const Image& image, int x, int y, int w, int h) {
    Image part;
    const int x0 = std::clamp(x, 0, image.width), x1 = std::clamp(x + w, 0, image.width);
    const int y0 = std::clamp(y, 0, image.height), y1 = std::clamp(y + h, 0, image.height);
    part.width = x1 - x0;
    part.height = y1 - y0;
    for (int row = y0; row < y1; ++row) {
        const auto* from = image.rgb.data() + (size_t(row) * size_t(image.width) + size_t(x0)) * 3;
        part.rgb.insert(part.rgb.end(), from, from + size_t(part.width) * 3);
    }
    return part;
}

// Mean absolute difference per channel, 0..255; images of different size differ by 255.
inline double imageDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

inline void useOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

inline std::filesystem::path shotsDir() {
    const auto dir = std::filesystem::path(CITYBUS_BINARY).parent_path() / "window-shots";
    std::filesystem::create_directories(dir);
    return dir;
}

inline Image loadPng(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    Image img;
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.rgb.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return img;
}

// Runs the game with `script` (a fresh profile each time), lets the window draw
// `frames` frames and returns the picture; an empty image when the run failed.
inline Image shoot(const std::string& name, const std::string& script, int frames = 3) {
    useOffscreenVideo();
    const auto dir = shotsDir();
    const auto scriptPath = dir / (name + ".cbs");
    std::ofstream(scriptPath) << script;
    const auto profile = dir / ("profile-" + name);
    std::filesystem::remove_all(profile);
    const auto png = dir / (name + ".png");
    std::filesystem::remove(png);
    const std::string cmd = std::string(CITYBUS_BINARY) + " --profile-dir " + profile.string() + " --script " +
                            scriptPath.string() + " --screenshot " + png.string() + " --frames " +
                            std::to_string(frames) + " > " + (dir / (name + ".log")).string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << name << ": see " << (dir / (name + ".log")).string();
    return loadPng(png);
}

}  // namespace cb::test
