/*
 * Paints the city into an RGB image, seen from above, and can save it as PNG. The bounds of the
 * road segments plus a margin set the scale, and a Canvas converts between world metres and pixels
 * with that one scale for both axes. Layers are painted over each other without blending, so their
 * order decides what stays visible: ground, buildings, roads, route lanes, red-light boxes, then
 * starts and stops. The routes come from routeCatalogue() and not from the layout, so the city has
 * to be one built for that catalogue.
 */
#include "world/city_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <stb_image_write.h>

#include "trip/route_data.h"
#include "world/city_layout.h"

namespace cb {

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr float kMargin = 80;  // metres around the roads
constexpr Rgb kGround{92, 116, 78}, kRoad{70, 70, 74}, kPad{95, 95, 100}, kBuilding{196, 180, 150};
constexpr Rgb kBoarding{40, 220, 60}, kAlighting{40, 200, 230}, kLast{240, 50, 40}, kFinish{250, 60, 230};
constexpr Rgb kStart{255, 255, 255}, kLight{255, 210, 0};
constexpr Rgb kRouteColours[] = {{255, 120, 40}, {120, 160, 255}, {255, 90, 160}, {250, 200, 60}, {170, 110, 255}, {60, 230, 200},
                                 {255, 255, 130}, {230, 140, 90}, {140, 255, 120}, {255, 170, 220}, {120, 220, 255}};

// Row 0 is the northern edge, so rows run against z: with maxZ 500 and 2 metres per pixel, z = 480
// falls on row 10. The buffer is tightly packed, three bytes per pixel.
class Canvas {
public:
    Canvas(float minX, float maxZ, float metresPerPixel, int w, int h)
        : minX_(minX), maxZ_(maxZ), mpp_(metresPerPixel), image_{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)} {}

    CityMapImage& image() { return image_; }
    float px(float x) const { return (x - minX_) / mpp_; }
    float py(float z) const { return (maxZ_ - z) / mpp_; }
    // The half pixel gives the centre: with minX -100 and 2 metres per pixel, column 0 lies at
    // -99.
    float worldX(int i) const { return minX_ + (float(i) + 0.5f) * mpp_; }
    float worldZ(int j) const { return maxZ_ - (float(j) + 0.5f) * mpp_; }

    void fill(Rgb c) {
        for (size_t i = 0; i < image_.rgb.size(); i += 3) std::copy(c.begin(), c.end(), image_.rgb.begin() + long(i));
    }
    void set(int i, int j, Rgb c) {
        // Clips here, so dot() may be called for points at or beyond the edge.
        if (i < 0 || j < 0 || i >= image_.width || j >= image_.height) return;
        std::copy(c.begin(), c.end(), image_.rgb.begin() + long((size_t(j) * size_t(image_.width) + size_t(i)) * 3));
    }
    // Fills every pixel whose world centre passes `inside`, within the world box.
    template <class F>
    void shade(float x0, float z0, float x1, float z1, Rgb c, F&& inside) {
        // Rounded outwards, so the box may take in a pixel too many on a side; `inside` decides
        // about those. The rows start from z1, the larger z, because z is flipped.
        const int i0 = int(std::floor(px(x0))), i1 = int(std::ceil(px(x1)));
        const int j0 = int(std::floor(py(z1))), j1 = int(std::ceil(py(z0)));
        for (int j = std::max(j0, 0); j <= std::min(j1, image_.height - 1); ++j)
            for (int i = std::max(i0, 0); i <= std::min(i1, image_.width - 1); ++i)
                if (inside(Vec3(worldX(i), 0, worldZ(j)))) set(i, j, c);
    }
    // A square of 2 * radius + 1 pixels a side: radius 0 is one pixel, radius 3 is 7 x 7, whatever
    // the scale.
    void dot(Vec3 p, int radius, Rgb c) {
        const int ci = int(px(p.x)), cj = int(py(p.z));
        for (int j = -radius; j <= radius; ++j)
            for (int i = -radius; i <= radius; ++i) set(ci + i, cj + j, c);
    }

private:
    float minX_, maxZ_, mpp_;
    CityMapImage image_;
};

// Distance on the ground, heights ignored. The nearest point is kept within the segment: from (13,
// 4) to the segment (0, 0)-(10, 0), t = 1.3 becomes 1 and the result is hypot(3, 4) = 5. A segment
// of no length counts as a point.
float segmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float len2 = d.x * d.x + d.z * d.z;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - a.x - t * d.x, p.z - a.z - t * d.z);
}

