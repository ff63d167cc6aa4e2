// The settings file: defaults written on first run and read back unchanged, every
// setting parsed, bad lines named by file and line, where the file lives, and
// which links the desktop opener accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/settings.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "world/scenes.h"
#include "platform/os/url_opener.h"
#include "tests/platform/log_lines.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

TEST(Settings, FirstRunWritesDefaultsThatReadBackAsDefaults) {
    // The process id keeps test processes that run at the same time out of each other's folder. A
    // folder left over from an earlier process with the same id is removed first, because an
    // existing file would be read and no defaults written.
    const fs::path dir = fs::temp_directory_path() / ("citybus-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Neither the folder nor "nested" exists at this point, so loading must create the missing
    // parents before it can write the file.
    const std::string path = (dir / "nested" / "settings.toml").string();
    SettingsResult first = loadSettings(path);
    ASSERT_EQ(first.error, "");
    ASSERT_TRUE(fs::exists(path));
    // A default-constructed Settings is the reference. The values are compared with it and not
    // with literals, so a changed default needs no change in these lines.
    const Settings d;
    EXPECT_EQ(first.settings.adUnits.interstitial, d.adUnits.interstitial);
    EXPECT_EQ(first.settings.storePageLink, d.storePageLink);
    EXPECT_EQ(first.settings.simulatedAds.rewarded.outcome, AdBehaviour::Outcome::Fill);
    EXPECT_FLOAT_EQ(first.settings.simulatedAds.banner.delaySeconds, d.simulatedAds.banner.delaySeconds);
    // A second run reads the player's edits instead of overwriting them. (TOML
    // allows each section and key once, so the edit is made in place.)
    std::stringstream text;
    // The temporary stream lives until the end of this statement, long enough for its whole buffer
    // to be copied.
    text << std::ifstream(path).rdbuf();
    std::string edited = text.str();
    const std::string line = "banner_keyword = \"" + d.adUnits.bannerKeyword + "\"";
    // Shows that the file spells the setting exactly like this. It must stop the test here, since
    // replacing at npos would throw.
    ASSERT_NE(edited.find(line), std::string::npos);
    edited.replace(edited.find(line), line.size(), "banner_keyword = \"city\"");
    // The temporary stream is closed at the end of the statement, so the edit is on disk before
    // the next line loads the file.
    std::ofstream(path) << edited;
    EXPECT_EQ(loadSettings(path).settings.adUnits.bannerKeyword, "city");
    fs::remove_all(dir);
}

// A folder at the file's path must be reported, not taken for a missing file to be filled with
// defaults. loadSettings is given the full path, while setUpSettings is given the folder, adds the
// file name itself and puts advice for the player after the same reason.
TEST(Settings, AFolderWhereTheFileBelongsIsAnError) {
    const fs::path dir = fs::temp_directory_path() / ("citybus-settings-dir-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "settings.toml");
    const std::string path = (dir / "settings.toml").string();
    EXPECT_EQ(loadSettings(path).error, path + ": is a folder, not a settings file");
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    EXPECT_EQ(setUpSettings(engine, dir.string()),
              path + ": is a folder, not a settings file (fix it, or delete the file to get the defaults back)");
    fs::remove_all(dir);
}

TEST(Settings, ParsesEverySetting) {
    // The values differ from one another where a mix-up between neighbouring settings would
    // otherwise go unnoticed, such as delays of 0, 4 and 1.5. The keyword holds escaped quotes and
    // a hash, which must stay part of the text, while the hash after the first id starts a
    // comment.
    const SettingsResult r = parseSettings(R"(# comment
[ads]
banner_unit_id = "b-1"   # trailing comment
interstitial_unit_id = "i-1"
rewarded_unit_id = "r-1"
banner_keyword = "has \"quotes\" and # hash"
[store]
page_link = "https://example.org/app"
[graphics]
resolution_scale = 0.75
[simulated_ads]
banner = "nofill"
banner_delay = 0
interstitial = "error Server down"
interstitial_delay = 4
interstitial_seconds = 3
rewarded = "fill"
rewarded_delay = 1.5
rewarded_seconds = 30
[audio]
volume = 0.25
[controls]
steering_sensitivity = 4
[keys]
throttle = "I"
brake = ["k", "Keypad 2"]
help = "F2"
)",
                                           "t.toml");
    ASSERT_EQ(r.error, "");
    const Settings& s = r.settings;
    EXPECT_EQ(s.adUnits.banner, "b-1");
    EXPECT_EQ(s.adUnits.interstitial, "i-1");
    EXPECT_EQ(s.adUnits.rewarded, "r-1");
    EXPECT_EQ(s.adUnits.bannerKeyword, "has \"quotes\" and # hash");
    EXPECT_EQ(s.storePageLink, "https://example.org/app");
    EXPECT_FLOAT_EQ(s.resolutionScale, 0.75f);
    EXPECT_EQ(s.simulatedAds.banner.outcome, AdBehaviour::Outcome::NoFill);
    EXPECT_FLOAT_EQ(s.simulatedAds.banner.delaySeconds, 0);
    // The advert text is split after its first word: "error Server down" gives the outcome Error
    // and the message "Server down".
    EXPECT_EQ(s.simulatedAds.interstitial.outcome, AdBehaviour::Outcome::Error);
    EXPECT_EQ(s.simulatedAds.interstitial.errorText, "Server down");
    EXPECT_FLOAT_EQ(s.simulatedAds.interstitial.delaySeconds, 4);
    EXPECT_FLOAT_EQ(s.simulatedAds.interstitial.screenSeconds, 3);
    EXPECT_FLOAT_EQ(s.simulatedAds.rewarded.delaySeconds, 1.5f);
    EXPECT_FLOAT_EQ(s.simulatedAds.rewarded.screenSeconds, 30);
    EXPECT_FLOAT_EQ(s.volume, 0.25f);
    EXPECT_FLOAT_EQ(s.steeringSensitivity, 4);
    using Keys = std::vector<SDL_Keycode>;
    // A single name becomes a list of one key, so both ways of writing a binding end up in the
    // same form. Names are matched without regard to case here: "k" gives the same key code as a
    // capital K would.
    EXPECT_EQ(s.keys.at("throttle"), Keys{SDLK_i});
    EXPECT_EQ(s.keys.at("brake"), (Keys{SDLK_k, SDLK_KP_2}));
    EXPECT_EQ(s.keys.at("help"), Keys{SDLK_F2});
    EXPECT_EQ(s.keys.size(), 3u) << "actions the file leaves out keep their keys";
}

TEST(Settings, ReadsAnyTomlSpelling) {
    const std::pair<const char*, const char*> texts[] = {
        {"[ads]\n\"banner_keyword\" = \"quoted key\"\n", "quoted key"},
        {"[\"ads\"]\n'banner_keyword' = \"quoted section\"\n", "quoted section"},
        {"[ads]\nbanner_keyword = 'C:\\no\\escapes \"here\"'\n", "C:\\no\\escapes \"here\""},
        {"[ads]\nbanner_keyword = \"tab\\t\\u00e9\\U0001F68C \\\\ \\\"\"\n", "tab\t\u00e9\U0001F68C \\ \""},
        {"[ads]\nbanner_keyword = \"\"\"\ntwo\nlines\"\"\"\n", "two\nlines"},
        {"ads.banner_keyword = \"dotted\"\n", "dotted"},
        {"ads = { banner_keyword = \"inline\" }\n", "inline"},
        {"[ads] # a comment after the header\nbanner_keyword=\"tight\"#and the value\n", "tight"},
        {"[ads]\r\nbanner_keyword = \"crlf\"\r\n", "crlf"},
    };
    for (auto [text, keyword] : texts) {
        const SettingsResult r = parseSettings(text, "t.toml");
        EXPECT_EQ(r.error, "") << text;
        EXPECT_EQ(r.settings.adUnits.bannerKeyword, keyword) << text;
    }
    const std::pair<const char*, float> numbers[] = {
        {"2.5", 2.5f}, {"+3", 3}, {"1_0", 10}, {"5e-1", 0.5f}, {"0x10", 16},
    };
    // Whole numbers are accepted where a fraction is allowed, and TOML's own notation applies: 1_0
    // is 10, 5e-1 is 0.5 and 0x10 is 16.
    for (auto [number, seconds] : numbers) {
        const SettingsResult r =
            parseSettings(std::string("[simulated_ads]\nrewarded_seconds = ") + number + "\n", "t.toml");
        EXPECT_EQ(r.error, "") << number;
        EXPECT_FLOAT_EQ(r.settings.simulatedAds.rewarded.screenSeconds, seconds) << number;
    }
}

TEST(Settings, BadLinesNameTheFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"[ads]\nbanner_unit_id = b-1\n", "t.toml:2: ads.banner_unit_id: expected a quoted text"},
        {"[ads]\nbanner_unit_id = \"\"\n", "t.toml:2: ads.banner_unit_id: an advert unit id cannot be empty"},
        {"\n\n[ads]\ncolour = \"red\"\n", "t.toml:4: unknown setting ads.colour"},
        {"banner = \"fill\"\n", "t.toml:1: unknown setting .banner"},
        {"[simulated_ads\n", "t.toml:1: a section header is written [name]"},
        {"[store]\npage_link\n", "t.toml:2: expected key = value"},
        {"[store]\npage_link = \"https://x\n", "t.toml:2: store.page_link: expected a quoted text"},
        {"[simulated_ads]\nrewarded = \"sometimes\"\n",
         "t.toml:2: simulated_ads.rewarded: expected \"fill\", \"nofill\" or \"error TEXT\", got \"sometimes\""},
        {"[simulated_ads]\nbanner = \"error\"\n",
         "t.toml:2: simulated_ads.banner: expected \"fill\", \"nofill\" or \"error TEXT\", got \"error\""},
        {"[simulated_ads]\nrewarded = \"delay 3\"\n",
         "t.toml:2: simulated_ads.rewarded: expected \"fill\", \"nofill\" or \"error TEXT\"; the delay is set with "
         "simulated_ads.rewarded_delay"},
        {"[simulated_ads]\nbanner_delay = -1\n", "t.toml:2: simulated_ads.banner_delay: expected a number of seconds >= 0"},
        {"[simulated_ads]\nbanner_delay = 2s\n", "t.toml:2: simulated_ads.banner_delay: expected a number of seconds >= 0"},
        {"[simulated_ads]\nbanner_delay = nan\n", "t.toml:2: simulated_ads.banner_delay: expected a number of seconds >= 0"},
        {"[simulated_ads]\nbanner_delay = inf\n", "t.toml:2: simulated_ads.banner_delay: expected a number of seconds >= 0"},
        // Values of the wrong kind, and keys spelt in any TOML way.
        {"[simulated_ads]\nbanner_delay = \"5\"\n", "t.toml:2: simulated_ads.banner_delay: expected a number of seconds >= 0"},
        {"[graphics]\nresolution_scale = 0.4\n",
         "t.toml:2: graphics.resolution_scale: expected \"auto\" or a number from 0.5 to 1"},
        {"[graphics]\nresolution_scale = \"fast\"\n",
         "t.toml:2: graphics.resolution_scale: expected \"auto\" or a number from 0.5 to 1"},
        {"[graphics]\nresolution_scale = nan\n",
         "t.toml:2: graphics.resolution_scale: expected \"auto\" or a number from 0.5 to 1"},
        {"[ads]\nbanner_keyword = 5\n", "t.toml:2: ads.banner_keyword: expected a quoted text"},
        {"[simulated_ads]\nbanner = true\n",
         "t.toml:2: simulated_ads.banner: expected a quoted text: \"fill\", \"nofill\" or \"error TEXT\""},
        {"[ads.banner_unit_id]\n", "t.toml:1: ads.banner_unit_id: expected a quoted text"},
        {"[ads]\n\"banner_unit_id\" = b-1\n", "t.toml:2: ads.banner_unit_id: expected a quoted text"},
        {"# first\nads.banner_unit_id = b-1\n", "t.toml:2: ads.banner_unit_id: expected a quoted text"},
        {"[ads]\nbanner_keyword = \"bad \\q escape\"\n", "t.toml:2: ads.banner_keyword: expected a quoted text"},
        {"[ads]\ncolour = red\n", "t.toml:2: unknown setting ads.colour"},
        {"[ads]\nstuff = { colour = \"red\" }\n", "t.toml:2: unknown setting ads.stuff.colour"},
        {"[audio]\nvolume = 1.5\n", "t.toml:2: audio.volume: expected a number from 0 to 1"},
        {"[audio]\nvolume = \"loud\"\n", "t.toml:2: audio.volume: expected a number from 0 to 1"},
        {"[controls]\nsteering_sensitivity = 0\n",
         "t.toml:2: controls.steering_sensitivity: expected a number above 0 (steering turn per second)"},
        {"[keys]\nthrottle = \"Foo\"\n", "t.toml:2: keys.throttle: \"Foo\" is not a key name"},
        {"[keys]\nbrake = [\"S\", \"\"]\n", "t.toml:2: keys.brake: \"\" is not a key name"},
        {"[keys]\nhorn = 7\n",
         "t.toml:2: keys.horn: expected a key name such as \"W\", \"Up\" or \"Space\", or a list of them"},
        {"[keys]\nhorn = []\n",
         "t.toml:2: keys.horn: expected a key name such as \"W\", \"Up\" or \"Space\", or a list of them"},
        {"[keys]\nteleport = \"T\"\n", "t.toml:2: unknown setting keys.teleport"},
        // The first bad line in the file is the one named, whatever the sections' order.
        {"[store]\npage_link = 1\n[ads]\nbanner_unit_id = \"\"\n", "t.toml:2: store.page_link: expected a quoted text"},
    };
    for (auto [text, error] : cases) EXPECT_EQ(parseSettings(text, "t.toml").error, error) << text;
    // Files that are not TOML at all get the parser's own words, still at FILE:LINE.
    const std::pair<const char*, const char*> malformed[] = {
        {"[ads]\nbanner_unit_id = \"a\"\n[ads]\n", "t.toml:3: "},
        {"[ads]\nbanner_unit_id = \"a\"\nbanner_unit_id = \"b\"\n", "t.toml:3: "},
        {"[a b]\n", "t.toml:1: "},
        {"[ads]\nbanner_keyword = \"\xFF\"\n", "t.toml:2: "},
        {"[ads]\nbanner_keyword = \"\"\"never closed\n\n", "t.toml:"},
        {"[ads]\nx = [\n1,\n2 3]\n", "t.toml:4: "},
    };
    // Only the start is compared, because the rest of the wording belongs to the TOML parser. The
    // unclosed text may be reported at more than one sensible place, so its entry leaves the line
    // number open.
    for (auto [text, start] : malformed) {
        const std::string error = parseSettings(text, "t.toml").error;
        EXPECT_TRUE(error.starts_with(start)) << text << " -> " << error;
        // At least three more characters must follow the prefix, so a bare position without a
        // reason fails.
        EXPECT_GT(error.size(), std::string_view(start).size() + 2) << text;
        // A parser message that spans several lines would break the one-line form of the error.
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
    }
    // The three leading bytes are the UTF-8 byte order mark, which some editors put at the start
    // of a file. It must be skipped and not read as part of the header.
    EXPECT_EQ(parseSettings("\xEF\xBB\xBF[ads]\nbanner_keyword = \"k\"\n", "t.toml").error, "");
}

