// Operations on the player profile that more than one screen needs: the main
// menu's first-start initialisation and migration, and the ownership test.
#pragma once

namespace cb {

class PrefsStore;

namespace profile {

// Run by the main menu on every start, after it has shown the balances: bus 0 is
// owned from the first start, and an old profile's three legacy ownership markers
// become owned counters, once per profile.
void firstStartAndMigrate(PrefsStore& prefs);

// Whether the model's owned counter reads 1 or more (an absent counter reads 0).
// Indices outside 0 to 5 are never owned.
bool ownsBus(PrefsStore& prefs, int busIndex);

}  // namespace profile
}  // namespace cb
