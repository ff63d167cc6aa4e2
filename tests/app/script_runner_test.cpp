// The automation script runner on a small scene of its own: what each command
// prints and does, and how bad lines stop the run.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {
namespace {

// A screen with the kinds of fields scripts reach.
class Panelo final : public Component {
    CB_COMPONENT(Panelo)
public:
    // The names given to the enumeration call in inspect follow the order of these enumerators.
    // Scripts read and set the mode by those names, so a value added here needs its name added
    // there at the same place.
    enum class Mode : int { kapali, sagacik };
    RefList<Text> labels;
    Ref<Button> button;
    // Refers to the object that carries the button component above. The same button can thus be
    // clicked through a component field or an object field, and position and active can be reached
    // through the object.
    Ref<GameObject> buttonObject;
    Ref<ListBox> list;
    Ref<Slider> slider;
    // Left unset by buildScreen on purpose of the null cases: printing it gives null, while going
    // one step further, as in Panelo.missing.text, stops the script with an error.
    Ref<Text> missing;
    std::vector<std::string> dil = {"a", "b"};
    float speed = 0.5f;
    int clicks = 0;
    Mode mode = Mode::kapali;
    std::string last;

    void Tikla() { ++clicks; }
    void Sec(int i) { last = "Sec " + std::to_string(i); }
    void Yaz(std::string s) { last = s; }
    void Log() { engine().log().write("Reklam yuklendi"); }
    // Scripts and the listeners set in buildScreen find these methods by the text given here, so a
    // renamed entry breaks both. The signatures differ so that argument matching is covered: none
    // for Tikla and Log, a whole number for Sec, a text for Yaz. The table is a function-local
    // static, built on the first call and shared by later ones.
    const OperationTable& operations() const override {
        static const OperationTable table = OperationTable()
                                                .add("Tikla", &Panelo::Tikla)
                                                .add("Sec", &Panelo::Sec)
                                                .add("Yaz", &Panelo::Yaz)
                                                .add("Log", &Panelo::Log);
        return table;
    }
    // The names given here are the ones a script path uses after "Panelo.". A member left out
    // cannot be reached from a script, which then reports that there is no such field.
    void inspect(Inspector& in) override {
        in("labels", labels);
        in("button", button);
        in("buttonObject", buttonObject);
        in("list", list);
        in("slider", slider);
        in("missing", missing);
        in("dil", dil);
        in("speed", speed);
        in("clicks", clicks);
        in.enumeration("mode", mode, {"kapali", "sagacik"});
        in("last", last);
    }
};

// The root is inactive while the fields and listeners are filled in and is switched on last, so
// the screen does not go live half wired. The runner's paths look for active components, so
// without that last step "Panelo" would not be found.
void buildScreen(Scene& scene) {
    GameObject& root = scene.createObject("screen");
    root.setActive(false);
    Panelo& p = root.addComponent<Panelo>();
    for (const char* t : {"Play", "Garage"}) {
        Text& label = scene.createObject("label", &root).addComponent<Text>();
        label.text = t;
        // The order of the loop fixes the indices that the scripts rely on: labels[0] is "Play"
        // and labels[1] is "Garage". With two entries, index 5 is out of range.
        p.labels.push_back(&label);
    }
    GameObject& b = scene.createObject("button", &root);
    b.setTag("Durak");
    b.setLocalPosition(Vec3(1, 2, 3));
    p.button = &b.addComponent<Button>();
    // The listener names its operation as text, so a click goes through the operation table to
    // Tikla and adds one to clicks. That count is how the tests see that a click arrived.
    p.button->onClick.push_back({&p, "Tikla"});
    p.buttonObject = &b;
    p.list = &scene.createObject("list", &root).addComponent<ListBox>();
    // Three options make 0 to 2 the valid entries: selecting 2 works, and selecting 3 is the
    // smallest index that must be refused.
    p.list->options = {"x", "y", "z"};
    // The chosen index travels with the event, so selecting entry 2 calls Sec(2) and leaves "Sec
    // 2" in last.
    p.list->onValueChanged.push_back({&p, "Sec", true});
    p.slider = &scene.createObject("slider", &root).addComponent<Slider>();
    root.setActive(true);
}

struct RunResult {
    int status;
    std::string out, err;
};

// Each call makes its own engine, with preferences held in memory, so scripts cannot see what an
// earlier one stored. The scene gets build index 7, which scripts must load before they use a
// path. The name "t.cbs" is the file part of each error message. Both outputs are copied into the
// result before the engine goes away.
RunResult runScript(const std::string& text) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(7, buildScreen);
    std::ostringstream out, err;
    ScriptRunner runner(engine, out, err);
    const int status = runner.runText(text, "t.cbs");
    return {status, out.str(), err.str()};
}