// Settings are installed before the menu scene is loaded, and the test then looks at the screen's
// own fields and log lines. It thus covers the way from a Settings value to its users, without a
// file.
TEST(Settings, InstalledSettingsReachTheScreens) {
    Settings s;
    s.adUnits.rewarded = "r-9";
    s.storePageLink = "https://example.org/citybus";
    s.simulatedAds.rewarded.outcome = AdBehaviour::Outcome::NoFill;
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    registerGameScenes(engine);
    installSettings(engine, s);
    // Made before the scene loads, so it is in place for the lines of the sixty frames as well as
    // for the link written by Degerlendir.
    const test::LogLines log(engine.log());
    engine.loadScene(kSceneMainMenu);
    engine.runFrames(60);
    Giris* g = engine.scene()->findFirst<Giris>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->odulluReklamId, "r-9");
    g->Degerlendir();
    EXPECT_EQ(log.count("LINK: https://example.org/citybus"), 1);
    EXPECT_EQ(log.count("sorun2"), 1);
    // masterVolume takes no engine, so the volume is state shared by the whole process. Installing
    // the defaults at the end proves that they replace the old value and also leaves full volume
    // for the tests that follow.
    s.volume = 0.3f;
    installSettings(engine, s);
    EXPECT_FLOAT_EQ(masterVolume(), 0.3f);
    installSettings(engine, Settings{});
    EXPECT_FLOAT_EQ(masterVolume(), 1);
}

