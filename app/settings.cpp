/*
 * Turns the TOML settings text into a Settings value and puts that value into force. A table maps
 * names such as "audio.volume" to a Field, which knows how to check and store one value and what
 * to say when it does not fit. On start-up setUpSettings picks the path, loads the file (writing
 * the defaults first if it is missing), parses it and installs the result, but installs nothing if
 * there was an error. Parsing walks the document, looks up the settings found in the table and
 * reports the error on the lowest line. When the text is not TOML at all, the same table helps to
 * explain the broken line.
 */
#include "app/settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "app/script_runner.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/input/input_sdl.h"
#include "platform/os/url_opener.h"

namespace cb {

namespace {

constexpr const char* kExpectText = "expected a quoted text";
// The bare list is joined into the longer sentences outcome() builds, while kExpectOutcome below
// is complete in itself. Both spell out the same words, so change them together.
constexpr const char* kOutcomes = "\"fill\", \"nofill\" or \"error TEXT\"";
constexpr const char* kExpectOutcome = "expected a quoted text: \"fill\", \"nofill\" or \"error TEXT\"";
constexpr const char* kExpectSeconds = "expected a number of seconds >= 0";
constexpr const char* kExpectScale = "expected \"auto\" or a number from 0.5 to 1";
constexpr const char* kExpectVolume = "expected a number from 0 to 1";
constexpr const char* kExpectSensitivity = "expected a number above 0 (steering turn per second)";
constexpr const char* kExpectKeys = "expected a key name such as \"W\", \"Up\" or \"Space\", or a list of them";

// Splits on runs of whitespace, so "error  no network" gives "error", "no" and "network". A blank
// text gives an empty list, which callers must check before looking at the first word.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct Field {
    const char* expected;  // said of a value of the wrong type, or one TOML cannot read
    // Reads the value into the settings; an empty result means it fitted.
    std::function<std::string(const toml::node&, Settings&)> read;
};

// A text setting; `set` stores a text and says what is wrong with it, if anything.
Field text(std::function<std::string(const std::string&, Settings&)> set, const char* expected = kExpectText) {
    // The lambda keeps `expected` as a bare pointer and the Field lives in a static table, so
    // callers must pass a string literal or something else that lasts as long.
    return {expected, [set = std::move(set), expected](const toml::node& node, Settings& s) -> std::string {
                const auto* v = node.as_string();
                return v ? set(v->get(), s) : expected;
            }};
}

// The member pointer lets one reader serve several unit ids. An empty id is refused before the
// store, so the previous value stays.
Field unitText(std::string AdUnits::*member) {
    return text([member](const std::string& v, Settings& s) -> std::string {
        if (v.empty()) return "an advert unit id cannot be empty";
        s.adUnits.*member = v;
        return "";
    });
}

// Takes a function instead of a member pointer because the targets lie at different depths:
// bannerKeyword is inside adUnits, storePageLink directly in Settings. It is a plain function
// pointer, so the lambdas passed in cannot capture. Unlike unitText, an empty text is accepted
// here.
Field plainText(std::string& (*place)(Settings&)) {
    return text([place](const std::string& v, Settings& s) -> std::string {
        place(s) = v;
        return "";
    });
}

// The outcome takes the words the `ads` script command takes but "delay", which
// has a key of its own here; the error names only what the file accepts.
Field outcome(AdKind kind, const char* delayKey) {
    return text(
        [kind, delayKey](const std::string& v, Settings& s) -> std::string {
            const auto w = words(v);
            // Must come before applyAdBehaviour, which knows "delay" as a command word. For
            // example, banner = "delay 2" is refused with a pointer to simulated_ads.banner_delay.
            if (!w.empty() && w[0] == "delay")
                return std::string("expected ") + kOutcomes + "; the delay is set with " + delayKey;
            // Filled by applyAdBehaviour but not passed on; the message is built from kOutcomes
            // instead, and quotes the text as the player wrote it.
            std::string error;
            if (!applyAdBehaviour(behaviourOf(s.simulatedAds, kind), w, error))
                return std::string("expected ") + kOutcomes + ", got \"" + v + "\"";
            return "";
        },
        kExpectOutcome);
}

Field seconds(AdKind kind, float AdBehaviour::*member) {
    return {kExpectSeconds, [kind, member](const toml::node& node, Settings& s) -> std::string {
                // is_number() takes integers and floats alike, so both 5 and 0.5 are read, while a
                // quoted "5" is refused.
                const std::optional<double> v = node.is_number() ? node.value<double>() : std::nullopt;
                // TOML has literals for nan and inf. The isfinite test is needed because nan < 0
                // is false, so nan would otherwise be stored as a time.
                if (!v || !std::isfinite(*v) || *v < 0) return kExpectSeconds;
                behaviourOf(s.simulatedAds, kind).*member = static_cast<float>(*v);
                return "";
            }};
}

// A number within [low, high]; `above` makes the low end open.
Field number(float Settings::*member, float low, float high, bool above, const char* expected) {
    return {expected, [=](const toml::node& node, Settings& s) -> std::string {
                const std::optional<double> v = node.is_number() ? node.value<double>() : std::nullopt;
                // As in seconds(), nan would slip through the comparisons without isfinite. The
                // high end is included whatever `above` says: volume accepts both 0 and 1, while
                // steering_sensitivity, with `above` set, refuses 0 and accepts 100.
                if (!v || !std::isfinite(*v) || *v < low || (above && *v == low) || *v > high) return expected;
                s.*member = static_cast<float>(*v);
                return "";
            }};
}

// "auto", or the fixed share of the window the 3D views are drawn at.
Field resolutionScale() {
    // Built once and copied into the lambda, which hands it the values that are not texts. A
    // quoted number such as "0.5" is a text other than "auto" and is therefore refused.
    const Field fixed = number(&Settings::resolutionScale, 0.5f, 1, false, kExpectScale);
    return {kExpectScale, [fixed](const toml::node& node, Settings& s) -> std::string {
                const auto* text = node.as_string();
                if (!text) return fixed.read(node, s);
                if (text->get() != "auto") return kExpectScale;
                s.resolutionScale = kAutomaticResolution;
                return "";
            }};
}

// The keys of one keyboard action: one SDL key name or a list of them.
Field keys(std::string action) {
    return {kExpectKeys, [action = std::move(action)](const toml::node& node, Settings& s) -> std::string {
                // A single name is treated as a list of one, so the loop below serves both forms.
                // The pointers refer into the parsed document and are used only during this call.
                std::vector<const toml::node*> names;
                if (const auto* list = node.as_array())
                    for (const toml::node& item : *list) names.push_back(&item);
                else
                    names.push_back(&node);
                // Collected apart from the settings, so that a bad name late in the list leaves
                // the action's earlier keys untouched.
                std::vector<SDL_Keycode> bound;
                for (const toml::node* n : names) {
                    const auto* name = n->as_string();
                    if (!name) return kExpectKeys;
                    const SDL_Keycode key = SDL_GetKeyFromName(name->get().c_str());
                    if (key == SDLK_UNKNOWN) return "\"" + name->get() + "\" is not a key name";
                    bound.push_back(key);
                }
                // Reached with an empty list, brake = [], which would otherwise store the action
                // with no keys.
                if (bound.empty()) return kExpectKeys;
                s.keys[action] = std::move(bound);
                return "";
            }};
}

std::map<std::string, Field, std::less<>> withKeys(std::map<std::string, Field, std::less<>> table) {
    // Adds one entry per action, such as "keys.throttle", so an action added to keyActions()
    // becomes a setting without a change here. A misspelt action has no entry and is reported as
    // an unknown setting.
    for (std::string_view action : keyActions())
        table.emplace("keys." + std::string(action), keys(std::string(action)));
    return table;
}

// Built on the first call and shared from then on by the walk, the parser and the error texts. The
// names must match what forEachSetting composes, "section.key".
const std::map<std::string, Field, std::less<>>& fields() {
    static const std::map<std::string, Field, std::less<>> table = withKeys({
        {"ads.banner_unit_id", unitText(&AdUnits::banner)},
        {"ads.interstitial_unit_id", unitText(&AdUnits::interstitial)},
        {"ads.rewarded_unit_id", unitText(&AdUnits::rewarded)},
        {"ads.banner_keyword", plainText([](Settings& s) -> std::string& { return s.adUnits.bannerKeyword; })},
        {"graphics.resolution_scale", resolutionScale()},
        {"store.page_link", plainText([](Settings& s) -> std::string& { return s.storePageLink; })},
        {"simulated_ads.banner", outcome(AdKind::Banner, "simulated_ads.banner_delay")},
        {"simulated_ads.banner_delay", seconds(AdKind::Banner, &AdBehaviour::delaySeconds)},
        {"simulated_ads.interstitial", outcome(AdKind::Interstitial, "simulated_ads.interstitial_delay")},
        {"simulated_ads.interstitial_delay", seconds(AdKind::Interstitial, &AdBehaviour::delaySeconds)},
        {"simulated_ads.interstitial_seconds", seconds(AdKind::Interstitial, &AdBehaviour::screenSeconds)},
        {"simulated_ads.rewarded", outcome(AdKind::Rewarded, "simulated_ads.rewarded_delay")},
        {"simulated_ads.rewarded_delay", seconds(AdKind::Rewarded, &AdBehaviour::delaySeconds)},
        {"simulated_ads.rewarded_seconds", seconds(AdKind::Rewarded, &AdBehaviour::screenSeconds)},
        {"audio.volume", number(&Settings::volume, 0, 1, false, kExpectVolume)},
        {"controls.steering_sensitivity",
         number(&Settings::steeringSensitivity, 0, 100, true, kExpectSensitivity)},
    });
    return table;
}

// Calls `visit(name, line, node)` for every value in the document, named
// "section.key" as the player thinks of it (a key outside any section is ".key");
// a table where a setting is expected counts as that setting's value.
using Visit = std::function<void(const std::string& name, size_t line, const toml::node&)>;

void forEachSetting(const toml::table& table, const std::string& section, const Visit& visit) {
    for (auto&& [key, node] : table) {
        const std::string name = section + "." + std::string(key.str());
        // At the top level `section` is empty, so [audio] is first named ".audio", which is no
        // field; the walk goes into it with section "audio" and visits "audio.volume". A table
        // given as the value of a known setting is not entered, so that setting's reader can
        // refuse it by type.
        if (node.is_table() && !fields().contains(name)) {
            forEachSetting(*node.as_table(), section.empty() ? std::string(key.str()) : name, visit);
        } else {
            visit(name, key.source().begin.line, node);
        }
    }
}

// Returns a view into the same text, so nothing is copied. The '\r' is dropped at the end because
// rows cut at '\n' keep it in files with Windows line ends.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Turns the parser's exception into an empty result, for callers that just ask whether a piece of
// text is valid TOML.
std::optional<toml::table> tryParse(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

// The setting written on line `line`, read by putting a plain value after its key
// (so a quoted or dotted key and the section above count as in the real file);
// empty when the line holds no readable key.
std::string settingOnLine(std::string_view before, std::string_view keyText, size_t line) {
    std::string probe = std::string(before) + std::string(keyText) + "= 0\n";
    std::string found;
    // A repeated key makes the probe fail too; the name then stays empty and explainParseError
    // falls back to the parser's description.
    if (const auto document = tryParse(probe))
        forEachSetting(*document, "", [&](const std::string& name, size_t at, const toml::node&) {
            if (at == line) found = name;
        });
    return found;
}

// What is wrong where the text stops being TOML, said in the terms of the setting
// on that line when there is one (players mostly forget quotes or the '='), else
// in the parser's own words.
std::string explainParseError(std::string_view text, const toml::parse_error& e) {
    const size_t line = e.source().begin.line;
    size_t start = 0;
    for (size_t n = 1; n < line && start != std::string_view::npos; ++n) {
        start = text.find('\n', start);
        if (start != std::string_view::npos) ++start;
    }
    // Inside a value that began above (a long text or list), the parser's words fit best.
    if (start == std::string_view::npos || !tryParse(text.substr(0, start))) return std::string(e.description());
    // On a last line without a newline, find gives npos and the count is huge; substr cuts it to
    // what is left.
    const std::string_view row = trim(text.substr(start, text.find('\n', start) - start));
    if (const size_t eq = row.find('='); eq != std::string_view::npos) {
        const std::string name = settingOnLine(text.substr(0, start), row.substr(0, eq), line);
        // For volume = loud under [audio] this gives "audio.volume: expected a number from 0 to
        // 1".
        if (const auto it = fields().find(name); it != fields().end()) return name + ": " + it->second.expected;
        if (!name.empty()) return "unknown setting " + name;
    } else if (row.starts_with('[')) {
        if (!row.ends_with(']')) return "a section header is written [name]";
    } else if (!row.empty() && !row.starts_with('#')) {
        return "expected key = value";
    }
    return std::string(e.description());
}

// "# The actions: throttle, ...", wrapped as comment lines.
std::string actionListComment() {
    std::string out, line = "# The actions:";
    for (std::string_view a : keyActions()) {
        // The space and comma added below are not counted here, so a line can reach 78 characters:
        // 70 so far plus a name of 6 makes 76, which still fits.
        if (line.size() + a.size() > 76) {
            out += line + "\n";
            line = "#";
        }
        line += " " + std::string(a) + ",";
    }
    // Replaces the comma after the last action with a full stop.
    line.back() = '.';
    return out + line + "\n";
}

}  // namespace

std::string settingsPath(const std::string& profileDir) {
    namespace fs = std::filesystem;
    if (!profileDir.empty()) return (fs::path(profileDir) / "settings.toml").string();
    // A variable that is set but empty counts as unset, here and for HOME below. With neither
    // usable, the path starts from the current folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "citybus" / "settings.toml").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".config" / "citybus" / "settings.toml").string();
}

// loadSettings reads this text back right after writing it, so the names here must exist in
// fields() and the values must pass their readers. The texts go between quotes unescaped, so a
// default holding a quote or backslash would break the TOML. The resolution scale and the
// simulated adverts' values are written out as literals and do not follow a change of the defaults
// in the structs.
std::string defaultSettingsText() {
    const Settings d;
    return "# citybus settings. Delete this file to get the defaults back.\n"
           "\n"
           "[ads]\n"
           "banner_unit_id = \"" + d.adUnits.banner + "\"\n"
           "interstitial_unit_id = \"" + d.adUnits.interstitial + "\"\n"
           "rewarded_unit_id = \"" + d.adUnits.rewarded + "\"\n"
           "banner_keyword = \"" + d.adUnits.bannerKeyword + "\"\n"
           "\n"
           "[store]\n"
           "# Opened by the main menu's rate button; only https links are opened.\n"
           "page_link = \"" + d.storePageLink + "\"\n"
           "\n"
           "[graphics]\n"
           "# The share of the window the 3D picture is drawn at, 0.5 to 1, or \"auto\":\n"
           "# without a graphics card the game then picks what keeps 60 frames a second.\n"
           "resolution_scale = \"auto\"\n"
           "\n"
           "[simulated_ads]\n"
           "# Per advert kind: \"fill\", \"nofill\" or \"error TEXT\"; *_delay is the time from\n"
           "# request to answer and *_seconds the length of a full-screen advert, in seconds.\n"
           "banner = \"fill\"\n"
           "banner_delay = 0.5\n"
           "interstitial = \"fill\"\n"
           "interstitial_delay = 0.5\n"
           "interstitial_seconds = 5\n"
           "rewarded = \"fill\"\n"
           "rewarded_delay = 0.5\n"
           "rewarded_seconds = 5\n"
           "\n"
           "[audio]\n"
           "# Master volume, 0 (silent) to 1.\n"
           "volume = " + numberText(d.volume) + "\n"
           "\n"
           "[controls]\n"
           "# How fast the steering keys turn the wheel toward full lock, in full locks a second.\n"
           "steering_sensitivity = " + numberText(d.steeringSensitivity) + "\n"
           "\n"
           "[keys]\n"
           "# Any keyboard action on other keys, by SDL key name: one, or a list, e.g.\n"
           "#   throttle = \"I\"\n"
           "#   brake = [\"K\", \"Down\"]\n"
           + actionListComment();
}

SettingsResult parseSettings(std::string_view text, const std::string& name) {
    SettingsResult result;
    result.path = name;
    // Editors on some desktops save a byte-order mark first.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error& e) {
        // The settings returned with this error are still the defaults, as no value has been read
        // yet.
        result.error = name + ":" + std::to_string(e.source().begin.line) + ": " + explainParseError(text, e);
        return result;
    }
    // The document's tables keep no order; the player is told of the first bad line.
    size_t firstLine = 0;
    // Goes on after an error, since a later visit may find one higher up in the file. Values that
    // fit are stored even then, so callers must check `error` before using the settings.
    forEachSetting(document, "", [&](const std::string& key, size_t line, const toml::node& node) {
        const auto it = fields().find(key);
        std::string error = it == fields().end() ? "unknown setting " + key : it->second.read(node, result.settings);
        if (error.empty() || (firstLine != 0 && firstLine <= line)) return;
        firstLine = line;
        // The unknown-setting message already holds the name, so the key is put in front of the
        // readers' messages only.
        result.error = name + ":" + std::to_string(line) + ": " + (it == fields().end() ? error : key + ": " + error);
    });
    return result;
}

