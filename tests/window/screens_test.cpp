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

// Text drawn in a rectangle of the picture: a flat button or an empty strip has
// next to no spread of brightness.
bool hasText(const Image& img, int x, int y, int w, int h) { return pixelStats(crop(img, x, y, w, h)).deviation > 12; }

bool isStripeRed(const uint8_t* p) { return p[0] > 100 && p[0] > p[1] + 50 && p[0] > p[2] + 50; }

TEST(Screens, GarageShowsEveryCaptionAndTheMessageClearOfTheButtons) {
    // A new player's way in: the main menu stores the language, then a purchase without the cash.
    const Image img = shoot("garage-not-enough-cash",
                            "scene 0\nframes 5\nclick Giris.menutxt[8].parent\nframes 5\n"
                            "expect count GarajMenu = 1\nclick GarajMenu.satinalbutton[0]\nframes 2\n");
    ASSERT_EQ(img.width, 1280);
    EXPECT_TRUE(hasText(img, 60, 618, 220, 52)) << "the back button has no caption";
    EXPECT_TRUE(hasText(img, 1000, 618, 220, 52)) << "the buy button has no caption";
    EXPECT_TRUE(hasText(img, 320, 620, 640, 50)) << "the not-enough-cash message is not between the buttons";
    EXPECT_TRUE(hasText(img, 940, 28, 300, 30)) << "the wallet's caption is blank";
    EXPECT_TRUE(hasText(img, 940, 62, 300, 44)) << "the wallet shows no cash";
    // The stripe across the bus's front: a whole band, not flickering patches of body colour.
    int columnsWithStripe = 0, columns = 0;
    for (int x = 690; x <= 800; x += 5, ++columns)
        for (int y = 390; y <= 450; ++y)
            if (isStripeRed(&img.rgb[(size_t(y) * 1280 + size_t(x)) * 3])) {
                ++columnsWithStripe;
                break;
            }
    EXPECT_EQ(columnsWithStripe, columns) << "the front stripe is broken up";
}

TEST(Screens, MainMenuCurrentSelectionShowsTheChoices) {
    const std::string menu = "scene 0\nframes 5\n";
    const Image before = shoot("main-menu-nothing-chosen", menu);
    const Image after = shoot("main-menu-chosen", menu +
                                                      "select Giris.menutxt[17].parent 1\n"
                                                      "select Giris.menutxt[18].parent 1\n"
                                                      "click Giris.menutxt[14].parent\n"
                                                      "click Giris.menutxt[15].parent\n"
                                                      "click Giris.menutxt[16].parent\nframes 2\n");
    ASSERT_EQ(after.width, 1280);
    // The bus and route lists and the three toggles' captions, all inside the current-selection box.
    struct Place {
        const char* what;
        int x, y, w, h;
    };
    for (const Place& p : {Place{"bus", 590, 204, 300, 44}, Place{"route", 590, 260, 300, 44},
                           Place{"weather", 376, 382, 260, 34}, Place{"time", 656, 382, 260, 34},
                           Place{"controls", 936, 382, 260, 34}})
        EXPECT_GT(imageDifference(crop(before, p.x, p.y, p.w, p.h), crop(after, p.x, p.y, p.w, p.h)), 1)
            << "the " << p.what << " choice does not show in the current selection";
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
