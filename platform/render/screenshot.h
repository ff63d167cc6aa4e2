// Screenshots: reads the window's back buffer into an RGB image and writes PNG
// files (stb_image_write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The current read frame buffer (the window's back buffer after drawing).
Image readBackBuffer(int width, int height);
// False when the file cannot be written.
bool writePng(const Image& image, const std::string& path);
// "citybus-YYYYMMDD-HHMMSS.png" in `folder` (created when missing).
std::string screenshotPath(const std::string& folder);

}  // namespace cb
