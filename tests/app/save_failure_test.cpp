// An automation run that could not write the player profile fails with the
// store's reason, through the real command; one that only reads it passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Runs `args` on the game with `dir` as its profile; as root, as the user
// nobody, whom a file's permissions bind.
std::string runGame(const std::string& dir, const std::string& args, int& status) {
    const bool root = geteuid() == 0;
    if (root) std::system(("chown -R nobody '" + dir + "'").c_str());
    const std::string command = std::string(root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                                CITYBUS_BINARY + " --headless --profile-dir '" + dir + "' " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(SaveFailure, AScriptWhoseWriteFailedExitsOneWithTheReason) {
    const struct Case {
        const char* name;
        bool readOnly;  // prefs.db write-protected before the run
        const char* script;
        int status;
        const char* says;  // part of the output; empty: no "could not save"
    } cases[] = {
        {"a write that works", false, "prefs set float nakit 8460\n", 0, ""},
        {"a write to a read-only profile", true, "prefs set float nakit 8460\n", 1,
         "citybus: could not save: attempt to write a readonly database"},
        {"a delete, then a write", true, "prefs delete nakit\nprefs set int mnaadet 2\n", 1,
         "could not delete \"nakit\""},
        {"only reads", true, "expect prefs nakit = float 5\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        int status = -1;
        {
            std::ofstream(dir.path + "/setup.cbs") << "prefs set float nakit 5\n";
            runGame(dir.path, "--script " + dir.path + "/setup.cbs", status);
            ASSERT_EQ(status, 0);
        }
        if (c.readOnly) fs::permissions(dir.path + "/prefs.db", fs::perms::owner_read | fs::perms::group_read);
        std::ofstream(dir.path + "/run.cbs") << c.script;
        const std::string out = runGame(dir.path, "--script " + dir.path + "/run.cbs", status);
        EXPECT_EQ(status, c.status) << out;
        if (*c.says)
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("could not"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace cb
