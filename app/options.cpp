/*
 * Turns command-line words into an Options value and holds the help text. A Parser serves one
 * call: run() looks up a flag in a table, and the flag's handler takes and checks the word after
 * it if it needs one, moving the shared index along. The first problem fills Options::error, which
 * ends the loop. Rules between flags are tested after the loop, so they hold for flags in any
 * order.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "profile/profile_keys.h"

namespace cb {

namespace {

// True only when the whole text is one decimal number: "12x" fails, as do an empty text, a leading
// "+" or blank, and a value beyond int64_t. out may be written even on failure, so use it only
// after true.
bool parseInt(const std::string& text, int64_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Walks the argument list; each flag handler takes its value through `value()`.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    Options run() {
        using Handler = std::function<void()>;
        // Keys match a whole word, so "--seed 5" works and "--seed=5" is an unknown option.
        const std::map<std::string, Handler> flags = {
            {"--help", [&] { o_.help = true; }},
            {"-h", [&] { o_.help = true; }},
            {"--version", [&] { o_.version = true; }},
            {"--headless", [&] { o_.headless = true; }},
            {"--script", [&] { o_.script = value(); }},
            {"--profile-dir", [&] { o_.profileDir = value(); }},
            {"--seed", [&] { o_.seed = uint64_t(number(0, INT64_MAX)); }},
            {"--autopilot", [&] { o_.autopilot = true; }},
            {"--route", [&] { o_.route = route(); }},
            {"--bus", [&] { o_.bus = int(number(0, profile::kBusCount - 1)); }},
            {"--weather", [&] { o_.weather = choice({"clear", "rain"}); }},
            {"--time", [&] { o_.timeOfDay = choice({"day", "night"}); }},
            {"--fast", [&] { o_.fast = true; }},
            {"--reckless", [&] { o_.reckless = true; }},
            {"--own-bus", [&] { o_.ownBus = true; }},
            {"--check-world", [&] { o_.checkWorld = true; }},
            {"--map", [&] { o_.mapFile = pngFile(); }},
            {"--screenshot", [&] { o_.screenshot = pngFile(); }},
            {"--frames", [&] { o_.frames = int(number(1, 1000000)); }},
        };
        // A handler that takes a value moves i_ itself: for "--seed 7 --fast", value() steps i_
        // from 0 to 1 and the loop's own step lands on "--fast".
        for (i_ = 0; i_ < args_.size() && o_.error.empty(); ++i_) {
            flag_ = args_[i_];
            auto it = flags.find(flag_);
            if (it == flags.end())
                fail("unknown option '" + flag_ + "' (try --help)");
            else
                it->second();
        }
        if (o_.error.empty()) checkCombinations();
        return o_;
    }

private:
    void fail(const std::string& message) {
        // The first message stays; later checks cannot overwrite it.
        if (o_.error.empty()) o_.error = message;
    }

    std::string value() {
        // The next word is taken whatever it looks like, so "--seed -1" reaches number() and gets
        // the range message.
        if (i_ + 1 >= args_.size() || args_[i_ + 1].empty()) {
            fail(flag_ + " needs a value");
            return {};
        }
        return args_[++i_];
    }

    int64_t number(int64_t lo, int64_t hi) {
        const std::string text = value();
        int64_t n = 0;
        // value() may have failed already; the lo returned is then just a filler, as error is set.
        if (!o_.error.empty()) return lo;
        if (!parseInt(text, n) || n < lo || n > hi) {
            fail(flag_ + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" +
                 text + "'");
            return lo;
        }
        return n;
    }

    int route() {
        const std::string text = value();
        int64_t n = 0;
        if (!o_.error.empty()) return 0;
        // Compared in 64 bits before the cast to int, so 4294967401, which is 105 plus 2 to the
        // power 32, is refused and not taken as route 105.
        if (!parseInt(text, n) || std::find(std::begin(kRouteNumbers), std::end(kRouteNumbers), n) ==
                                      std::end(kRouteNumbers)) {
            // This list is typed by hand, so a change to kRouteNumbers needs the same change here.
            fail("--route takes one of 105 106 135 145 153 201 252 254 452 464 602, not '" + text + "'");
            return 0;
        }
        return int(n);
    }

    std::string choice(std::initializer_list<const char*> allowed) {
        const std::string text = value();
        if (!o_.error.empty()) return {};
        for (const char* a : allowed)
            if (text == a) return text;
        std::string list;
        for (const char* a : allowed) list += list.empty() ? a : std::string(" or ") + a;
        fail(flag_ + " takes " + list + ", not '" + text + "'");
        return {};
    }

    std::string pngFile() {
        const std::string text = value();
        if (!o_.error.empty()) return {};
        // Five characters leave at least one before the ending: "a.png" passes, ".png" does not.
        // Case counts, so "a.PNG" is refused.
        if (text.size() < 5 || text.substr(text.size() - 4) != ".png")
            fail(flag_ + " takes a .png file name, not '" + text + "'");
        return text;
    }

    // --route, --bus, --weather and --time are not tested here: they have defaults in Options,
    // which cannot show whether they were given.
    void checkCombinations() {
        if (!o_.script.empty() && o_.autopilot) fail("--script and --autopilot cannot be combined");
        if (!o_.screenshot.empty() && o_.autopilot) fail("--screenshot and --autopilot cannot be combined");
        if (!o_.mapFile.empty() && !o_.checkWorld) fail("--map is used with --check-world");
        const bool autopilotOnly = o_.fast || o_.reckless || o_.ownBus;
        if (autopilotOnly && !o_.autopilot) fail("--fast, --reckless and --own-bus are used with --autopilot");
    }

    const std::vector<std::string>& args_;
    size_t i_ = 0;
    std::string flag_;
    Options o_;
};

}  // namespace

Options parseOptions(const std::vector<std::string>& args) { return Parser(args).run(); }

Options parseOptions(int argc, char** argv) {
    // Skips argv[0], the program name, so argc must be at least 1.
    return parseOptions(std::vector<std::string>(argv + 1, argv + argc));
}

// Written by hand: a flag added to the table in run() needs its line here too.
std::string usageText() {
    return "usage: citybus [options]\n"
           "  (no options)            play in a window\n"
           "  --headless              run without a window (with --script or --autopilot)\n"
           "  --script FILE           run an automation script headless; exit 0 when it passes\n"
           "  --profile-dir DIR       keep the player profile and log in DIR\n"
           "  --seed N                seed of the run's random numbers (default 1)\n"
           "  --autopilot             drive a route by itself (--route N --bus N --weather clear|rain\n"
           "                          --time day|night --fast --reckless --own-bus); in a window it is\n"
           "                          a demo to watch, and any key, click or pad button takes over\n"
           "  --fast                  with --autopilot: headless, do not wait for real time; in a\n"
           "                          window, 1/60 s of game time a frame, as fast as frames come\n"
           "  --check-world           check the city against the route data (--map FILE.png)\n"
           "  --screenshot FILE.png   render --frames N frames in a window and save the last\n"
           "  --help, --version\n";
}

}  // namespace cb
