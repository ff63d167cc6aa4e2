/*
 * Copies one of three text tables into the caller's `dil` according to the stored language code,
 * then writes entries of `dil` into a screen's labels. `dil` is the only link between the two
 * steps, so a chooser has to run before fillLabels for a new language to show.
 */
#include "profile/language.h"

#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "profile/profile_keys.h"

namespace cb::profile {

bool chooseLanguage(PrefsStore& prefs, const LanguageTables& tables, Table& dil) {
    bool matched = false;
    const auto test = [&](std::string_view code, const Table& table) {
        if (prefs.getString(kDilSec) != code) return;
        dil = table;
        matched = true;
    };
    // Read again for every test, as the screens always did; one value can match once.
    test(kTr, tables.tr);
    test(kEn, tables.en);
    test(kRu, tables.ru);
    return matched;
}

bool chooseMainMenuLanguage(PrefsStore& prefs, const LanguageTables& tables, Table& dil) {
    bool matched = chooseLanguage(prefs, tables, dil);
    // Asks whether the key exists, not whether a table matched: a stored "de" stays stored, leaves
    // `dil` alone and returns false.
    if (!prefs.hasKey(kDilSec)) {
        prefs.setString(kDilSec, kEn);
        dil = tables.en;
        matched = true;
    }
    return matched;
}

void fillLabels(const std::vector<Ref<Text>>& labels, const Table& dil, size_t firstLabel, size_t firstEntry,
                size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const size_t label = firstLabel + i, entry = firstEntry + i;
        // With 12 entries, firstEntry 10 and count 3, i = 2 asks for entry 12 and is skipped.
        if (label >= labels.size() || entry >= dil.size()) continue;
        if (Text* text = labels[label].get()) text->text = dil[entry];
    }
}

}  // namespace cb::profile
