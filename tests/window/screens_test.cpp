// The game's screens drawn in a real window: every screen has a picture (not a
// blank frame), and pictures that should differ do (day and night, map and road,
// trip end and driving). Checked by pixel statistics; the pictures stay in the
// build folder.
#include "window_support.h"

namespace cb::test {
namespace {

// Enough to tell a drawn screen from a cleared one.
constexpr double kMinDeviation = 3;

void expectDrawn(const Image& img, const char* what) {
    ASSERT_GT(img.width, 0) << what;
    const PixelStats s = pixelStats(img);
    EXPECT_GT(s.deviation, kMinDeviation) << what << " looks blank";
    EXPECT_GT(s.distinctColours, 0.001) << what << " has hardly any colours";
}

const std::string kDrivingSetUp =
    "scene 1\n"
    "prefs set int OtobusSec 0\n"
    "prefs set string HatSec h105\n";

TEST(Screens, MenuPathFromBootstrapToDrivingRenders) {
    // The player's road: bootstrap, main menu, pick bus and route, start, loading, enter.
    const Image menu = shoot("main-menu", "scene 0\nframes 5\n");
    expectDrawn(menu, "main menu");
    const std::string toLoading =
        "scene 0\nframes 5\n"
        "click Giris.menutxt[7].parent\n"
        "select Giris.menutxt[17].parent 1\n"
        "select Giris.menutxt[18].parent 1\n"
        "click Giris.menutxt[22].parent\n"
        "frames 5\n"
        "expect count Yukleme = 1\n";
    const Image loading = shoot("loading", toLoading + "seconds 1\n");
    expectDrawn(loading, "loading screen");
    EXPECT_GT(imageDifference(menu, loading), 5);
    const Image driving = shoot("menu-to-driving", toLoading + "seconds 6\nclick Yukleme.basla\nframes 5\nseconds 2\n");
    expectDrawn(driving, "driving scene entered from the menu");
    const Image garage = shoot("garage", "scene 4\nframes 5\n");
    expectDrawn(garage, "garage");
    EXPECT_GT(imageDifference(menu, garage), 5);
}

TEST(Screens, DayNightRainMapAndTripEndDiffer) {
    const Image day = shoot("driving-day", kDrivingSetUp + "scene 3\nseconds 3\n");
    expectDrawn(day, "driving by day");
    const Image night = shoot("driving-night-rain",
                              kDrivingSetUp + "prefs set string Zaman Gece\nprefs set string Hava Yagmur\nscene 3\nseconds 3\n");
    expectDrawn(night, "driving at night in rain");
    EXPECT_LT(pixelStats(night).mean, pixelStats(day).mean - 10) << "night is darker than day";
    const Image map = shoot("big-map", kDrivingSetUp + "scene 3\nseconds 3\ncall SimpleCarController.BigMap\nframes 2\n");
    expectDrawn(map, "big map");
    EXPECT_GT(imageDifference(day, map), 10);
    const Image end = shoot("trip-end", kDrivingSetUp + "scene 3\nseconds 3\ncall bitis.Hesapla\nframes 2\nads close\nframes 2\n");
    expectDrawn(end, "trip-end panel");
    EXPECT_GT(imageDifference(day, end), 3);
}

TEST(Screens, CabViewByDayAndAtNightInRain) {
    const std::string cab = "scene 3\nseconds 3\ncall SimpleCarController.AnaKamera\nframes 2\n";
    const Image day = shoot("driving-cab", kDrivingSetUp + cab);
    expectDrawn(day, "cab view by day");
    const Image night = shoot("driving-cab-night-rain",
                              kDrivingSetUp + "prefs set string Zaman Gece\nprefs set string Hava Yagmur\n" + cab);
    expectDrawn(night, "cab view at night in rain");
    EXPECT_LT(pixelStats(night).mean, pixelStats(day).mean - 10) << "night is darker than day";
    const Image chase = shoot("driving-day", kDrivingSetUp + "scene 3\nseconds 3\n");
    EXPECT_GT(imageDifference(day, chase), 5) << "the cab camera sees another picture";
}

}  // namespace
}  // namespace cb::test
