// The player's store on SQLite: typed reads, durability across SIGKILL, two
// stores on one profile, and recovery from a corrupt file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/store/prefs.h"
#include "tests/platform/temp_folder.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Drives the store through openSqlitePrefs on a fresh folder per test, closes it or has its
// process killed, then reopens the folder and checks what was kept. The crash, concurrency and
// failed-write tests fork; each process opens its own store after the fork, because an SQLite
// connection must not be carried across one. Children leave through _exit or a signal and so never
// return into gtest; the parent judges them by wait status, by a pipe or by the reopened store.
// The uid below lets a child started as root give up the right to ignore file permissions.
constexpr uid_t kNobody = 65534;

using test::TempFolder;

// For opens that must succeed without comment: an error or a recovery warning fails the calling
// test. Tests that expect either one call openSqlitePrefs themselves.
std::unique_ptr<PrefsStore> open(const std::string& folder) {
    PrefsOpenResult r = openSqlitePrefs(folder);
    EXPECT_TRUE(r.store) << r.error;
    EXPECT_EQ(r.warning, "");
    return std::move(r.store);
}

TEST(SqlitePrefs, TypedKeysReadBackAndOtherGettersReadZero) {
    // Declared before the stores, here and in the other tests, so that it is destroyed after them.
    TempFolder dir;
    {
        auto p = open(dir.path);
        p->setInt("ikariasayi", 3);
        p->setFloat("nakit", -1250.5f);
        p->setString("dilsec", "ru");
        p->setString("empty", "");
        // A key holds one value of one type: the string set next replaces this number, so getInt
        // reads 0 afterwards and entries() lists the key once.
        p->setInt("replaced", 1);
        p->setString("replaced", "now text");
        // Deleting a key that was never set must neither disturb the others nor create it.
        p->deleteKey("absent");
        // Getters do not convert: the stored float -1250.5 reads as 0 here, not as -1250.
        EXPECT_EQ(p->getInt("nakit"), 0);
        EXPECT_EQ(p->getFloat("ikariasayi"), 0.0f);
        EXPECT_EQ(p->getString("ikariasayi"), "");
        EXPECT_EQ(p->getInt("replaced"), 0);
        EXPECT_EQ(p->getInt("absent"), 0);
        EXPECT_FALSE(p->hasKey("absent"));
        // An empty string is a stored value; hasKey tells it apart from a missing key, which
        // getString alone could not.
        EXPECT_TRUE(p->hasKey("empty"));
    }
    auto p = open(dir.path);  // a later run
    EXPECT_EQ(p->getInt("ikariasayi"), 3);
    EXPECT_EQ(p->getFloat("nakit"), -1250.5f);
    EXPECT_EQ(p->getString("dilsec"), "ru");
    EXPECT_EQ(p->getString("replaced"), "now text");
    std::vector<std::string> keys;
    for (auto& e : p->entries()) keys.push_back(e.key);
    // The expected list is in alphabetical order, not the order of writing, so this also pins the
    // order of entries().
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
        // SIGKILL cannot be caught, so no destructor or close runs in the child. Whatever the
        // parent finds was already handed to the system by the set calls themselves.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code instead of a signal means the child never got through its writes: 3 says its
    // store did not open.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    auto p = open(dir.path);
    // The loop writes 0 to 49 over one key, so only the last value may remain.
    EXPECT_EQ(p->getInt("counter"), 49);
    EXPECT_EQ(p->getFloat("nakit"), 12.5f);
}

TEST(SqlitePrefs, TwoGamesOnOneProfileSeeEachOthersWrites) {
    TempFolder dir;
    auto first = open(dir.path);
    auto second = open(dir.path);
    first->setFloat("nakit", 100);
    EXPECT_EQ(second->getFloat("nakit"), 100.0f);
    // Reads 100 written through the other store and writes 350. The first store must then return
    // 350, which it could not do from a value remembered from its own write.
    second->setFloat("nakit", second->getFloat("nakit") + 250);
    first->deleteKey("odulum");
    EXPECT_EQ(first->getFloat("nakit"), 350.0f);
}

