// A purchase in the real garage scene on the player's store, repeated until the
// process is killed: whenever that happens, the cash paid and the buses owned agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "menus/garaj_menu.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "profile/profile_keys.h"
#include "tests/platform/temp_folder.h"
#include "world/scenes.h"

namespace cb {
namespace {

TEST(GaragePurchase, AKillNeverLeavesABusWithoutItsPriceOrTheReverse) {
    constexpr float kStart = 1e7f;
    const profile::BusEntry& bus = profile::kBuses[1];
    test::TempFolder dir;
    openSqlitePrefs(dir.path).store->setFloat(profile::kNakit, kStart);
    // Each round a new game buys on from where the last one was killed; a kill
    // between two separate writes would show in a few rounds.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsOpenResult r = openSqlitePrefs(dir.path);
            if (!r.store) _exit(3);
            Engine engine(EngineConfig{}, std::move(r.store));
            registerGameScenes(engine);
            engine.loadScene(kSceneGarage);
            engine.runFrames(1);
            GarajMenu* garage = engine.scene()->findFirst<GarajMenu>();
            if (!garage) _exit(4);
            garage->SonrakiArac();  // bus 1
            for (;;) garage->SatinAl();  // until the cash runs out, then only the message
        }
        PrefsOpenResult watch = openSqlitePrefs(dir.path);
        ASSERT_TRUE(watch.store) << watch.error;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (watch.store->getInt(bus.ownedCounter) < 10 * round && std::chrono::steady_clock::now() < deadline) {
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        const int owned = watch.store->getInt(bus.ownedCounter);
        EXPECT_GE(owned, 10 * round);
        EXPECT_EQ(watch.store->getFloat(profile::kNakit), kStart - bus.price * float(owned));
    }
}

}  // namespace
}  // namespace cb
