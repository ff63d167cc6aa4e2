// The player's preferences store on SQLite.
//
// One table of (key, type, value). The database runs in WAL mode and every write
// is its own committed transaction, so a write survives the process being killed
// the moment it returns; SQLite's file locks (with a busy timeout) let two running
// games share one profile without corrupting it. Reads go to the database each
// time, so one game sees the other's writes. A file that is not a sound database
// is moved aside (never deleted) and a fresh profile starts in its place.
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace cb {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kFileName = "prefs.db";

enum PrefType : int { kTypeInt = 0, kTypeFloat = 1, kTypeString = 2 };

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Resets a statement when a use of it ends, whatever the path out.
class Use {
public:
    explicit Use(const Stmt& s) : s_(s.get()) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* operator*() const { return s_; }

private:
    sqlite3_stmt* s_;
};

void bindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

class SqlitePrefs final : public PrefsStore {
public:
    SqlitePrefs(Db db, Stmt has, Stmt get, Stmt put, Stmt del, Stmt all)
        : db_(std::move(db)), has_(std::move(has)), get_(std::move(get)), put_(std::move(put)),
          del_(std::move(del)), all_(std::move(all)) {}

    bool hasKey(std::string_view key) override {
        Use u(has_);
        bindKey(*u, key);
        return sqlite3_step(*u) == SQLITE_ROW;
    }
    void deleteKey(std::string_view key) override {
        Use u(del_);
        bindKey(*u, key);
        finishWrite(*u, "delete", key);
    }
    int32_t getInt(std::string_view key) override {
        Use u(get_);
        if (!find(*u, key, kTypeInt)) return 0;
        return int32_t(sqlite3_column_int64(*u, 1));
    }
    float getFloat(std::string_view key) override {
        Use u(get_);
        if (!find(*u, key, kTypeFloat)) return 0.0f;
        return float(sqlite3_column_double(*u, 1));
    }
    std::string getString(std::string_view key) override {
        Use u(get_);
        if (!find(*u, key, kTypeString)) return {};
        return columnText(*u, 1);
    }
    void setInt(std::string_view key, int32_t value) override {
        Use u(put_);
        bindKey(*u, key);
        sqlite3_bind_int(*u, 2, kTypeInt);
        sqlite3_bind_int64(*u, 3, value);
        finishWrite(*u, "save", key);
    }
    void setFloat(std::string_view key, float value) override {
        Use u(put_);
        bindKey(*u, key);
        sqlite3_bind_int(*u, 2, kTypeFloat);
        sqlite3_bind_double(*u, 3, double(value));  // a double holds every float exactly
        finishWrite(*u, "save", key);
    }
    void setString(std::string_view key, std::string_view value) override {
        Use u(put_);
        bindKey(*u, key);
        sqlite3_bind_int(*u, 2, kTypeString);
        sqlite3_bind_text(*u, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
        finishWrite(*u, "save", key);
    }
    std::vector<PrefEntry> entries() override {
        std::vector<PrefEntry> out;
        Use u(all_);
        while (sqlite3_step(*u) == SQLITE_ROW) {
            PrefEntry e{columnText(*u, 0), {}};
            switch (sqlite3_column_int(*u, 1)) {
                case kTypeInt: e.value = int32_t(sqlite3_column_int64(*u, 2)); break;
                case kTypeFloat: e.value = float(sqlite3_column_double(*u, 2)); break;
                default: e.value = columnText(*u, 2); break;
            }
            out.push_back(std::move(e));
        }
        return out;
    }

    void reportErrorsTo(Log& log) override { log_ = &log; }

private:
    void finishWrite(sqlite3_stmt* s, const char* what, std::string_view key) {
        if (sqlite3_step(s) == SQLITE_DONE || !log_) return;
        log_->write("PREFS: could not " + std::string(what) + " \"" + std::string(key) +
                    "\": " + sqlite3_errmsg(db_.get()));
    }

    // Steps the lookup; true when the key is there with the wanted type.
    static bool find(sqlite3_stmt* s, std::string_view key, int type) {
        bindKey(s, key);
        return sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == type;
    }
    static std::string columnText(sqlite3_stmt* s, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return text ? std::string(text, size_t(sqlite3_column_bytes(s, column))) : std::string();
    }

    Db db_;
    Stmt has_, get_, put_, del_, all_;
    Log* log_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

// Whether the open database passes SQLite's own structure check.
bool soundDatabase(sqlite3* db) {
    Stmt check = prepare(db, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return false;
    const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return result && std::string_view(result) == "ok";
}

enum class OpenStatus { ok, corrupt, failed };

struct Opened {
    OpenStatus status = OpenStatus::failed;
    std::unique_ptr<PrefsStore> store;
    std::string message;
};

Opened tryOpen(const std::string& path) {
    Opened result;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        result.message = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return result;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // NORMAL in WAL mode commits each write to the operating system before it
    // returns: enough to survive the process being killed at any moment.
    const bool ready = exec(db.get(), "PRAGMA journal_mode=WAL") && exec(db.get(), "PRAGMA synchronous=NORMAL") &&
                       soundDatabase(db.get()) &&
                       exec(db.get(), "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                                      "type INTEGER NOT NULL, value)");
    const int err = sqlite3_errcode(db.get());
    Stmt has = prepare(db.get(), "SELECT 1 FROM prefs WHERE key = ?1");
    Stmt get = prepare(db.get(), "SELECT type, value FROM prefs WHERE key = ?1");
    Stmt put = prepare(db.get(), "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    Stmt del = prepare(db.get(), "DELETE FROM prefs WHERE key = ?1");
    Stmt all = prepare(db.get(), "SELECT key, type, value FROM prefs ORDER BY key");
    if (!ready || !has || !get || !put || !del || !all) {
        // Locked or read-only is a folder problem; anything else means the file is bad.
        const bool folderProblem = err == SQLITE_READONLY || err == SQLITE_CANTOPEN || err == SQLITE_BUSY ||
                                   err == SQLITE_LOCKED || err == SQLITE_IOERR || err == SQLITE_PERM ||
                                   err == SQLITE_FULL;
        result.status = folderProblem ? OpenStatus::failed : OpenStatus::corrupt;
        result.message = sqlite3_errmsg(db.get());
        return result;
    }
    result.status = OpenStatus::ok;
    result.store = std::make_unique<SqlitePrefs>(std::move(db), std::move(has), std::move(get), std::move(put),
                                                 std::move(del), std::move(all));
    return result;
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// Renames the store and its WAL files to a free "<name>.corrupt-<time>[-n]" name.
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string target = path + ".corrupt-" + timestamp();
    for (int n = 2; fs::exists(target); ++n) target = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
    return target;
}

}  // namespace

PrefsOpenResult openSqlitePrefs(const std::string& folder) {
    const std::string path = folder + "/" + kFileName;
    PrefsOpenResult result;
    Opened opened = tryOpen(path);
    if (opened.status == OpenStatus::corrupt) {
        const std::string aside = moveAside(path);
        if (aside.empty()) {
            result.error = "the player profile " + path + " is unreadable (" + opened.message +
                           ") and cannot be moved aside";
            return result;
        }
        result.warning = "PREFS: the player profile " + path + " was unreadable (" + opened.message +
                         "); it was moved to " + aside + " and a fresh profile started";
        opened = tryOpen(path);
    }
    if (opened.status != OpenStatus::ok) {
        result.error = "cannot open the player profile " + path + ": " + opened.message;
        return result;
    }
    result.store = std::move(opened.store);
    return result;
}

}  // namespace cb