TEST(SqlitePrefs, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder dir;
    // The returned store is a temporary, closed at the end of this statement, so no connection is
    // open when the process forks.
    open(dir.path);  // create the store before both start
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Parent and child both run from here to the end of the loop, each with its own connection and
    // its own key, plus one key they share.
    PrefsOpenResult r = openSqlitePrefs(dir.path);
    if (!r.store) _exit(3);
    const std::string mine = child == 0 ? "child" : "parent";
    for (int i = 1; i <= 300; ++i) {
        r.store->setInt(mine, i);
        // The read and the write are separate calls: if both processes read 10, both write 11 and
        // one add is gone.
        r.store->setFloat("nakit", r.store->getFloat("nakit") + 1);  // racy on purpose
    }
    // The child checks its own key and passes the verdict on as an exit code, since a failed
    // expectation in its copy of gtest would not reach the parent.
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
        // The text is 59 bytes, so the file holds 5059. It does not begin with SQLite's header
        // string and cannot be taken for a database. The enclosing block closes the stream, so all
        // bytes are written before the store opens.
        bad << "this is not a database, just some bytes that used to be one" << std::string(5000, 'x');
    }
    PrefsOpenResult r = openSqlitePrefs(dir.path);
    ASSERT_TRUE(r.store) << r.error;
    // Recovery counts as success with a warning: the store is usable, error is not set as the
    // outcome, and the warning says where the old file went.
    EXPECT_NE(r.warning.find("moved to"), std::string::npos) << r.warning;
    EXPECT_EQ(r.warning.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(r.store->entries().empty());
    r.store->setInt("ikariasayi", 1);
    int kept = 0;
    // Only the start of the new name is fixed, so the folder is searched by prefix. Exactly one
    // match is expected, larger than the 5000 bytes of padding alone.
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
    // A regular file stands where the folder should be, so no database can be created beneath it.
    // The temporary stream closes at once.
    std::ofstream(notAFolder) << "x";
    PrefsOpenResult r = openSqlitePrefs(notAFolder);
    EXPECT_FALSE(r.store);
    EXPECT_NE(r.error, "");
}

TEST(SqlitePrefs, EveryFloatReadsBackAsWritten) {
    // Values that a detour through another number format may change: SQLite, for one, turns a NaN
    // bound as a double into NULL.
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                           8460.5f};
    TempFolder dir;
    {
        auto p = open(dir.path);
        for (size_t i = 0; i < std::size(cases); ++i) p->setFloat("f" + std::to_string(i), cases[i]);
    }
    auto p = open(dir.path);
    const std::vector<PrefEntry> all = p->entries();
    // The keys f0 to f7 sort in index order, which lets all[i] be matched with cases[i]. With more
    // than ten cases f10 would sort before f2 and break that.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Compared as bits, because NaN is unequal to itself and -0.0 equals 0.0, so an ordinary
        // comparison would fail the first and miss a lost sign in the second.
        const uint32_t written = std::bit_cast<uint32_t>(cases[i]);
        EXPECT_EQ(std::bit_cast<uint32_t>(p->getFloat("f" + std::to_string(i))), written) << cases[i];
        ASSERT_TRUE(std::holds_alternative<float>(all[i].value));
        EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(all[i].value)), written) << cases[i];
    }
}

