/*
 * Wraps a store's commit with error bookkeeping: a failure is logged with its keys and remembered,
 * a success clears the current error but not the first.
 */
#include "platform/store/prefs.h"

#include "platform/core/log.h"

namespace cb {

namespace {

// "nakit", "mnaadet" — the keys a failed batch would have written.
std::string keyList(const std::vector<PrefWrite>& changes) {
    std::string list;
    for (const PrefWrite& c : changes) list += (list.empty() ? "\"" : ", \"") + c.key + "\"";
    return list;
}

}  // namespace

bool PrefsStore::write(const PrefsBatch& batch) {
    const std::vector<PrefWrite>& changes = batch.changes();
    // Nothing is committed, so an earlier save error stays.
    if (changes.empty()) return true;
    std::string error = commit(changes);
    if (error.empty()) {
        saveError_.clear();
        return true;
    }
    if (firstSaveError_.empty()) firstSaveError_ = error;
    if (log_) {
        // A mixed batch is logged as a save.
        bool onlyDeletes = true;
        for (const PrefWrite& c : changes) onlyDeletes = onlyDeletes && !c.value;
        log_->write(std::string("PREFS: could not ") + (onlyDeletes ? "delete " : "save ") + keyList(changes) +
                    ": " + error);
    }
    // Moved last, because the log line still reads it.
    saveError_ = std::move(error);
    return false;
}

}  // namespace cb
