#include "platform/render/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace cb {

Image readBackBuffer(int width, int height) {
    Image img{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    std::vector<uint8_t> bottomUp(img.rgb.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(width) * 3;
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

PixelStats pixelStats(const Image& image) {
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

double imageDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

}  // namespace cb
