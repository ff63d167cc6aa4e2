/*
 * Copies the frame buffer into memory, encodes images as PNG and builds time-stamped file names in
 * UTC. Only the first step needs a current GL context.
 */
#include "platform/render/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace cb {

Image readBackBuffer(int width, int height) {
    Image img{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    std::vector<uint8_t> bottomUp(img.rgb.size());
    // By default GL pads rows to 4 bytes: a 5-pixel row would take 16 bytes instead of 15 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(width) * 3;
    // GL returns the bottom row first: at height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row), row,
                    img.rgb.begin() + std::ptrdiff_t(size_t(y) * row));
    return img;
}

bool writePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

std::string screenshotPath(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    std::strftime(name, sizeof name, "citybus-%Y%m%d-%H%M%S.png", &utc);
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace cb
