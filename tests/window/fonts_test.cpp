// The font atlas holds every glyph the game's texts use: all three language
// tables of every screen and every label, caption and list entry of the six
// scenes render without missing-glyph boxes.
#include "platform/core/engine.h"
#include "platform/ui/fonts.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "window_support.h"
#include "world/scenes.h"

namespace cb::test {
namespace {

// A printed string field: "text" with \" and \\ escaped.
std::string unquote(const std::string& printed) {
    // Text that is shorter than two characters or does not open with a quote is returned as it
    // came, so a value printed without quotes passes through.
    if (printed.size() < 2 || printed.front() != '"') return printed;
    std::string out;
    for (size_t i = 1; i + 1 < printed.size(); ++i) {
        // A backslash is dropped and the character after it kept, so the printed "a\"b" comes out
        // as a"b. The bound stops a backslash that stands just before the closing quote from
        // pulling that quote into the result.
        if (printed[i] == '\\' && i + 2 < printed.size()) ++i;
        out += printed[i];
    }
    return out;
}

// Adds the entries of the list field with this name to `out`. A component without such a field, or
// whose field has no element count, adds nothing, so the caller can try each table name on every
// component.
void collectTable(Component& c, const char* field, std::vector<std::string>& out) {
    FieldFinder finder(field);
    c.inspect(finder);
    NodePtr node = finder.result();
    if (!node || !node->count()) return;
    for (size_t i = 0; i < *node->count(); ++i)
        if (NodePtr e = node->element(i))
            if (auto p = e->print()) out.push_back(unquote(*p));
}

std::vector<std::string> gameTexts() {
    std::vector<std::string> out;
    for (int index : {0, 1, 2, 3, 4, 5}) {
        // A new engine with its own in-memory preferences for each scene keeps the settings and
        // state of one scene from changing the texts of the next.
        Engine engine(EngineConfig{}, makeMemoryPrefs());
        registerGameScenes(engine);
        engine.loadScene(index);
        // The texts are read after two frames, so whatever the components write into their labels
        // during those frames is collected too.
        engine.runFrames(2);
        if (!engine.scene()) continue;
        for (Component* c : engine.scene()->components()) {
            if (auto* t = dynamic_cast<Text*>(c)) out.push_back(t->text);
            if (auto* b = dynamic_cast<Button*>(c)) out.push_back(b->caption);
            if (auto* l = dynamic_cast<ListBox*>(c)) out.insert(out.end(), l->options.begin(), l->options.end());
            for (const char* table : {"tr", "en", "ru"}) collectTable(*c, table, out);
        }
    }
    return out;
}

TEST(Fonts, EveryTextOfTheGameHasItsGlyphs) {
    const std::vector<std::string> texts = gameTexts();
    // All three scripts must be among them, or the scan found no tables at all.
    auto anyWith = [&](uint32_t lo, uint32_t hi) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& s) {
            const auto cps = codePoints(s);
            return std::any_of(cps.begin(), cps.end(), [&](uint32_t c) { return c >= lo && c <= hi; });
        });
    };
    // The range runs from Ğ (0x11E) to ş (0x15F). Letters such as ç, ö and ü lie below it and
    // would not count, since other Latin languages use them as well.
    EXPECT_TRUE(anyWith(0x11E, 0x15F)) << "no Turkish letters found";
    EXPECT_TRUE(anyWith(0x400, 0x4FF)) << "no Cyrillic found";
    EXPECT_TRUE(anyWith(0x4E00, 0x9FFF)) << "no Chinese found";

    GameFont font(findFonts());
    // Every text is requested before the one build below, because a glyph wanted after a build
    // only gets in with the next one.
    for (const std::string& t : texts) font.want(t);
    ImFontAtlas atlas;
    font.build(atlas);
    for (const std::string& t : texts) EXPECT_TRUE(font.covers(t)) << "missing glyphs in: " << t;
    EXPECT_LE(atlas.TexHeight, 4096);
}

TEST(Fonts, NewTextsMakeTheAtlasStaleUntilRebuilt) {
    GameFont font(findFonts());
    ImFontAtlas atlas;
    font.build(atlas);
    EXPECT_FALSE(font.stale());
    // `want` returns whether the text brought in something new: false here, true for the Chinese
    // word below, which also turns the font stale until the second build.
    EXPECT_FALSE(font.want("Ana Menü")) << "Latin with Turkish letters is always in";
    EXPECT_FALSE(font.covers("后视镜"));
    EXPECT_TRUE(font.want("后视镜"));
    EXPECT_TRUE(font.stale());
    font.build(atlas);
    EXPECT_TRUE(font.covers("后视镜 настройки Çıkış"));
}

TEST(Fonts, Utf8DecodesAndSkipsBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    };
    // The literal "\xFF" "b" is split because b is a hex digit and would otherwise be read as part
    // of the escape. In the last case 0xE4 announces a three-byte sequence but 0x41 is no
    // continuation byte, so only the lead byte is dropped and both letters A survive.
    const Case cases[] = {
        {"aş", {'a', 0x15F}},
        {"Вы", {0x412, 0x44B}},
        {"设置", {0x8BBE, 0x7F6E}},
        {"a\xC3", {'a'}},          // cut short
        {"\xFF" "b", {'b'}},       // not a lead byte
        {"\xE4\x41\x41", {'A', 'A'}},  // lead byte without continuation
    };
    for (const Case& c : cases) EXPECT_EQ(codePoints(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace cb::test