void drawRoads(Canvas& canvas, const CityLayout& city, float mpp) {
    for (const RoadSegment& s : city.roads.segments()) {
        // At least one pixel wide, so thin roads stay visible on a small map.
        const float r = std::max(s.halfWidth, mpp * 0.75f);
        // The box is the segment's bounds grown by r, and the distance test gives the road round
        // ends, which close the gaps where segments meet at an angle.
        canvas.shade(std::min(s.a.x, s.b.x) - r, std::min(s.a.z, s.b.z) - r, std::max(s.a.x, s.b.x) + r, std::max(s.a.z, s.b.z) + r,
                     kRoad, [&](Vec3 p) { return segmentDistance(p, s.a, s.b) <= r; });
    }
    for (const PavedArea& a : city.roads.pavedAreas())
        canvas.shade(a.x - a.halfSize, a.z - a.halfSize, a.x + a.halfSize, a.z + a.halfSize, kPad, [](Vec3) { return true; });
}

void drawBuildings(Canvas& canvas, const CityLayout& city) {
    for (const Building& b : city.buildings) {
        const Vec3 x = -groundLeft(b.heading), z = groundDirection(b.heading);
        // Half the diagonal reaches every corner at any heading: a 30 x 40 m building gives 25.
        // The test below then cuts the square down to the turned rectangle.
        const float r = std::hypot(b.size.x, b.size.z) / 2;
        // Higher colour numbers are darker: 2 gives 172, 160, 150. Above 16 the red would go below
        // zero and wrap around to bright.
        const Rgb c{uint8_t(kBuilding[0] - 12 * b.colour), uint8_t(kBuilding[1] - 10 * b.colour), kBuilding[2]};
        canvas.shade(b.centre.x - r, b.centre.z - r, b.centre.x + r, b.centre.z + r, c, [&](Vec3 p) {
            const Vec3 d = p - b.centre;
            return std::abs(glm::dot(d, x)) <= b.size.x / 2 && std::abs(glm::dot(d, z)) <= b.size.z / 2;
        });
    }
}

void drawRoutes(Canvas& canvas, const CityLayout& city) {
    for (const RouteData& route : routeCatalogue()) {
        // The remainder keeps the index within the table; routes beyond its length share colours.
        const Rgb c = kRouteColours[size_t(route.catalogueIndex) % std::size(kRouteColours)];
        for (const LanePoint& p : city.roads.routePath(route.catalogueIndex)) canvas.dot(p.position, 0, c);
    }
    for (const LightGroupLayout& g : city.lightGroups)
        for (const RedLightBox& b : g.boxes) canvas.dot(b.center, 1, kLight);
    for (const RouteData& route : routeCatalogue()) {
        canvas.dot({route.startPosition.x, 0, route.startPosition.z}, 3, kStart);
        for (const RouteStop& s : route.stops) {
            const Rgb c = s.kind == StopKind::boarding ? kBoarding : s.kind == StopKind::alighting ? kAlighting
                          : s.kind == StopKind::lastStop ? kLast : kFinish;
            canvas.dot({s.x, 0, s.z}, s.kind == StopKind::finish ? 3 : 1, c);
        }
    }
}

}  // namespace

CityMapImage drawCityMap(const CityLayout& city, int maxWidth) {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const RoadSegment& s : city.roads.segments())
        for (Vec3 p : {s.a, s.b}) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    minX -= kMargin, maxX += kMargin, minZ -= kMargin, maxZ += kMargin;
    // Roads 2240 m across plus two margins make 2400 m, which at 1200 pixels is 2 metres per
    // pixel. The height follows from the same scale, so it has no limit of its own.
    const float mpp = (maxX - minX) / float(maxWidth);
    const int width = maxWidth, height = int(std::ceil((maxZ - minZ) / mpp));
    Canvas canvas(minX, maxZ, mpp, width, height);
    canvas.fill(kGround);
    drawBuildings(canvas, city);
    drawRoads(canvas, city, mpp);
    drawRoutes(canvas, city);
    // image() returns a reference, so without std::move the pixels would be copied; the canvas is
    // not used again.
    return std::move(canvas.image());
}

bool writeCityMap(const CityLayout& city, const std::string& file, int maxWidth) {
    const CityMapImage image = drawCityMap(city, maxWidth);
    return stbi_write_png(file.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

}  // namespace cb
