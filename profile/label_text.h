// Safe label writes for the localised screens (the menus, the trip end, the bus's
// warnings): a table entry or a label the scene did not supply is skipped instead
// of read past the end.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace cb {

// Entry `index` of a language table, or empty text when the table is shorter
// (no language chosen yet).
inline std::string tableEntry(const std::vector<std::string>& table, size_t index) {
    return index < table.size() ? table[index] : std::string();
}

inline void setLabel(const RefList<Text>& labels, size_t index, std::string text) {
    if (index < labels.size())
        if (Text* t = labels[index].get()) t->text = std::move(text);
}

}  // namespace cb
