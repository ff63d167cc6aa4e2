// The driving HUD in a real window: the speedometer's needle lies on the mark of
// the speed the bus reports (the needle rule and the marks' rule are one), the
// switch lamps light with the bus's switches, and the chase, cab and lit-HUD
// pictures are kept in the build folder for a person to look at.
#include <algorithm>
#include <fstream>

#include "window_support.h"
#include "world/hud_builder.h"

namespace cb::test {
namespace {

const std::string kDriving =
    "scene 1\n"
    "prefs set int OtobusSec 0\n"
    "prefs set string HatSec h105\n"
    "scene 3\n"
    "seconds 2\n";

struct Rgb {
    int r, g, b;
};

Rgb pixel(const Image& img, glm::vec2 at) {
    const size_t i = (size_t(at.y) * size_t(img.width) + size_t(at.x)) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

// By hue rather than exact colour: the HUD is drawn blended over the picture.
bool isNeedle(Rgb c) { return c.r > 110 && c.r > c.g + 60 && c.r > c.b + 80; }
bool isMark(Rgb c) { return std::min({c.r, c.g, c.b}) > 100; }
bool isLitGreen(Rgb c) { return c.g > 120 && c.g > c.r + 60 && c.g > c.b + 60; }

// A point `radius` reference pixels from the speedometer's centre, pointing where
// the needle points at `readout`; the window is the reference size.
glm::vec2 onDial(float readout, float radius) {
    const DialPlacement dial = speedometerPlacement();
    const float a = glm::radians(speedometerPointing(readout));
    return dial.centre + radius * glm::vec2(std::sin(a), -std::cos(a));
}

float printedNumber(const std::string& logName, const std::string& path) {
    std::ifstream in(shotsDir() / (logName + ".log"));
    const std::string printed = path + " = ";
    for (std::string s; std::getline(in, s);)
        if (const size_t at = s.find(printed); at != std::string::npos) return std::stof(s.substr(at + printed.size()));
    ADD_FAILURE() << path << " not printed in " << logName << ".log";
    return 0;
}

TEST(Hud, SpeedometerNeedleLiesOnTheMarkOfTheSpeedShown) {
    // Coasting below the drag speed keeps the speed nearly steady while the window draws.
    const Image img = shoot("hud-chase-view", kDriving +
                                                  "press BusHud.gasPedal\nseconds 4\nrelease BusHud.gasPedal\n"
                                                  "frames 2\nprint SimpleCarController.hiz\n");
    ASSERT_EQ(img.width, 1280);
    const float readout = printedNumber("hud-chase-view", "SimpleCarController.hiz");
    ASSERT_GT(readout, 10) << "the bus did not get going";
    const float r = speedometerPlacement().radius;
    // Along the needle at the speed shown, and not a few read-out units either side.
    for (float along : {0.45f, 0.7f})
        EXPECT_TRUE(isNeedle(pixel(img, onDial(readout, r * along)))) << "needle missing at " << readout;
    for (float off : {-12.0f, 12.0f})
        EXPECT_FALSE(isNeedle(pixel(img, onDial(readout + off, r * 0.7f)))) << "needle drawn at " << readout + off;
    // The labelled marks sit where the same rule puts the needle for their speed.
    for (float mark : {0.0f, 40.0f, 80.0f, 120.0f, 160.0f, 200.0f})
        EXPECT_TRUE(isMark(pixel(img, onDial(mark, r * 0.86f)))) << "no mark for " << mark;
    // Over the dark road the pedals keep their light frame round a dark face.
    for (glm::vec2 frame : {glm::vec2(998, 610), glm::vec2(1128, 600)}) {
        EXPECT_TRUE(isMark(pixel(img, frame))) << "no pedal frame at x " << frame.x;
        EXPECT_LT(pixel(img, frame + glm::vec2(40, 40)).g, 80)
            << "no dark pedal face inside the frame at x " << frame.x;
    }
}

TEST(Hud, SwitchLampsShowTheBusSwitches) {
    const Image img = shoot("hud-lights-indicator", kDriving +
                                                        "call SimpleCarController.OnFarlar\n"
                                                        "call SimpleCarController.SolSinyal\nseconds 0.5\n");
    ASSERT_EQ(img.width, 1280);
    // Lamp centres: the row of toggle buttons starts at x 590, 86 apart, the lamp
    // in each button's top right corner.
    auto lampAt = [](int button) { return glm::vec2(590 + 86 * button + 80 - 13, 23); };
    EXPECT_TRUE(isLitGreen(pixel(img, lampAt(0)))) << "headlight lamp dark with the headlights on";
    EXPECT_FALSE(isLitGreen(pixel(img, lampAt(4)))) << "wiper lamp lit with the wiper off";
    EXPECT_TRUE(isLitGreen(pixel(img, lampAt(7)))) << "mirror lamp dark with the mirrors on";
}

// Whether any pixel of the square of `half` pixels around `at` passes `test`:
// the cab's parts are small, and a few pixels of slack keep the checks to what
// the picture shows rather than to exact rasterising.
template <class Test>
bool near(const Image& img, glm::vec2 at, float half, Test test) {
    for (float y = at.y - half; y <= at.y + half; ++y)
        for (float x = at.x - half; x <= at.x + half; ++x)
            if (test(pixel(img, {x, y}))) return true;
    return false;
}

bool isCabBlack(Rgb c) { return std::max({c.r, c.g, c.b}) < 30; }
bool isDialFace(Rgb c) {
    const int low = std::min({c.r, c.g, c.b}), high = std::max({c.r, c.g, c.b});
    return low > 70 && high - low < 30;
}
bool isWheelMark(Rgb c) { return c.r > 70 && c.r > c.g + 40 && c.r > c.b + 50; }

TEST(Hud, CabViewShowsTheWheelDashboardAndPillars) {
    const std::string cab = kDriving + "call SimpleCarController.AnaKamera\nframes 2\n";
    const Image chase = shoot("hud-cab-chase", kDriving);
    const Image img = shoot("hud-cab-view", cab);
    ASSERT_EQ(img.width, 1280);
    EXPECT_GT(imageDifference(chase, img), 5) << "the cab view looks like the chase view";
    // Where the forward cab view puts them (the bus at rest, wheel straight).
    EXPECT_TRUE(near(img, {577, 452}, 8, isWheelMark)) << "no centre mark at the top of the steering wheel";
    EXPECT_TRUE(near(img, {430, 520}, 8, isCabBlack)) << "no steering wheel rim";
    EXPECT_TRUE(near(img, {495, 425}, 10, isDialFace)) << "no speedometer face on the dashboard";
    EXPECT_TRUE(near(img, {665, 425}, 10, isDialFace)) << "no second dial face on the dashboard";
    EXPECT_TRUE(near(img, {380, 200}, 10, isCabBlack)) << "no left windscreen pillar";
    EXPECT_TRUE(near(img, {1000, 200}, 10, isCabBlack)) << "no right windscreen pillar";
    // The front door's leaves fill the right edge; open, they swing out of it.
    const Image open = shoot("hud-cab-doors-open", cab + "call SimpleCarController.KapiAc\nseconds 2\n");
    ASSERT_EQ(open.width, 1280);
    EXPECT_GT(imageDifference(crop(img, 1200, 240, 80, 220), crop(open, 1200, 240, 80, 220)), 20)
        << "no door leaves at the right of the cab view";
    // Full lock: the wheel has turned, so its mark has left the top.
    const Image steered = shoot("hud-cab-steered", kDriving + "axis Horizontal 1\nseconds 1\n"
                                                              "call SimpleCarController.AnaKamera\nframes 2\n");
    ASSERT_EQ(steered.width, 1280);
    EXPECT_FALSE(near(steered, {577, 452}, 8, isWheelMark)) << "the steering wheel does not turn with the steering";
}

TEST(Hud, WiperSweepsTheWindscreen) {
    const std::string cab = kDriving + "call SimpleCarController.AnaKamera\n";
    const Image rest = shoot("hud-cab-wiper-rest", cab + "frames 2\n", 1);
    const Image sweeping = shoot("hud-cab-wiper", cab + "call SimpleCarController.SilecekAc\nseconds 0.5\n", 1);
    ASSERT_EQ(sweeping.width, 1280);
    // Half a stroke in, the wiper crosses the glass in front of the driver.
    EXPECT_GT(imageDifference(crop(rest, 500, 100, 300, 260), crop(sweeping, 500, 100, 300, 260)), 2)
        << "no wiper on the glass";
}

}  // namespace
}  // namespace cb::test
