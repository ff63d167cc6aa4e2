#include "profile/profile.h"

#include "platform/store/prefs.h"
#include "profile/profile_keys.h"

namespace cb::profile {

void firstStartAndMigrate(PrefsStore& prefs) {
    // One write: the migration flag is never stored without the buses it migrated.
    PrefsBatch changes;
    // Present means present: a stored 0 stays 0, and bus 0 is then not owned.
    if (!prefs.hasKey(kIkariaSayi)) changes.setInt(kIkariaSayi, 1);
    if (!prefs.hasKey(kOyunGuncelleme)) {
        changes.setString(kOyunGuncelleme, kEvet);
        for (const BusEntry& bus : kBuses) {
            if (bus.legacyMarker.empty() || !prefs.hasKey(bus.legacyMarker)) continue;
            // Overwrites a higher counter with 1, as old profiles always did.
            changes.setInt(bus.ownedCounter, 1).deleteKey(bus.legacyMarker);
        }
    }
    prefs.write(changes);
}

bool ownsBus(PrefsStore& prefs, int busIndex) {
    if (busIndex < 0 || busIndex >= kBusCount) return false;
    return prefs.getInt(kBuses[size_t(busIndex)].ownedCounter) >= 1;
}

}  // namespace cb::profile