TEST(ScriptRunner, CommandsActOnTheSceneAndPrintInTheGameForms) {
    // Two of the three clicks count, because the last comes after interactable was set to false;
    // such a click is ignored and is not an error. The final count of Button is 0 because its
    // object has just been made inactive. The preferences are set in the order nakit, dilsec,
    // ikariasayi but dumped by name, so nakit comes last. Expectations that hold print nothing.
    const RunResult r = runScript(R"(# comment
scene 7

print Panelo.labels[1].text
print Panelo.labels.count
print Panelo.speed
print Panelo.mode
print Panelo.button.interactable
print Panelo.buttonObject.position
print Panelo.missing
click Panelo.button
click Panelo.buttonObject
set Panelo.button.interactable false
click Panelo.button
print Panelo.clicks
select Panelo.list 2
print Panelo.last
slide Panelo.slider 0.25
print Panelo.slider.value
set Panelo.mode sagacik
set Panelo.labels[0].text "Oyna ve kazan"
print Panelo.labels[0].text
call Panelo.Yaz "two words"
print Panelo.last
call Panelo.Sec 4
expect Panelo.last = "Sec 4"
call Panelo.Log
expect-log Reklam yuklendi
prefs set float nakit -250
prefs set string dilsec "ru"
prefs set int ikariasayi 2
prefs dump
expect prefs nakit = float -250
expect prefs odulum = absent
count Panelo
expect count Text = 2
list Durak
set Panelo.buttonObject.active false
count Button
)");
    EXPECT_EQ(r.status, ScriptRunner::kPassed) << r.err;
    EXPECT_EQ(r.out, R"(Panelo.labels[1].text = "Garage"
Panelo.labels.count = 2
Panelo.speed = 0.5
Panelo.mode = kapali
Panelo.button.interactable = true
Panelo.buttonObject.position = (1, 2, 3)
Panelo.missing = null
Panelo.clicks = 2
Panelo.last = "Sec 2"
Panelo.slider.value = 0.25
Panelo.labels[0].text = "Oyna ve kazan"
Panelo.last = "two words"
log: Reklam yuklendi
dilsec = string "ru"
ikariasayi = int 2
nakit = float -250
count Panelo = 1
Durak (1, 2, 3) (0, 0, 0)
count Button = 0
)");
}

// Half a second at 60 frames a second is 30 frames, and the three from the second command make 33.
// Game time stands still at a time scale of 0, so a wait measured in game time would not end.
TEST(ScriptRunner, SecondsCountFrameTimeEvenWhilePaused) {
    Engine engine(EngineConfig{}, makeMemoryPrefs());
    engine.registerScene(7, buildScreen);
    std::ostringstream out, err;
    ScriptRunner runner(engine, out, err);
    ASSERT_EQ(runner.runText("scene 7\nset Panelo.speed 1", "t.cbs"), 0) << err.str();
    // Taken after the first script because loading the scene runs a frame of its own. The second
    // script uses the same runner and finds the scene still loaded.
    const long before = engine.clock().frameCount;
    engine.clock().timeScale = 0;
    ASSERT_EQ(runner.runText("seconds 0.5\nframes 3", "t.cbs"), 0) << err.str();
    EXPECT_EQ(engine.clock().frameCount - before, 33);
    EXPECT_EQ(engine.clock().time, 1.0f / 60.0f);  // only the frame of `scene 7` advanced game time
}

