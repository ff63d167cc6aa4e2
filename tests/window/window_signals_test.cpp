// SIGTERM against a window: the game's window turns it into a quit event its
// event loop answers; a window whose program reads no events (the benchmarks)
// leaves the signal its default, so the process dies of it instead of running on.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/window_sdl.h"
#include "window_support.h"

namespace cb::test {
namespace {

// Runs a child that opens a hidden window and raises SIGTERM on itself; it exits
// 0 when the signal became a quit event and 1 when nothing came of it.
int statusAfterSigterm(bool signalsQuit) {
    const pid_t child = fork();
    if (child == 0) {
        SdlWindow window{WindowConfig{"signal test", 64, 64, false, true, signalsQuit}};
        std::raise(SIGTERM);
        SDL_PumpEvents();
        _exit(SDL_HasEvent(SDL_QUIT) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(WindowSignals, SigtermQuitsTheGameAndKillsWhatReadsNoEvents) {
    useOffscreenVideo();
    const int game = statusAfterSigterm(true);
    EXPECT_TRUE(WIFEXITED(game) && WEXITSTATUS(game) == 0) << "the game's window sees a quit event";
    const int bench = statusAfterSigterm(false);
    EXPECT_TRUE(WIFSIGNALED(bench) && WTERMSIG(bench) == SIGTERM) << "a benchmark's window dies of the signal";
}

}  // namespace
}  // namespace cb::test