TEST(Settings, ReboundKeysShowInTheHelp) {
    // Finds the keys by the exact wording of the action. An action that is not listed gives a text
    // that matches no expectation, so the failure shows what happened.
    const auto helpKeys = [](const std::string& what) {
        for (const HelpLine& line : controlsHelp())
            if (line.action == what) return line.keys;
        return std::string("(no line)");
    };
    EXPECT_EQ(helpKeys("accelerator (hold)"), "W / Up");
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    Settings s;
    // A list in the settings replaces all keys of its action: W and Up both disappear from the
    // help.
    s.keys["throttle"] = {SDLK_i, SDLK_KP_8};
    s.keys["steerLeft"] = {SDLK_j};
    installSettings(engine, s);
    EXPECT_EQ(helpKeys("accelerator (hold)"), "I / Keypad 8");
    // One help line covers two actions. Only the left one was rebound, so J stands alone before
    // the comma while the right one keeps "D / Right".
    EXPECT_EQ(helpKeys("steer left, right"), "J, D / Right");
    // Installing again starts from the defaults: a rebinding does not outlive its file.
    installSettings(engine, Settings{});
    EXPECT_EQ(helpKeys("accelerator (hold)"), "W / Up");
    EXPECT_EQ(helpKeys("steer left, right"), "A / Left, D / Right");
}

TEST(Settings, FileLocation) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because a later setenv may invalidate the pointer from getenv. The pointer itself is
    // used afterwards only to tell whether the variable was set, so that an empty value is put
    // back as empty and an unset one is removed again.
    const std::string savedXdg = xdg ? xdg : "";
    // A folder that is given wins over the environment; the two cases below pass an empty one to
    // reach the variables.
    EXPECT_EQ(settingsPath("/tmp/profile"), "/tmp/profile/settings.toml");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(settingsPath(""), "/cfg/citybus/settings.toml");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    // An empty variable is treated like an unset one and leads to the home folder. HOME must be
    // set for this line, since a string cannot be built from a null pointer.
    EXPECT_EQ(settingsPath(""), std::string(std::getenv("HOME")) + "/.config/citybus/settings.toml");
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(UrlOpener, OnlyPlainHttpsLinksAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://store.example.com/apps/citybus", true},
        {"https://example.org/?id=a&b=c", true},
        {"http://example.org/", false},
        {"https://", false},
        {"HTTPS://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/ --new-window", false},
        {"https://example.org/\nrm", false},
        {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(isOpenableLink(url), ok) << url;
}

}  // namespace
}  // namespace cb
