// Where the profile and the log live, and the log's file and stderr copies.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/os/data_folder.h"
#include "platform/core/log.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Holds the name by pointer, so the string must outlive the object; the tests pass literals.
    // The old value is copied before set() runs, because setenv may invalidate what getenv
    // returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // Nested or repeated overrides of one variable unwind in reverse order, each putting back what
    // it found.
    ~ScopedEnv() { set(old_.empty() ? nullptr : old_.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // A null value removes the variable, which is how the tests model an unset one.
    void set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::string old_;
};

struct TempDir {
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; path then takes its own copy before the pattern goes.
        std::string pattern = (fs::temp_directory_path() / "citybus-data-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

TEST(DataFolder, OverrideThenXdgDataHomeThenHome) {
    TempDir tmp;
    const std::string xdg = tmp.path + "/xdg", home = tmp.path + "/home";
    // Both variables are set, so the checks below show precedence: a given folder wins over both,
    // and XDG_DATA_HOME wins over HOME.
    ScopedEnv setXdg("XDG_DATA_HOME", xdg.c_str());
    ScopedEnv setHome("HOME", home.c_str());
    EXPECT_EQ(prepareDataFolder(tmp.path + "/given/deep").path, tmp.path + "/given/deep");
    EXPECT_TRUE(fs::is_directory(tmp.path + "/given/deep"));
    EXPECT_EQ(prepareDataFolder("").path, xdg + "/citybus");
    EXPECT_TRUE(fs::is_directory(xdg + "/citybus"));
    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // invalid: ignored
        EXPECT_EQ(prepareDataFolder("").path, home + "/.local/share/citybus");
    }
    // With no override and neither variable set there is nothing to build a path from: the path
    // comes back empty and the error names the option to use.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    const DataFolder none = prepareDataFolder("");
    EXPECT_EQ(none.path, "");
    EXPECT_NE(none.error.find("--profile-dir"), std::string::npos) << none.error;
}

TEST(DataFolder, AFolderThatCannotBeMadeIsAnError) {
    TempDir tmp;
    // The temporary stream closes at the end of this statement, leaving a regular file where the
    // next path needs a directory.
    std::ofstream(tmp.path + "/file") << "x";
    const DataFolder folder = prepareDataFolder(tmp.path + "/file/sub");
    EXPECT_EQ(folder.path, "");
    EXPECT_NE(folder.error.find(tmp.path + "/file/sub"), std::string::npos) << folder.error;
}

TEST(LogFile, AppendsEveryLineWhileItLives) {
    TempDir tmp;
    const std::string path = tmp.path + "/citybus.log";
    Log log;
    log.write("before");
    {
        // Lines reach the file only while this object lives, so "before" and "after" are absent
        // from the expected text.
        LogFile file(log, path);
        log.write("Reklam yuklendi");
        log.write("PREFS: two");
    }
    log.write("after");
    {
        // Opening the same path again must add to it; truncating would lose the first two lines.
        LogFile again(log, path);
        log.write("second run");
    }
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "Reklam yuklendi\nPREFS: two\nsecond run\n");
}

}  // namespace
}  // namespace cb
