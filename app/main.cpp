// The citybus executable: parses the command line, sets up the engine with the
// player's profile store and log, and hands over to the chosen run mode.
#include <cstdio>
#include <iostream>

#include "app/autopilot.h"
#include "app/check_world.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "app/settings.h"
#include "app/window_mode.h"
#include "platform/os/data_folder.h"
#include "platform/os/profile_lock.h"
#include "platform/audio/sound_synth.h"
#include "platform/core/engine.h"
#include "world/city_layout_cache.h"
#include "world/scenes.h"

namespace {

constexpr int kUsageError = 2;

// An automation run that lost a write to the profile has not done what it was
// asked, whatever it printed: it fails with the store's reason.
int withSaveFailure(int status, cb::Engine& engine) {
    const std::string& error = engine.prefs().firstSaveError();
    if (error.empty() || status != 0) return status;
    std::fprintf(stderr, "citybus: could not save: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const cb::Options options = cb::parseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "citybus: %s\n", options.error.c_str());
        return kUsageError;
    }
    if (options.help) {
        std::fputs(cb::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("citybus %s\n", CITYBUS_VERSION);
        return 0;
    }
    if (options.checkWorld) return cb::runCheckWorld(options, std::cout);
    if (!options.screenshot.empty() && options.headless) {
        std::fputs("citybus: --screenshot needs a window; drop --headless\n", stderr);
        return kUsageError;
    }
    if (options.headless && options.script.empty() && !options.autopilot) {
        std::fputs("citybus: --headless runs a script: citybus --headless --script FILE\n", stderr);
        return kUsageError;
    }

    cb::synthesiseSoundsAhead();  // while the profile opens and the first scenes build
    const cb::DataFolder folder = cb::prepareDataFolder(options.profileDir);
    if (folder.path.empty()) {
        std::fprintf(stderr, "citybus: %s\n", folder.error.c_str());
        return 1;
    }
    const cb::ProfileLock lock(folder.path);
    if (!lock.held()) {
        std::fprintf(stderr, "citybus: %s\n", lock.error().c_str());
        return 1;
    }
    cb::setCityLayoutCacheFile(folder.path + "/city-layout.cache");
    cb::PrefsOpenResult prefs = cb::openSqlitePrefs(folder.path);
    if (!prefs.store) {
        std::fprintf(stderr, "citybus: %s\n", prefs.error.c_str());
        return 1;
    }
    if (!prefs.warning.empty()) std::fprintf(stderr, "citybus: %s\n", prefs.warning.c_str());

    cb::EngineConfig config;
    config.headless = options.headless || !options.script.empty();
    config.seed = options.seed;
    config.drawn = !(options.autopilot && options.headless);
    cb::Engine engine(config, std::move(prefs.store));
    cb::registerGameScenes(engine);
    if (const std::string error = cb::setUpSettings(engine, options.profileDir); !error.empty()) {
        std::fprintf(stderr, "citybus: %s\n", error.c_str());
        return 1;
    }
    cb::LogFile logFile(engine.log(), folder.path + "/citybus.log");
    if (!prefs.warning.empty()) engine.log().write(prefs.warning);

    if (options.autopilot && options.headless)
        return withSaveFailure(cb::runAutopilot(engine, options, std::cout), engine);
    if (!options.script.empty()) {
        // Scripts echo the log to stdout, in order with their own output.
        cb::ScriptRunner runner(engine, std::cout, std::cerr);
        const int status = withSaveFailure(runner.runFile(options.script), engine);
        // With --screenshot the script sets the stage and the window takes the picture.
        if (options.screenshot.empty() || status != cb::ScriptRunner::kPassed) return status;
    }
    cb::LogToStderr logToStderr(engine.log());
    return cb::runWindowed(engine, options, std::cout);
}
