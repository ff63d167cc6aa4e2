// The preferences store: a persistent key-value store of 32-bit integers, 32-bit
// floats and strings with has-key and delete. An absent key, or a key read with a
// getter of another type, reads as the getter's zero value (0, 0.0, "").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cb {

class Log;

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual bool hasKey(std::string_view key) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual int32_t getInt(std::string_view key) = 0;
    virtual float getFloat(std::string_view key) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // Every key, sorted by key.
    virtual std::vector<PrefEntry> entries() = 0;
    // Where a store that can fail (disk full, locked too long) reports a failed
    // write; the game carries on with the value unsaved.
    virtual void reportErrorsTo(Log&) {}
};

// A store that keeps nothing past the run (tests, the world check).
std::unique_ptr<PrefsStore> makeMemoryPrefs();

// The player's store: SQLite (WAL) in `folder`/prefs.db, every write committed
// before it returns, safe to share between two running games.
struct PrefsOpenResult {
    std::unique_ptr<PrefsStore> store;  // null when the folder cannot hold a store
    std::string error;                  // why `store` is null
    std::string warning;                // a corrupt store was moved aside (one line)
};
PrefsOpenResult openSqlitePrefs(const std::string& folder);

}  // namespace cb