// Status 2 means that a line could not be carried out, and status 1 that an expectation was not
// met. The message has to match in full, so a change of wording in the runner must be made here
// too.
TEST(ScriptRunner, BadLinesStopTheRunWithFileLineAndReason) {
    struct Case {
        const char* line;
        int status;
        const char* message;
    };
    // Several values sit just past a limit. 1e39 is too large for a float and so counts as not
    // finite, while 1e30 fits but lies outside the world. An hour at 60 frames a second is 60 *
    // 3600 = 216000 frames, so 216001 is the first refused. Expecting Play without quotes fails
    // because a text is compared in its printed form, "Play" with quotes.
    const Case cases[] = {
        {"jump 3", 2, "t.cbs:2: unknown command 'jump'"},
        {"scene 42", 2, "t.cbs:2: no scene with build index '42'"},
        {"frames many", 2, "t.cbs:2: frames takes a whole number of frames, not 'many'"},
        {"frames", 2, "t.cbs:2: usage: frames N"},
        {"print Nothing.here", 2, "t.cbs:2: no active Nothing in the scene"},
        {"print Panelo.nope", 2, "t.cbs:2: Panelo has no field 'nope'"},
        {"print Panelo.labels[5].text", 2, "t.cbs:2: index 5 is outside Panelo.labels (2 entries)"},
        {"print Panelo.speed[0]", 2, "t.cbs:2: Panelo.speed is not a list"},
        {"print Panelo.missing.text", 2, "t.cbs:2: Panelo.missing is null, so it has no 'text'"},
        {"print Panelo.labels", 2, "t.cbs:2: Panelo.labels has no printable value (try .count or [i])"},
        {"call Panelo.Fly", 2, "t.cbs:2: Panelo has no operation 'Fly'"},
        {"call Panelo.Sec \"x\"", 2, "t.cbs:2: arguments do not fit Panelo.Sec"},
        {"click Panelo.speed", 2, "t.cbs:2: Panelo.speed does not refer to a button"},
        {"select Panelo.list 3", 2, "t.cbs:2: entry 3 is outside the list (3 entries)"},
        {"set Panelo.speed fast", 2, "t.cbs:2: cannot set Panelo.speed to 'fast'"},
        {"set Panelo.mode sideways", 2, "t.cbs:2: cannot set Panelo.mode to 'sideways'"},
        {"key Hyper", 2, "t.cbs:2: unknown key 'Hyper'"},
        {"axis Vertical 1", 2, "t.cbs:2: unknown axis 'Vertical' (the game has \"Horizontal\")"},
        {"axis Horizontal 2", 2, "t.cbs:2: axis takes a number from -1 to 1, not '2'"},
        {"prefs set int nakit 1.5", 2, "t.cbs:2: '1.5' is not a int"},
        {"prefs set bool x 1", 2, "t.cbs:2: prefs set takes int, float or string, not 'bool'"},
        {"prefs list", 2, "t.cbs:2: prefs takes set, delete or dump, not 'list'"},
        {"print Panelo.labels[0].text \"x", 2, "t.cbs:2: unterminated quoted text"},
        {"teleport 1 2", 2, "t.cbs:2: usage: teleport X Z YAW"},
        {"teleport 1 2 3", 2, "t.cbs:2: teleport: no live bus (no active object tagged \"Player\")"},
        // Numbers must be finite, places inside the world and waits under an hour.
        {"axis Horizontal nan", 2, "t.cbs:2: axis takes a number from -1 to 1, not 'nan'"},
        {"slide Panelo.slider nan", 2, "t.cbs:2: slide takes a number, not 'nan'"},
        {"set Panelo.speed nan", 2, "t.cbs:2: cannot set Panelo.speed to 'nan': numbers must be finite"},
        {"set Panelo.buttonObject.position (1, 1e39, 0)", 2,
         "t.cbs:2: cannot set Panelo.buttonObject.position to '(1, 1e39, 0)': numbers must be finite"},
        {"set Panelo.buttonObject.position (1e30, 0, 1e30)", 2,
         "t.cbs:2: cannot set Panelo.buttonObject.position to '(1e30, 0, 1e30)'"},
        {"teleport nan nan nan", 2, "t.cbs:2: teleport takes three numbers: X Z YAW"},
        {"teleport 0 0 -inf", 2, "t.cbs:2: teleport takes three numbers: X Z YAW"},
        {"teleport 1e30 0 0", 2, "t.cbs:2: teleport: (1e30, 0) is outside the world (X and Z from -100000 to 100000)"},
        {"frames 216001", 2, "t.cbs:2: frames runs at most 216000 frames (an hour) at a time, not '216001'"},
        {"seconds 1000000", 2, "t.cbs:2: seconds runs at most 3600 seconds (an hour) at a time, not '1000000'"},
        {"expect Panelo.speed 0.5", 2, "t.cbs:2: usage: expect PATH = VALUE"},
        {"expect Panelo.speed = 0.25", 1, "t.cbs:2: expected 0.25, got 0.5"},
        {"expect Panelo.labels[0].text = Play", 1, "t.cbs:2: expected Play, got \"Play\""},
        {"expect-log Reklam yuklendi", 1, "t.cbs:2: expected the log line 'Reklam yuklendi', not written"},
    };
    for (const Case& c : cases) {
        const RunResult r = runScript(std::string("scene 7\n") + c.line + "\nprint Panelo.speed\n");
        EXPECT_EQ(r.status, c.status) << c.line;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.line;
        EXPECT_EQ(r.out, "") << "the run must stop at the bad line: " << c.line;
    }
    EXPECT_EQ(runScript("frames 1\nprint Panelo.speed").err,
              "t.cbs:2: no scene is loaded (start the script with 'scene N')\n");
    EXPECT_EQ(runScript("scene 7\nset Panelo.last nan\nprint Panelo.last").out, "Panelo.last = \"nan\"\n")
        << "a text may read like a number";
}

