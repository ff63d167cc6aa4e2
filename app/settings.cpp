#include "app/settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/os/url_opener.h"

namespace cb {

namespace {

struct Line {
    std::string_view key;
    std::string_view raw;  // the value as written
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The line without its comment; a # inside a quoted text belongs to the text.
std::string_view stripComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted) {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool parseText(std::string_view raw, std::string& out) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') return false;
        if (c == '\\') {
            if (i + 2 >= raw.size()) return false;
            c = raw[++i];
            if (c != '"' && c != '\\') return false;
        }
        out += c;
    }
    return true;
}

bool parseSeconds(std::string_view raw, float& out) {
    float v = 0;
    auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    if (ec != std::errc() || ptr != raw.data() + raw.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads one value into the settings; an empty result means it fitted.
using Field = std::function<std::string(std::string_view raw, Settings&)>;

Field text(std::string Settings::*member) {
    return [member](std::string_view raw, Settings& s) -> std::string {
        return parseText(raw, s.*member) ? "" : "expected a quoted text";
    };
}

Field unitText(std::string AdUnits::*member) {
    return [member](std::string_view raw, Settings& s) -> std::string {
        std::string v;
        if (!parseText(raw, v)) return "expected a quoted text";
        if (v.empty()) return "an advert unit id cannot be empty";
        s.adUnits.*member = v;
        return "";
    };
}

Field outcome(AdKind kind) {
    return [kind](std::string_view raw, Settings& s) -> std::string {
        std::string v;
        if (!parseText(raw, v)) return "expected a quoted text: \"fill\", \"nofill\" or \"error TEXT\"";
        const auto w = words(v);
        if (!w.empty() && w[0] == "delay") return "expected \"fill\", \"nofill\" or \"error TEXT\"";
        std::string error;
        applyAdBehaviour(behaviourOf(s.simulatedAds, kind), w, error);
        return error;
    };
}

Field seconds(AdKind kind, float AdBehaviour::*member) {
    return [kind, member](std::string_view raw, Settings& s) -> std::string {
        return parseSeconds(raw, behaviourOf(s.simulatedAds, kind).*member) ? ""
                                                                          : "expected a number of seconds >= 0";
    };
}

const std::map<std::string, Field, std::less<>>& fields() {
    static const std::map<std::string, Field, std::less<>> table = {
        {"ads.banner_unit_id", unitText(&AdUnits::banner)},
        {"ads.interstitial_unit_id", unitText(&AdUnits::interstitial)},
        {"ads.rewarded_unit_id", unitText(&AdUnits::rewarded)},
        {"ads.banner_keyword",
         [](std::string_view raw, Settings& s) -> std::string {
             return parseText(raw, s.adUnits.bannerKeyword) ? "" : "expected a quoted text";
         }},
        {"store.page_link", text(&Settings::storePageLink)},
        {"simulated_ads.banner", outcome(AdKind::Banner)},
        {"simulated_ads.banner_delay", seconds(AdKind::Banner, &AdBehaviour::delaySeconds)},
        {"simulated_ads.interstitial", outcome(AdKind::Interstitial)},
        {"simulated_ads.interstitial_delay", seconds(AdKind::Interstitial, &AdBehaviour::delaySeconds)},
        {"simulated_ads.interstitial_seconds", seconds(AdKind::Interstitial, &AdBehaviour::screenSeconds)},
        {"simulated_ads.rewarded", outcome(AdKind::Rewarded)},
        {"simulated_ads.rewarded_delay", seconds(AdKind::Rewarded, &AdBehaviour::delaySeconds)},
        {"simulated_ads.rewarded_seconds", seconds(AdKind::Rewarded, &AdBehaviour::screenSeconds)},
    };
    return table;
}

}  // namespace

std::string settingsPath(const std::string& profileDir) {
    namespace fs = std::filesystem;
    if (!profileDir.empty()) return (fs::path(profileDir) / "settings.toml").string();
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "citybus" / "settings.toml").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".config" / "citybus" / "settings.toml").string();
}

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
           "rewarded_seconds = 5\n";
}

SettingsResult parseSettings(std::string_view text, const std::string& name) {
    SettingsResult result;
    result.path = name;
    std::string section;
    int number = 0;
    auto fail = [&](const std::string& what) {
        result.error = name + ":" + std::to_string(number) + ": " + what;
        return result;
    };
    // Editors on some desktops save a byte-order mark first.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = trim(stripComment(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') return fail("a section header is written [name]");
            section = std::string(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail("expected key = value");
        const std::string key = section + "." + std::string(trim(line.substr(0, eq)));
        auto it = fields().find(key);
        if (it == fields().end()) return fail("unknown setting " + key);
        if (std::string error = it->second(trim(line.substr(eq + 1)), result.settings); !error.empty())
            return fail(key + ": " + error);
    }
    return result;
}

SettingsResult loadSettings(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream out(path);
        out << defaultSettingsText();
        if (!out) return {Settings{}, path, path + ": cannot write the default settings"};
    }
    std::ifstream in(path);
    if (!in) return {Settings{}, path, path + ": cannot read the settings"};
    std::ostringstream all;
    all << in.rdbuf();
    return parseSettings(all.str(), path);
}

void installSettings(Engine& engine, const Settings& settings) {
    adUnits() = settings.adUnits;
    Giris::storePageLink = settings.storePageLink;
    engine.setAds(std::make_shared<SimulatedAds>(settings.simulatedAds));
    ScriptRunner::addCommand("ads", [](Engine& e, std::span<const std::string> args, std::ostream&) {
        std::string error;
        if (!e.ads()) return std::string("ads: no adverts provider");
        runAdsCommand(*e.ads(), {args.begin(), args.end()}, error);
        return error;
    });
    if (!engine.headless())
        engine.setUrlOpener([&log = engine.log()](const std::string& url) { openLinkOnDesktop(url, log); });
}

std::string setUpSettings(Engine& engine, const std::string& profileDir) {
    SettingsResult loaded = loadSettings(settingsPath(profileDir));
    if (!loaded.error.empty()) return loaded.error + " (fix it, or delete the file to get the defaults back)";
    installSettings(engine, loaded.settings);
    return {};
}

}  // namespace cb
