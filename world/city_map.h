// A top-down picture of the generated city: roads, paved areas, buildings, every
// route's lane in its own colour, stops, starts and red-light boxes. North (+z)
// is up. Written as PNG (stb_image_write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct CityLayout;

struct CityMapImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
};

// The picture at most `maxWidth` pixels wide.
CityMapImage drawCityMap(const CityLayout& city, int maxWidth = 1200);
// False when the file cannot be written.
bool writeCityMap(const CityLayout& city, const std::string& file, int maxWidth = 1200);

}  // namespace cb