// A purchase as the game writes it, over and over: cash and bus counter in one
// batch. However the process is killed, the two always agree.
TEST(SqlitePrefs, ABatchIsKeptWholeWhenTheProcessIsKilledAtAnyMoment) {
    constexpr float kStart = 1e6f, kPrice = 100;
    TempFolder dir;
    open(dir.path)->setFloat("nakit", kStart);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsOpenResult r = openSqlitePrefs(dir.path);
        if (!r.store) _exit(3);
        // Has no end of its own; the parent's SIGKILL stops it, at whatever point of a batch it
        // has reached.
        for (int owned = 1;; ++owned)
            r.store->write(PrefsBatch().setInt("mnaadet", owned).setFloat("nakit", kStart - kPrice * float(owned)));
    }
    auto p = open(dir.path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls through a second connection until 200 purchases are visible, so that the kill lands
    // amid steady writing. The deadline keeps a stuck or dead child from hanging the test.
    while (p->getInt("mnaadet") < 200 && std::chrono::steady_clock::now() < deadline) {
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    auto after = open(dir.path);
    const int owned = after->getInt("mnaadet");
    EXPECT_GE(owned, 200);
    // The counter may be well past 200 by the time of the kill, so the cash is worked out from the
    // counter found: 200 owned means 980000. A batch kept by half would leave the two one purchase
    // apart.
    EXPECT_EQ(after->getFloat("nakit"), kStart - kPrice * float(owned));
}

// What makes a write fail, applied in a child process once its store is open
// (the read-only file before it opens): the write says so, the key keeps its
// value, and where the cause goes away the next write clears the error.
TEST(SqlitePrefs, AFailedWriteIsReportedUntilAWriteSucceeds) {
    struct Case {
        const char* name;
        const char* reason;  // part of SQLite's own message
        // An empty function is a flag as well: no breakStore marks the read-only case, and no
        // mendStore means that the cause stays and the second write is skipped.
        std::function<void(const std::string& dir)> breakStore, mendStore;  // in the child
    };
    sqlite3* other = nullptr;  // another program's connection, in the child
    const Case cases[] = {
        {"read-only file", "readonly", {}, {}},
        {"locked by another program", "locked",
         [&](const std::string& dir) {
             sqlite3_open((dir + "/prefs.db").c_str(), &other);
             // The open transaction holds the lock until mendStore closes this connection, which
             // rolls it back.
             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         [&](const std::string&) { sqlite3_close_v2(other); }},
        {"disk full", "disk",
         [](const std::string&) {
             // By default this signal ends a process that writes past its file size limit.
             // Ignored, it leaves the write to fail with an error that SQLite can report.
             signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to zero. The hard limit stays unlimited, so mendStore can
             // raise the soft one again without privileges.
             const rlimit none{0, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &none);
         },
         [](const std::string&) {
             const rlimit all{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &all);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        open(dir.path)->setFloat("nakit", 5);
        const bool readOnly = !c.breakStore;
        // Set after the first store has written 5 and closed, and before the child opens the file.
        if (readOnly) fs::permissions(dir.path + "/prefs.db", fs::perms::owner_read | fs::perms::group_read);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            // As root the file's permissions would not stop the write: run as nobody.
            if (readOnly && geteuid() == 0 &&
                (chown(dir.path.c_str(), kNobody, kNobody) != 0 ||
                 chown((dir.path + "/prefs.db").c_str(), kNobody, kNobody) != 0 || setuid(kNobody) != 0))
                _exit(3);
            PrefsOpenResult r = openSqlitePrefs(dir.path);
            if (!r.store) _exit(4);
            if (c.breakStore) c.breakStore(dir.path);
            std::ostringstream seen;
            // Sends result, error and value split by bars, such as 0|message|5|. The operands of
            // << are evaluated left to right, so saveError is asked after the write it reports on.
            seen << r.store->setFloat("nakit", 7) << "|" << r.store->saveError() << "|"
                 << r.store->getFloat("nakit") << "|";
            if (c.mendStore) {
                c.mendStore(dir.path);
                // Adds three more fields: 1, an empty error, and the first failure, which
                // firstSaveError must still remember after saveError has been cleared.
                seen << r.store->setFloat("nakit", 9) << "|" << r.store->saveError() << "|"
                     << r.store->firstSaveError();
            }
            const std::string text = seen.str();
            _exit(write(report[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 5);
        }
        // While the parent held this end open, the read loop below would never see end of file.
        close(report[1]);
        std::string text;
        char buffer[512];
        // Drains the pipe before waiting for the child, so the child cannot block on a full pipe
        // while the parent waits for it.
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        std::vector<std::string> parts;
        std::istringstream in(text);
        // A closing bar yields no extra empty part: a case without mendStore gives three parts,
        // one with it gives six.
        for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
        ASSERT_GE(parts.size(), 3u) << text;
        EXPECT_EQ(parts[0], "0") << "the write did not fail";
        EXPECT_NE(parts[1].find(c.reason), std::string::npos) << parts[1];
        EXPECT_EQ(parts[2], "5") << "the stored value changed";
        if (!c.mendStore) continue;
        ASSERT_EQ(parts.size(), 6u) << text;
        EXPECT_EQ(parts[3], "1") << "the write after the cause went away failed: " << parts[4];
        EXPECT_EQ(parts[4], "") << "the error outlived a good write";
        EXPECT_NE(parts[5].find(c.reason), std::string::npos) << "the first failure is forgotten";
    }
}

}  // namespace
}  // namespace cb