// These messages carry the path but no line number, since the failure comes before any line is
// read.
TEST(ScriptRunner, AScriptThatCannotBeReadStopsTheRun) {
    const std::string folder = ::testing::TempDir();
    const std::pair<std::string, std::string> cases[] = {
        {folder, folder + ": is a folder, not a script\n"},
        {folder + "/no-such-script.cbs", folder + "/no-such-script.cbs: cannot read the script\n"},
    };
    for (const auto& [path, message] : cases) {
        Engine engine(EngineConfig{}, makeMemoryPrefs());
        std::ostringstream out, err;
        EXPECT_EQ(ScriptRunner(engine, out, err).runFile(path), ScriptRunner::kBadScript) << path;
        EXPECT_EQ(err.str(), message);
    }
}

TEST(ScriptRunner, ExpectLogOnlyCountsLinesSinceTheLastOne) {
    const RunResult r = runScript("scene 7\ncall Panelo.Log\nexpect-log Reklam yuklendi\nexpect-log Reklam yuklendi\n");
    EXPECT_EQ(r.status, ScriptRunner::kExpectationFailed);
    EXPECT_EQ(r.err, "t.cbs:4: expected the log line 'Reklam yuklendi', not written\n");
}

TEST(ScriptRunner, AddedCommandsRunAndReportErrors) {
    // The command is registered on the class, not on one runner, so the runners that runScript
    // makes later know it. An empty return value means success; any other text becomes the error,
    // with file and line put before it.
    ScriptRunner::addCommand("echo-test", [](Engine&, std::span<const std::string> args, std::ostream& out) {
        if (args.empty()) return std::string("echo-test needs words");
        for (const auto& a : args) out << a << '\n';
        return std::string();
    });
    // Quoted words reach the command as one argument without their quotes: "two three" comes out
    // on a single line.
    EXPECT_EQ(runScript("echo-test one \"two three\"").out, "one\ntwo three\n");
    EXPECT_EQ(runScript("echo-test").err, "t.cbs:1: echo-test needs words\n");
}

}  // namespace
}  // namespace cb
