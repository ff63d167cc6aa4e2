// The player's preferences store on SQLite.
//
// One table of (key, type, value). The database runs in WAL mode and every batch
// of writes is one committed transaction, so it survives the process being
// killed the moment it returns, and a kill before that leaves none of it.
// SQLite's file locks (with a busy timeout) keep the file sound when another
// program opens it too. Reads go to the database each time. A file that is not
// a sound database is moved aside (never deleted) and a fresh profile starts in
// its place.
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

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

// A float column: a REAL, or for a NaN (which SQLite would keep as NULL) the
// float's own bits as an integer, so every value reads back as it was written.
float columnFloat(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_INTEGER)
        return std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(s, column)));
    return float(sqlite3_column_double(s, column));
}

void bindFloat(sqlite3_stmt* s, int index, float value) {
    if (std::isnan(value))
        sqlite3_bind_int64(s, index, std::bit_cast<uint32_t>(value));
    else
        sqlite3_bind_double(s, index, double(value));  // a double holds every float exactly
}

struct Statements {
    Stmt has, get, put, del, all, begin, commit, rollback;
};

class SqlitePrefs final : public PrefsStore {
public:
    SqlitePrefs(Db db, Statements st) : db_(std::move(db)), st_(std::move(st)) {}

    bool hasKey(std::string_view key) override {
        Use u(st_.has);
        bindKey(*u, key);
        return sqlite3_step(*u) == SQLITE_ROW;
    }
    int32_t getInt(std::string_view key) override {
        Use u(st_.get);
        if (!find(*u, key, kTypeInt)) return 0;
        return int32_t(sqlite3_column_int64(*u, 1));
    }
    float getFloat(std::string_view key) override {
        Use u(st_.get);
        if (!find(*u, key, kTypeFloat)) return 0.0f;
        return columnFloat(*u, 1);
    }
    std::string getString(std::string_view key) override {
        Use u(st_.get);
        if (!find(*u, key, kTypeString)) return {};
        return columnText(*u, 1);
    }
    std::vector<PrefEntry> entries() override {
        std::vector<PrefEntry> out;
        Use u(st_.all);
        while (sqlite3_step(*u) == SQLITE_ROW) {
            PrefEntry e{columnText(*u, 0), {}};
            switch (sqlite3_column_int(*u, 1)) {
                case kTypeInt: e.value = int32_t(sqlite3_column_int64(*u, 2)); break;
                case kTypeFloat: e.value = columnFloat(*u, 2); break;
                default: e.value = columnText(*u, 2); break;
            }
            out.push_back(std::move(e));
        }
        return out;
    }

protected:
    std::string commit(const std::vector<PrefWrite>& changes) override {
        // IMMEDIATE takes the write lock up front (waiting out the busy timeout),
        // so the batch never fails half-way for want of it.
        if (!done(st_.begin)) return sqlite3_errmsg(db_.get());
        for (const PrefWrite& c : changes)
            if (!(c.value ? put(c.key, *c.value) : remove(c.key))) return rollBack();
        if (!done(st_.commit)) return rollBack();
        return {};
    }

private:
    bool put(const std::string& key, const PrefValue& value) {
        Use u(st_.put);
        bindKey(*u, key);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(*u, 2, kTypeInt);
            sqlite3_bind_int64(*u, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(*u, 2, kTypeFloat);
            bindFloat(*u, 3, *f);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(*u, 2, kTypeString);
            sqlite3_bind_text(*u, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
        return sqlite3_step(*u) == SQLITE_DONE;
    }
    bool remove(const std::string& key) {
        Use u(st_.del);
        bindKey(*u, key);
        return sqlite3_step(*u) == SQLITE_DONE;
    }
    static bool done(const Stmt& statement) {
        Use u(statement);
        return sqlite3_step(*u) == SQLITE_DONE;
    }
    // Ends a failed batch, keeping the reason it failed.
    std::string rollBack() {
        std::string why = sqlite3_errmsg(db_.get());
        if (sqlite3_get_autocommit(db_.get()) == 0) done(st_.rollback);
        return why;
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
    Statements st_;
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
    Statements st{
        prepare(db.get(), "SELECT 1 FROM prefs WHERE key = ?1"),
        prepare(db.get(), "SELECT type, value FROM prefs WHERE key = ?1"),
        prepare(db.get(), "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
        prepare(db.get(), "DELETE FROM prefs WHERE key = ?1"),
        prepare(db.get(), "SELECT key, type, value FROM prefs ORDER BY key"),
        prepare(db.get(), "BEGIN IMMEDIATE"),
        prepare(db.get(), "COMMIT"),
        prepare(db.get(), "ROLLBACK"),
    };
    const bool prepared = st.has && st.get && st.put && st.del && st.all && st.begin && st.commit && st.rollback;
    if (!ready || !prepared) {
        // Locked or read-only is a folder problem; anything else means the file is bad.
        const bool folderProblem = err == SQLITE_READONLY || err == SQLITE_CANTOPEN || err == SQLITE_BUSY ||
                                   err == SQLITE_LOCKED || err == SQLITE_IOERR || err == SQLITE_PERM ||
                                   err == SQLITE_FULL;
        result.status = folderProblem ? OpenStatus::failed : OpenStatus::corrupt;
        result.message = sqlite3_errmsg(db.get());
        return result;
    }
    result.status = OpenStatus::ok;
    result.store = std::make_unique<SqlitePrefs>(std::move(db), std::move(st));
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