SettingsResult loadSettings(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A failure here is not reported by itself: the file then cannot be opened, and the check
        // on `out` returns the error.
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream out(path);
        out << defaultSettingsText();
        if (!out) return {Settings{}, path, path + ": cannot write the default settings"};
    }
    // A folder opens as a file on Linux and reads as empty: the defaults would
    // silently stand in for the player's settings.
    if (fs::is_directory(path, ec)) return {Settings{}, path, path + ": is a folder, not a settings file"};
    std::ifstream in(path);
    if (!in) return {Settings{}, path, path + ": cannot read the settings"};
    // An empty file gives an empty text, which is valid TOML without settings, so the defaults
    // apply.
    std::ostringstream all;
    all << in.rdbuf();
    return parseSettings(all.str(), path);
}

// Unit ids, volume, turn rate, key bindings and the store link are set outside the engine object,
// so they are not tied to this one engine. The rest goes through `engine` or registers a script
// command.
void installSettings(Engine& engine, const Settings& settings) {
    adUnits() = settings.adUnits;
    setMasterVolume(settings.volume);
    SteeringRamp::turnRate = settings.steeringSensitivity;
    // Comes before the loop so that the player's keys are laid over the starting table. Actions
    // missing from settings.keys are not touched by the loop.
    resetKeyBindings();
    for (const auto& [action, keys] : settings.keys) rebindKeys(action, keys);
    Giris::storePageLink = settings.storePageLink;
    engine.quality().resolutionScale = settings.resolutionScale;
    engine.setAds(std::make_shared<SimulatedAds>(settings.simulatedAds));
    // Looks up the provider when the command runs, from the engine it is given, so a provider set
    // later is the one that gets the command. An empty return means success.
    ScriptRunner::addCommand("ads", [](Engine& e, std::span<const std::string> args, std::ostream&) {
        std::string error;
        if (!e.ads()) return std::string("ads: no adverts provider");
        runAdsCommand(*e.ads(), {args.begin(), args.end()}, error);
        return error;
    });
    // A headless engine gets no opener here. The lambda holds a reference to the engine's log,
    // which must therefore outlive it.
    if (!engine.headless())
        engine.setUrlOpener([&log = engine.log()](const std::string& url) { openLinkOnDesktop(url, log); });
}

std::string setUpSettings(Engine& engine, const std::string& profileDir) {
    SettingsResult loaded = loadSettings(settingsPath(profileDir));
    // Returns before installSettings, so a file with one bad line changes nothing, even though its
    // other values were read.
    if (!loaded.error.empty()) return loaded.error + " (fix it, or delete the file to get the defaults back)";
    installSettings(engine, loaded.settings);
    return {};
}

}  // namespace cb
