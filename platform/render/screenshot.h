// Screenshots: reads the window's back buffer into an RGB image and writes PNG
// files (stb_image_write); pixel statistics let tests tell a drawn picture from
// a blank one without looking at it.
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

struct PixelStats {
    double mean = 0;         // luminance 0..255
    double deviation = 0;    // standard deviation of luminance
    double distinctColours = 0;  // share of 4096 colour bins in use
};
PixelStats pixelStats(const Image& image);
// Mean absolute difference per channel, 0..255; images of different size differ by 255.
double imageDifference(const Image& a, const Image& b);

}  // namespace cb
