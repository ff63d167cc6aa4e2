// The command line: every flag and value the executable takes, and one clear
// line for each bad one.
#include <gtest/gtest.h>

#include "app/options.h"

namespace cb {
namespace {

// Each call returns a fresh Options, so assigning to `o` again drops the flags of the command line
// before it. Only the first two groups check `error`; the later ones check just the fields they
// set.
TEST(Options, GoodCommandLinesParse) {
    Options o = parseOptions({"--headless", "--script", "a.cbs", "--profile-dir", "/tmp/p", "--seed", "99"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.cbs");
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_EQ(o.seed, 99u);

    o = parseOptions({"--headless", "--autopilot", "--route", "602", "--bus", "5", "--weather", "rain", "--time",
                      "night", "--fast", "--reckless", "--own-bus"});
    EXPECT_EQ(o.error, "");
    // The route is given and kept as a bare number, without the "h" that the stored route names
    // carry. Bus 5 is the highest index accepted.
    EXPECT_EQ(o.route, 602);
    EXPECT_EQ(o.bus, 5);
    EXPECT_EQ(o.weather, "rain");
    EXPECT_EQ(o.timeOfDay, "night");
    EXPECT_TRUE(o.fast && o.reckless && o.ownBus);

    o = parseOptions({"--check-world", "--map", "out.png"});
    EXPECT_TRUE(o.checkWorld);
    EXPECT_EQ(o.mapFile, "out.png");
    o = parseOptions({"--screenshot", "shot.png", "--frames", "30"});
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.frames, 30);
    EXPECT_TRUE(parseOptions({"--version"}).version);
    EXPECT_TRUE(parseOptions({"--help"}).help);
}

// Messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(Options, BadFlagsAndValuesGiveOneClearLine) {
    // The cases with a bad route, bus, weather or time also pass --autopilot, so the value is the
    // only thing wrong. The later ones turn this round: "m.png" is a good map name, but --map
    // lacks --check-world. "12x" shows that a number must use up its whole argument, and the
    // seed's upper limit is 2^63 - 1, the largest signed 64-bit value.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--turbo"}, "unknown option '--turbo' (try --help)"},
        {{"--script"}, "--script needs a value"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 9223372036854775807, not '-1'"},
        {{"--seed", "12x"}, "--seed takes a whole number from 0 to 9223372036854775807, not '12x'"},
        {{"--autopilot", "--route", "104"},
         "--route takes one of 105 106 135 145 153 201 252 254 452 464 602, not '104'"},
        {{"--autopilot", "--bus", "6"}, "--bus takes a whole number from 0 to 5, not '6'"},
        {{"--autopilot", "--weather", "snow"}, "--weather takes clear or rain, not 'snow'"},
        {{"--autopilot", "--time", "dusk"}, "--time takes day or night, not 'dusk'"},
        {{"--screenshot", "shot.jpg"}, "--screenshot takes a .png file name, not 'shot.jpg'"},
        {{"--frames", "0"}, "--frames takes a whole number from 1 to 1000000, not '0'"},
        {{"--map", "m.png"}, "--map is used with --check-world"},
        {{"--fast"}, "--fast, --reckless and --own-bus are used with --autopilot"},
        {{"--script", "a.cbs", "--autopilot"}, "--script and --autopilot cannot be combined"},
        {{"--autopilot", "--screenshot", "a.png"}, "--screenshot and --autopilot cannot be combined"},
    };
    for (const auto& [args, message] : cases) {
        const Options o = parseOptions(args);
        // The failure label is only the first argument, so the cases that start with --autopilot
        // are told apart by the message printed with it.
        EXPECT_EQ(o.error, message) << args.front();
        EXPECT_EQ(o.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace cb
