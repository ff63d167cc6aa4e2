// Shared by the window tests: a hidden window on SDL's offscreen driver (no X
// server needed; Xvfb works too), and screenshots of the real game taken by
// running the citybus binary with a script and --screenshot. Pictures go to
// <build>/window-shots/ for a person to look at.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/screenshot.h"

namespace cb::test {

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
