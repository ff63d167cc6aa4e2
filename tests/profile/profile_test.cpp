// First-start initialisation, migration, ownership and the language step, on the
// in-memory store.
#include <gtest/gtest.h>

#include <map>

#include "platform/store/prefs.h"
#include "platform/core/scene.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "profile/profile_keys.h"

namespace cb::profile {
namespace {

using Seed = std::vector<PrefEntry>;

// Each value goes through the setter of its own type, so a float seed such as 2.0f really is
// stored as a float and not as an integer. The ownership test depends on that.
std::unique_ptr<PrefsStore> storeWith(const Seed& seed) {
    auto prefs = makeMemoryPrefs();
    for (const auto& [key, value] : seed) {
        if (auto* i = std::get_if<int32_t>(&value)) prefs->setInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) prefs->setFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) prefs->setString(key, *s);
    }
    return prefs;
}

// A map sorted by key makes the comparison independent of the order in which the store lists its
// entries. Values compare with their type, so an integer 1 does not equal a float 1.
std::map<std::string, PrefValue> contents(PrefsStore& prefs) {
    std::map<std::string, PrefValue> out;
    for (auto& e : prefs.entries()) out[e.key] = e.value;
    return out;
}

// `after` is the complete content expected, not just the changes: a leftover marker or an extra
// key fails the case.
struct MigrationCase {
    const char* name;
    Seed before;
    Seed after;
};

TEST(FirstStart, InitialisesAndMigratesOnceAndIsStableOnTheSecondStart) {
    // A marker counts by being present: the string "x" and the integer 5 both become a counter of
    // 1, and the markers disappear. A counter that already exists is overwritten too, so 4 falls
    // to 1. Once the flag is stored, markers stay where they are, while a missing ikariasayi is
    // still set to 1.
    const MigrationCase cases[] = {
        {"empty store", {}, {{"OyunGuncelleme", std::string("Evet")}, {"ikariasayi", 1}}},
        {"two legacy markers",
         {{"vecioac", std::string("x")}, {"meredesac", 5}, {"mnasayi", 3}},
         {{"OyunGuncelleme", std::string("Evet")},
          {"ikariasayi", 1},
          {"meredessayi", 1},
          {"mnasayi", 3},
          {"veciosayi", 1}}},
        {"higher counter overwritten with 1",
         {{"mnaac", 1}, {"mnasayi", 4}},
         {{"OyunGuncelleme", std::string("Evet")}, {"ikariasayi", 1}, {"mnasayi", 1}}},
        {"stored zero for bus 0 is kept",
         {{"ikariasayi", 0}},
         {{"OyunGuncelleme", std::string("Evet")}, {"ikariasayi", 0}}},
        {"markers beside the flag are left alone",
         {{"OyunGuncelleme", std::string("Evet")}, {"vecioac", 1}},
         {{"OyunGuncelleme", std::string("Evet")}, {"ikariasayi", 1}, {"vecioac", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = storeWith(c.before);
        firstStartAndMigrate(*prefs);
        // The expectation passes through a store as well, so both sides are read back in the same
        // way.
        const auto expected = contents(*storeWith(c.after));
        EXPECT_EQ(contents(*prefs), expected);
        // The first call has left the flag in this same store, so the second call takes the path
        // of a profile that is already initialised.
        firstStartAndMigrate(*prefs);
        EXPECT_EQ(contents(*prefs), expected) << "second start changed the profile";
    }
}

TEST(Ownership, CounterOfOneOrMoreOwnsAndNothingElseDoes) {
    auto prefs = storeWith({{"ikariasayi", 0}, {"veciosayi", 1}, {"mnasayi", 3}, {"meredessayi", -1},
                            {"mnakoruklusayi", 2.0f}});
    // Indexed by bus number, so the order must follow the bus numbers, and kBusCount may not
    // exceed these six entries.
    const bool expected[] = {false, true, true, false, false /* float counter reads 0 */, false /* absent */};
    for (int bus = 0; bus < kBusCount; ++bus) EXPECT_EQ(ownsBus(*prefs, bus), expected[bus]) << "bus " << bus;
    // The nearest numbers on either side of the valid range 0 to kBusCount - 1 own nothing.
    EXPECT_FALSE(ownsBus(*prefs, -1));
    EXPECT_FALSE(ownsBus(*prefs, kBusCount));
}

// The three tables differ in their entries, so comparing dil with one of them shows which was
// chosen.
const Table kTr = {"Oyna", "Garaj"}, kEnTable = {"Play", "Garage"}, kRuTable = {"Играть", "Гараж"};
const LanguageTables kTables{kTr, kEnTable, kRuTable};

TEST(LanguageStep, ExactCodesChooseTheirTableAndAnythingElseLeavesDilAlone) {
    struct Case {
        std::optional<std::string> stored;
        bool mainMenu;
        const Table* expected;  // null: dil untouched
        bool matched;
        std::optional<std::string> storedAfter;
    };
    // Matching is exact: "RU" and "en " are present but match no table, so even the main menu
    // leaves them and dil as they are. Only an absent key in the main menu brings the default,
    // which selects English and also stores "en"; outside the main menu an absent key stays
    // absent.
    const Case cases[] = {
        {"tr", false, &kTr, true, "tr"},
        {"en", false, &kEnTable, true, "en"},
        {"ru", true, &kRuTable, true, "ru"},
        {"RU", false, nullptr, false, "RU"},
        {"en ", true, nullptr, false, "en "},  // present but not a code: no default either
        {std::nullopt, false, nullptr, false, std::nullopt},
        {std::nullopt, true, &kEnTable, true, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>") + (c.mainMenu ? " (main menu)" : ""));
        auto prefs = makeMemoryPrefs();
        if (c.stored) prefs->setString(kDilSec, *c.stored);
        // Starts with text found in none of the tables, so an untouched dil can be told from a
        // replaced one.
        Table dil = {"scene text"};
        const bool matched =
            c.mainMenu ? chooseMainMenuLanguage(*prefs, kTables, dil) : chooseLanguage(*prefs, kTables, dil);
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(dil, c.expected ? *c.expected : Table{"scene text"});
        // Presence is checked apart from the value, because a read alone might not tell an absent
        // key from a stored one.
        EXPECT_EQ(prefs->hasKey(kDilSec), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(prefs->getString(kDilSec), *c.storedAfter);
        }
    }
}

TEST(LanguageStep, FillLabelsMapsLabelToEntryAndSkipsMissingOnes) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(0, [](Scene&) {});
    engine.loadScene(0);
    Scene& scene = *engine.scene();
    std::vector<Ref<Text>> labels;
    for (int i = 0; i < 4; ++i) labels.push_back(&scene.createObject("label").addComponent<Text>());
    // A label reference may be null; the fill has to pass over it and carry on with the next
    // label.
    labels[2] = nullptr;
    for (auto& l : labels)
        if (l) l->text = "old";
    const Table dil = {"a", "b", "c", "d", "e"};
    fillLabels(labels, dil, 1, 3, 3);  // label 1 <- d, label 2 missing, label 3 <- entry 5 missing
    // Label 0 lies before the range that starts at label 1, so it keeps its text.
    EXPECT_EQ(labels[0]->text, "old");
    EXPECT_EQ(labels[1]->text, "d");
    EXPECT_EQ(labels[3]->text, "old");
}

}  // namespace
}  // namespace cb::profile
