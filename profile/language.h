// The language step every localised screen runs: pick the current table `dil`
// from the stored language code, then fill the screen's labels from it by index.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace cb {

class PrefsStore;
class Text;

namespace profile {

using Table = std::vector<std::string>;

struct LanguageTables {
    const Table& tr;
    const Table& en;
    const Table& ru;
};

// Reads "dilsec" three times and compares it exactly with "tr", "en" and "ru", as
// three independent tests. On a match `dil` becomes that table; true when one
// matched. No match leaves `dil` as it was.
bool chooseLanguage(PrefsStore& prefs, const LanguageTables& tables, Table& dil);

// The main menu's step: as chooseLanguage, and when the store has no "dilsec" at
// all, writes "en" and takes the "en" table. True when a table was chosen.
bool chooseMainMenuLanguage(PrefsStore& prefs, const LanguageTables& tables, Table& dil);

// labels[firstLabel + i].text = dil[firstEntry + i] for i = 0 .. count - 1, in
// ascending order; missing labels and entries are skipped.
void fillLabels(const std::vector<Ref<Text>>& labels, const Table& dil, size_t firstLabel, size_t firstEntry,
                size_t count);

}  // namespace profile
}  // namespace cb
