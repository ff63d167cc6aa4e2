// The player's store on SQLite: typed reads, durability across SIGKILL, two
// stores on one profile, and recovery from a corrupt file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store/prefs.h"
#include "tests/platform/temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

std::unique_ptr<PrefsStore> open(const std::string& folder) {
    PrefsOpenResult r = openSqlitePrefs(folder);
    EXPECT_TRUE(r.store) << r.error;
    EXPECT_EQ(r.warning, "");
    return std::move(r.store);
}

TEST(SqlitePrefs, TypedKeysReadBackAndOtherGettersReadZero) {
    TempFolder dir;
    {
        auto p = open(dir.path);
        p->setInt("ikariasayi", 3);
        p->setFloat("nakit", -1250.5f);
        p->setString("dilsec", "ru");
        p->setString("empty", "");
        p->setInt("replaced", 1);
        p->setString("replaced", "now text");
        p->deleteKey("absent");
        EXPECT_EQ(p->getInt("nakit"), 0);
        EXPECT_EQ(p->getFloat("ikariasayi"), 0.0f);
        EXPECT_EQ(p->getString("ikariasayi"), "");
        EXPECT_EQ(p->getInt("replaced"), 0);
        EXPECT_EQ(p->getInt("absent"), 0);
        EXPECT_FALSE(p->hasKey("absent"));
        EXPECT_TRUE(p->hasKey("empty"));
    }
    auto p = open(dir.path);  // a later run
    EXPECT_EQ(p->getInt("ikariasayi"), 3);
    EXPECT_EQ(p->getFloat("nakit"), -1250.5f);
    EXPECT_EQ(p->getString("dilsec"), "ru");
    EXPECT_EQ(p->getString("replaced"), "now text");
    std::vector<std::string> keys;
    for (auto& e : p->entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"dilsec", "empty", "ikariasayi", "nakit", "replaced"}));
    p->deleteKey("dilsec");
    EXPECT_FALSE(p->hasKey("dilsec"));
}

TEST(SqlitePrefs, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    TempFolder dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsOpenResult r = openSqlitePrefs(dir.path);
        if (!r.store) _exit(3);
        for (int i = 0; i < 50; ++i) r.store->setInt("counter", i);
        r.store->setFloat("nakit", 12.5f);
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    auto p = open(dir.path);
    EXPECT_EQ(p->getInt("counter"), 49);
    EXPECT_EQ(p->getFloat("nakit"), 12.5f);
}

TEST(SqlitePrefs, TwoGamesOnOneProfileSeeEachOthersWrites) {
    TempFolder dir;
    auto first = open(dir.path);
    auto second = open(dir.path);
    first->setFloat("nakit", 100);
    EXPECT_EQ(second->getFloat("nakit"), 100.0f);
    second->setFloat("nakit", second->getFloat("nakit") + 250);
    first->deleteKey("odulum");
    EXPECT_EQ(first->getFloat("nakit"), 350.0f);
}

TEST(SqlitePrefs, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder dir;
    open(dir.path);  // create the store before both start
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    PrefsOpenResult r = openSqlitePrefs(dir.path);
    if (!r.store) _exit(3);
    const std::string mine = child == 0 ? "child" : "parent";
    for (int i = 1; i <= 300; ++i) {
        r.store->setInt(mine, i);
        r.store->setFloat("nakit", r.store->getFloat("nakit") + 1);  // racy on purpose
    }
    if (child == 0) _exit(r.store->getInt("child") == 300 ? 0 : 4);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    PrefsOpenResult again = openSqlitePrefs(dir.path);
    ASSERT_TRUE(again.store) << again.error;
    EXPECT_EQ(again.warning, "") << "the store was damaged";
    EXPECT_EQ(again.store->getInt("child"), 300);
    EXPECT_EQ(again.store->getInt("parent"), 300);
    EXPECT_GE(again.store->getFloat("nakit"), 300.0f);  // read-add-write races may lose adds, never the store
}

TEST(SqlitePrefs, ACorruptStoreIsMovedAsideAndAFreshOneStarts) {
    TempFolder dir;
    const std::string db = dir.path + "/prefs.db";
    {
        std::ofstream bad(db, std::ios::binary);
        bad << "this is not a database, just some bytes that used to be one" << std::string(5000, 'x');
    }
    PrefsOpenResult r = openSqlitePrefs(dir.path);
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_NE(r.warning.find("moved to"), std::string::npos) << r.warning;
    EXPECT_EQ(r.warning.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(r.store->entries().empty());
    r.store->setInt("ikariasayi", 1);
    int kept = 0;
    for (auto& f : fs::directory_iterator(dir.path))
        if (f.path().filename().string().starts_with("prefs.db.corrupt-")) {
            ++kept;
            EXPECT_GT(fs::file_size(f.path()), 5000u) << "the bad file must be kept whole";
        }
    EXPECT_EQ(kept, 1);
}

TEST(SqlitePrefs, AFolderThatCannotHoldAStoreIsAnErrorNotAFallback) {
    TempFolder dir;
    const std::string notAFolder = dir.path + "/file";
    std::ofstream(notAFolder) << "x";
    PrefsOpenResult r = openSqlitePrefs(notAFolder);
    EXPECT_FALSE(r.store);
    EXPECT_NE(r.error, "");
}

}  // namespace
}  // namespace cb
