// The preferences store: a persistent key-value store of 32-bit integers, 32-bit
// floats and strings with has-key and delete. An absent key, or a key read with a
// getter of another type, reads as the getter's zero value (0, 0.0, "").
//
// Writes that belong together (a purchase's cash and bus counter) go in one
// batch, which the store keeps whole or not at all. A write that fails is kept
// as the store's save error until a later write succeeds, so the game can say so
// on screen and an automation run can fail on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// One change of a batch: a value to store under `key`, or none to delete it.
struct PrefWrite {
    std::string key;
    std::optional<PrefValue> value;
};

// Changes that belong to one action, collected to be written together.
class PrefsBatch {
public:
    PrefsBatch& setInt(std::string_view key, int32_t value) { return add(key, value); }
    PrefsBatch& setFloat(std::string_view key, float value) { return add(key, value); }
    PrefsBatch& setString(std::string_view key, std::string_view value) { return add(key, std::string(value)); }
    PrefsBatch& deleteKey(std::string_view key) { return add(key, std::nullopt); }
    const std::vector<PrefWrite>& changes() const { return changes_; }

private:
    PrefsBatch& add(std::string_view key, std::optional<PrefValue> value) {
        changes_.push_back({std::string(key), std::move(value)});
        return *this;
    }
    std::vector<PrefWrite> changes_;
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual bool hasKey(std::string_view key) = 0;
    virtual int32_t getInt(std::string_view key) = 0;
    virtual float getFloat(std::string_view key) = 0;
    virtual std::string getString(std::string_view key) = 0;
    // Every key, sorted by key.
    virtual std::vector<PrefEntry> entries() = 0;

    // Applies the changes in order as one transaction: after a failure, or the
    // process being killed part-way, every key reads as before. False when the
    // store could not take them; the game carries on with the values unsaved.
    bool write(const PrefsBatch& batch);
    bool setInt(std::string_view key, int32_t value) { return write(PrefsBatch().setInt(key, value)); }
    bool setFloat(std::string_view key, float value) { return write(PrefsBatch().setFloat(key, value)); }
    bool setString(std::string_view key, std::string_view value) {
        return write(PrefsBatch().setString(key, value));
    }
    bool deleteKey(std::string_view key) { return write(PrefsBatch().deleteKey(key)); }

    // Why the latest write failed (one line); empty once a write succeeds again.
    const std::string& saveError() const { return saveError_; }
    // The first write of this run that failed, kept after later ones succeed.
    const std::string& firstSaveError() const { return firstSaveError_; }
    // Where failed writes are logged as they happen.
    void reportErrorsTo(Log& log) { log_ = &log; }

protected:
    // Commits the changes as one transaction; why not, when it could not.
    virtual std::string commit(const std::vector<PrefWrite>& changes) = 0;

private:
    std::string saveError_;
    std::string firstSaveError_;
    Log* log_ = nullptr;
};

// A store that keeps nothing past the run (tests, the world check).
std::unique_ptr<PrefsStore> makeMemoryPrefs();

// The player's store: SQLite (WAL) in `folder`/prefs.db, every write committed
// before it returns.
struct PrefsOpenResult {
    std::unique_ptr<PrefsStore> store;  // null when the folder cannot hold a store
    std::string error;                  // why `store` is null
    std::string warning;                // a corrupt store was moved aside (one line)
};
PrefsOpenResult openSqlitePrefs(const std::string& folder);

}  // namespace cb
