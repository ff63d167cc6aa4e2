// The game's settings file: advert unit ids, the banner keyword, the store page
// link, the 3D resolution scale, the simulated adverts provider's behaviour per
// advert kind, the master volume, the keyboard steering's sensitivity and the
// keys of the keyboard's actions.
//
// Where: DIR/settings.toml with --profile-dir DIR (so test runs never read the
// player's own file), else $XDG_CONFIG_HOME/citybus/settings.toml, else
// ~/.config/citybus/settings.toml. A missing file is written with the defaults.
// The format is TOML (read with toml++): texts for ids, links and outcomes,
// numbers for seconds. A file that is not TOML, an unknown key or a value of the
// wrong kind is an error naming the file and the line.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "menus/giris.h"
#include "platform/ads/ads.h"
#include "platform/ads/ads_simulated.h"
#include "platform/input/input_sdl.h"
#include "platform/render/render.h"

namespace cb {

class Engine;

struct Settings {
    AdUnits adUnits;
    std::string storePageLink = kDefaultStorePageLink;
    SimulatedAdsConfig simulatedAds;
    float resolutionScale = kAutomaticResolution;  // graphics.resolution_scale
    float volume = 1;              // master volume, 0 to 1
    float steeringSensitivity = SteeringRamp::kTurnRate;  // axis units a second the steering keys turn toward full lock
    std::map<std::string, std::vector<SDL_Keycode>, std::less<>> keys;  // [keys]: action -> its keys
};

struct SettingsResult {
    Settings settings;
    std::string path;
    std::string error;  // "FILE:LINE: what is wrong", or why the file could not be read or written
};

std::string settingsPath(const std::string& profileDir);
std::string defaultSettingsText();
// Parses settings text; `name` stands for the file in error messages.
SettingsResult parseSettings(std::string_view text, const std::string& name);
// Reads the file, writing the defaults first when it does not exist.
SettingsResult loadSettings(const std::string& path);

// Puts the settings into force: unit ids, the store link, the simulated adverts
// provider, the keyboard's table, the `ads` automation command and, with a
// window, the desktop URL opener.
void installSettings(Engine& engine, const Settings& settings);
// The one start-up call: load (or create) the file and install it. Returns the
// error to print; empty when all went well.
std::string setUpSettings(Engine& engine, const std::string& profileDir);

}  // namespace cb
