/*
 * Runs automation scripts against a live Engine. runText cuts the text into lines, and runLine
 * splits a line into words and hands them, packed in a Line, to a handler from the built-in table
 * or, failing that, to a command registered with addCommand. Handlers act on the scene, input or
 * preferences, and reach fields through resolvePath. A problem at whatever depth is thrown as a
 * ScriptFailure, which runText turns into a message and an exit status, ending the run. Meanwhile
 * a log sink gathers the game's log lines in the runner, where expect-log reads and clears them.
 */
#include "app/script_runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/number_text.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace cb {

namespace {

// Why a line stopped the run: the status and the message after "FILE:LINE: ".
struct ScriptFailure {
    int status;
    std::string message;
};

// Does not return, so callers can use a pointer straight after "if (!c) bad(...)" without an else.
[[noreturn]] void bad(std::string message) { throw ScriptFailure{ScriptRunner::kBadScript, std::move(message)}; }

// Also drops '\r', which is left at the end of a line when a script with CRLF line ends is cut at
// '\n'. The result is a view into s, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A word of a command line; quoted words keep their spaces and lose their quotes.
struct Word {
    std::string text;
    bool quoted = false;
};

// A quote opens quoted text only at the start of a word; inside a bare word it is an ordinary
// character. A line that is not blank gives at least one word, which runLine counts on.
std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // A backslash makes the next character plain text, so \" puts a quote in the word,
                // and \n gives just the letter n.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w.text += line[i];
            }
            if (i >= line.size()) bad("unterminated quoted text");
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// The text after the first `skip` words of the line, as written (for values with spaces).
std::string_view restAfter(std::string_view line, size_t skip) {
    line = trim(line);
    // Words end at a blank here, with no regard to quotes, so the skipped words must contain none.
    // Skipping 2 words of "set A.b (1,  2)" gives "(1,  2)" with both spaces kept; skipping more
    // words than there are gives an empty view.
    for (size_t n = 0; n < skip; ++n) {
        const size_t space = line.find_first_of(" \t");
        line = space == std::string_view::npos ? std::string_view() : trim(line.substr(space));
    }
    return line;
}

bool toInt(std::string_view text, int& out) { return parseValue(text, out); }

// Numbers a script gives the game are finite: a NaN steering axis or teleport
// would put the bus at NaN a step later.
bool toFloat(std::string_view text, float& out) {
    float v = 0;
    if (!parseValue(text, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Whether any number written in a field value ("nan", "(1, inf, 2)", "1e39") is
// not finite.
bool hasNonFiniteNumber(std::string_view value) {
    // With brackets and commas made blanks, "(1, inf, 2)" splits into 1, inf and 2. Words that do
    // not parse as a number are passed over, so this does not check that the value is well formed.
    std::string words(value);
    for (char& ch : words)
        if (ch == '(' || ch == ')' || ch == ',') ch = ' ';
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        float v = 0;
        if (parseValue(word, v) && !std::isfinite(v)) return true;
    }
    return false;
}

// One command runs at most an hour of frames: more is a typo that would hold the
// run for many minutes (no trip lasts an hour of game time).
constexpr float kMostSeconds = 3600;
constexpr int kMostFrames = 216000;  // an hour of 1/60 s frames

std::string unquote(std::string_view text) {
    std::string out;
    parseValue(text, out);
    return out;
}

// Makes a script without a scene stop with a message and not on a null pointer. key, axis and
// prefs do not come through here, so they can stand before the first scene command.
Scene& liveScene(Engine& engine) {
    if (!engine.scene()) bad("no scene is loaded (start the script with 'scene N')");
    return *engine.scene();
}

// Resolves "Type.field[2].member" to the node it names.
NodePtr resolvePath(Engine& engine, std::string_view path) {
    // For "Bus.seats[2].name" i starts at 3 and the type is "Bus"; the loop then takes "seats",
    // the index 2 and "name", moving i to 9, 12 and npos, where it ends. A path with no '.' or '['
    // gives npos at once, and the result is the component's own node.
    size_t i = path.find_first_of(".[");
    const std::string typeName(path.substr(0, i));
    if (typeName.empty()) bad("'" + std::string(path) + "' does not start with a component type");
    Component* c = liveScene(engine).findFirstByTypeName(typeName);
    if (!c) bad("no active " + typeName + " in the scene");
    NodePtr node = objectNode(*c);  // the first active instance of the type
    std::string walked = typeName;
    while (i < path.size()) {
        NodePtr next;
        std::string step;
        if (path[i] == '.') {
            const size_t end = path.find_first_of(".[", i + 1);
            step = std::string(path.substr(i + 1, end - i - 1));
            if (step.empty()) bad("empty field name after '" + walked + "'");
            next = node->member(step);
            if (!next) {
                if (node->print() == "null") bad(walked + " is null, so it has no '" + step + "'");
                bad(walked + " has no field '" + step + "'");
            }
            walked += "." + step;
            i = end;
        } else {
            const size_t close = path.find(']', i);
            if (close == std::string_view::npos) bad("missing ']' in '" + std::string(path) + "'");
            int index = 0;
            const std::string_view digits = path.substr(i + 1, close - i - 1);
            // The sign is tested before the cast to size_t below, which would turn -1 into a huge
            // index.
            if (!toInt(digits, index) || index < 0) bad("bad index '" + std::string(digits) + "' after " + walked);
            const auto n = node->count();
            if (!n) bad(walked + " is not a list");
            next = node->element(size_t(index));
            if (!next)
                bad("index " + std::to_string(index) + " is outside " + walked + " (" + std::to_string(*n) +
                    " entries)");
            walked += "[" + std::string(digits) + "]";
            i = close + 1;
        }
        node = std::move(next);
    }
    return node;
}

std::string printNode(const Node& node, std::string_view path) {
    auto text = node.print();
    if (!text) bad(std::string(path) + " has no printable value (try .count or [i])");
    return *text;
}

// A path may refer to the T itself, to another component on the same GameObject, or to the
// GameObject; in the last two cases the T is looked up on that object.
template <class T>
T& uiTarget(Engine& engine, std::string_view path, const char* kind) {
    NodePtr node = resolvePath(engine, path);
    Object* o = node->target();
    if (!o) bad(std::string(path) + " does not refer to a " + kind);
    T* t = dynamic_cast<T*>(o);
    if (!t) {
        if (auto* c = dynamic_cast<Component*>(o)) t = c->gameObject().getComponent<T>();
        if (auto* g = dynamic_cast<GameObject*>(o)) t = g->getComponent<T>();
    }
    if (!t) bad(std::string(path) + " does not refer to a " + kind);
    return *t;
}

// The type is part of the text, so a script writes "expect prefs KEY = int 3", and a stored float
// 3 does not match. std::get throws if the value is none of the three types, so a further type
// needs its own branch.
std::string prefText(const PrefValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return "int " + numberText(*i);
    if (auto* f = std::get_if<float>(&v)) return "float " + numberText(*f);
    return "string " + printValue(std::get<std::string>(v));
}

// What `prefs KEY` reads: the stored entry, or "absent".
std::string prefQuery(Engine& engine, std::string_view key) {
    for (const PrefEntry& e : engine.prefs().entries())
        if (e.key == key) return prefText(e.value);
    return "absent";
}

// The map is built on the first call, so addCommand works even from another file's static
// initialiser. All runners in the process share it.
std::map<std::string, ScriptRunner::Command>& extraCommands() {
    static std::map<std::string, ScriptRunner::Command> commands;
    return commands;
}

void needWords(const std::vector<Word>& w, size_t n, const char* usage) {
    if (w.size() != n) bad(std::string("usage: ") + usage);
}

// Quotes force text: "3" stays a string while 3 becomes an int. An int is tried before a float, as
// a whole number would parse as either. A bare nan is refused by toFloat and goes on as text.
Value callArgument(const Word& w) {
    if (w.quoted) return w.text;
    int i = 0;
    if (toInt(w.text, i)) return i;
    float f = 0;
    if (toFloat(w.text, f)) return f;
    return w.text;
}

// The live bus: the active object tagged "Player".
void teleportBus(Engine& engine, float x, float z, float yawDegrees) {
    Scene& scene = liveScene(engine);
    GameObject* bus = scene.findFirstWithTag("Player");
    if (!bus) bad("teleport: no live bus (no active object tagged \"Player\")");
    Rigidbody* body = bus->getComponent<Rigidbody>();
    // Find the ground below, looking past trigger volumes and the bus itself; a hit
    // without a collider is the world's ground plane.
    float groundY = 0;
    // From y 500 a ray of 1000 reaches down to y -500. If it hits nothing, or 16 hits in a row are
    // skipped, groundY stays 0.
    Vec3 origin(x, 500.0f, z);
    RaycastHit hit;
    for (int tries = 0; tries < 16 && scene.physics().raycast(origin, Vec3(0, -1, 0), 1000.0f, hit); ++tries) {
        const bool ownPart = body && hit.collider && hit.collider->attachedRigidbody() == body;
        if (!hit.collider || (!hit.collider->isTrigger && !ownPart)) {
            groundY = hit.point.y;
            break;
        }
        // Starts the next ray 0.01 below the skipped hit, so that it does not meet the same
        // surface again.
        origin = hit.point - Vec3(0, 0.01f, 0);
    }
    const Vec3 position(x, groundY, z);
    const Quat rotation = fromEuler(Vec3(0, yawDegrees, 0));
    if (body)
        body->teleport(position, rotation);
    else
        bus->setPositionAndRotation(position, rotation);
}

// One command line being run, with what its command needs.
struct Line {
    Engine& e;
    std::ostream& out;
    // The runner's own list, by reference, so the clear() in expect-log lasts beyond this line.
    std::vector<std::string>& logSinceExpect;
    std::string_view text;  // trimmed
    const std::vector<Word>& w;
};

void cmdScene(Line& l) {
    needWords(l.w, 2, "scene N");
    int index = 0;
    if (!toInt(l.w[1].text, index) || !l.e.hasScene(index)) bad("no scene with build index '" + l.w[1].text + "'");
    l.e.loadScene(index);
    // One frame, so the scene's on-start steps (and its 0 s delayed calls) have run.
    l.e.runFrames(1);
}

void cmdFrames(Line& l) {
    needWords(l.w, 2, "frames N");
    int n = 0;
    if (!toInt(l.w[1].text, n) || n < 0) bad("frames takes a whole number of frames, not '" + l.w[1].text + "'");
    if (n > kMostFrames)
        bad("frames runs at most " + std::to_string(kMostFrames) + " frames (an hour) at a time, not '" + l.w[1].text +
            "'");
    l.e.runFrames(n);
}

// Rounds up to whole frames. Taking 1e-3 off first absorbs float error: with 1/60 s frames, 1
// second may divide to a hair over 60, which ceil alone would make 61. 0.02 seconds gives 1.2 -
// 0.001, so 2 frames, and 0 gives 0.
void cmdSeconds(Line& l) {
    needWords(l.w, 2, "seconds S");
    float s = 0;
    if (!toFloat(l.w[1].text, s) || s < 0) bad("seconds takes a number of seconds, not '" + l.w[1].text + "'");
    if (s > kMostSeconds)
        bad("seconds runs at most " + numberText(kMostSeconds) + " seconds (an hour) at a time, not '" + l.w[1].text +
            "'");
    // Frame time, unscaled: the frames that cover S seconds, whatever the time scale.
    l.e.runFrames(int(std::ceil(s / l.e.config().frameSeconds - 1e-3f)));
}

void cmdCall(Line& l) {
    if (l.w.size() < 2) bad("usage: call Component.Operation [args]");
    // Splits at the first dot, so in "A.b.c" the operation is "b.c".
    const size_t dot = l.w[1].text.find('.');
    if (dot == std::string::npos) bad("call needs Component.Operation, not '" + l.w[1].text + "'");
    const std::string type = l.w[1].text.substr(0, dot), op = l.w[1].text.substr(dot + 1);
    Component* c = liveScene(l.e).findFirstByTypeName(type);
    if (!c) bad("no active " + type + " in the scene");
    std::vector<Value> args;
    for (size_t i = 2; i < l.w.size(); ++i) args.push_back(callArgument(l.w[i]));
    const CallResult r = c->call(op, args);
    if (r == CallResult::unknownOperation) bad(type + " has no operation '" + op + "'");
    if (r == CallResult::badArguments) bad("arguments do not fit " + type + "." + op);
}

// Serves three commands and tells them apart by w[0]. Names other than click and press end in
// release, so another name mapped here needs its own branch.
void cmdButton(Line& l) {
    needWords(l.w, 2, "click|press|release Component.field");
    Button& b = uiTarget<Button>(l.e, l.w[1].text, "button");
    const std::string& cmd = l.w[0].text;
    if (cmd == "click")
        b.click();
    else if (cmd == "press")
        b.press();
    else
        b.release();
}

void cmdSelect(Line& l) {
    needWords(l.w, 3, "select Component.field N");
    int n = 0;
    if (!toInt(l.w[2].text, n)) bad("select takes an entry number, not '" + l.w[2].text + "'");
    ListBox& list = uiTarget<ListBox>(l.e, l.w[1].text, "list");
    // The range is left to the list box: a negative n also goes to select(), whose false becomes
    // the error.
    if (!list.select(n))
        bad("entry " + l.w[2].text + " is outside the list (" + std::to_string(list.options.size()) + " entries)");
}

void cmdSlide(Line& l) {
    needWords(l.w, 3, "slide Component.field V");
    float v = 0;
    if (!toFloat(l.w[2].text, v)) bad("slide takes a number, not '" + l.w[2].text + "'");
    uiTarget<Slider>(l.e, l.w[1].text, "slider").setValue(v);
}

void cmdSet(Line& l) {
    if (l.w.size() < 3) bad("usage: set Component.field VALUE");
    NodePtr node = resolvePath(l.e, l.w[1].text);
    // Taken from the raw line, so a value with blanks, such as (1, 2, 3), reaches assign() in one
    // piece.
    const std::string_view value = restAfter(l.text, 2);
    // A field counts as text if its current value prints with an opening quote; there "nan" is a
    // plain word, so the finite test is skipped. A node with no printed value is treated as not
    // text.
    const bool text = node->print().value_or("").starts_with('"');
    if (!text && hasNonFiniteNumber(value))
        bad("cannot set " + l.w[1].text + " to '" + std::string(value) + "': numbers must be finite");
    if (!node->assign(value)) bad("cannot set " + l.w[1].text + " to '" + std::string(value) + "'");
}

// This only queues the key: the script must run a frame afterwards, for example with "frames 1",
// before the game sees it.
void cmdKey(Line& l) {
    needWords(l.w, 2, "key NAME");
    auto key = keyFromName(l.w[1].text);
    if (!key) bad("unknown key '" + l.w[1].text + "'");
    // A tap: down in the next frame, released at the end of it.
    l.e.input().queueKeyDown(*key);
    l.e.input().queueKeyUp(*key);
}

void cmdAxis(Line& l) {
    needWords(l.w, 3, "axis Horizontal V");
    float v = 0;
    if (l.w[1].text != "Horizontal") bad("unknown axis '" + l.w[1].text + "' (the game has \"Horizontal\")");
    // toFloat has to come first: NaN would slip through both range tests, since such comparisons
    // with it are false.
    if (!toFloat(l.w[2].text, v) || v < -1 || v > 1)
        bad("axis takes a number from -1 to 1, not '" + l.w[2].text + "'");
    l.e.input().setAxis(l.w[1].text, v);
}

// The least is five words: prefs, set, type, key and value. The second test for int and float,
// near the end, is reached when the value did not parse, which keeps that message apart from the
// one for an unknown type.
void prefsSet(Line& l) {
    if (l.w.size() < 5) bad("usage: prefs set int|float|string KEY VALUE");
    PrefsStore& p = l.e.prefs();
    const std::string& type = l.w[2].text;
    const std::string& key = l.w[3].text;
    const std::string_view value = restAfter(l.text, 4);
    int i = 0;
    float f = 0;
    // Any float, NaN and infinities included: the store is tested with them.
    if (type == "int" && toInt(value, i))
        p.setInt(key, i);
    else if (type == "float" && parseValue(value, f))
        p.setFloat(key, f);
    else if (type == "string")
        p.setString(key, unquote(value));
    else if (type == "int" || type == "float")
        bad("'" + std::string(value) + "' is not a " + type);
    else
        bad("prefs set takes int, float or string, not '" + type + "'");
}

void cmdPrefs(Line& l) {
    if (l.w.size() < 2) bad("usage: prefs set|delete|dump ...");
    const std::string& sub = l.w[1].text;
    if (sub == "dump") {
        needWords(l.w, 2, "prefs dump");
        for (const PrefEntry& entry : l.e.prefs().entries())
            l.out << entry.key << " = " << prefText(entry.value) << '\n';
    } else if (sub == "delete") {
        needWords(l.w, 3, "prefs delete KEY");
        l.e.prefs().deleteKey(l.w[2].text);
    } else if (sub == "set") {
        prefsSet(l);
    } else {
        bad("prefs takes set, delete or dump, not '" + sub + "'");
    }
}

void cmdPrint(Line& l) {
    needWords(l.w, 2, "print PATH");
    // Worked out before writing starts, so a bad path leaves no half line in the output.
    const std::string value = printNode(*resolvePath(l.e, l.w[1].text), l.w[1].text);
    l.out << l.w[1].text << " = " << value << '\n';
}

void cmdCount(Line& l) {
    needWords(l.w, 2, "count Component");
    l.out << "count " << l.w[1].text << " = " << liveScene(l.e).countByTypeName(l.w[1].text) << '\n';
}

void cmdList(Line& l) {
    needWords(l.w, 2, "list TAG");
    for (GameObject* g : liveScene(l.e).findWithTag(l.w[1].text))
        l.out << l.w[1].text << ' ' << printValue(g->position()) << ' ' << printValue(g->eulerAngles()) << '\n';
}

void cmdTeleport(Line& l) {
    needWords(l.w, 4, "teleport X Z YAW");
    float x = 0, z = 0, yaw = 0;
    if (!toFloat(l.w[1].text, x) || !toFloat(l.w[2].text, z) || !toFloat(l.w[3].text, yaw))
        bad("teleport takes three numbers: X Z YAW");
    // The script gives just X and Z; teleportBus finds the height, so Y is 0 for this test.
    if (!insideWorld(Vec3(x, 0, z)))
        bad("teleport: (" + l.w[1].text + ", " + l.w[2].text + ") is outside the world (X and Z from -" +
            numberText(kWorldLimit) + " to " + numberText(kWorldLimit) + ")");
    teleportBus(l.e, x, z, yaw);
}

void cmdExpect(Line& l) {
    const size_t eq = l.text.find(" = ");
    if (eq == std::string_view::npos || l.w.size() < 4) bad("usage: expect PATH = VALUE");
    // 6 is the length of "expect": in "expect Bus.speed = 3" eq is 16, and the 10 characters from
    // 6 trim to "Bus.speed". The first " = " splits the line, so the value may hold another.
    const std::string_view query = trim(l.text.substr(6, eq - 6));
    const std::string expected(trim(l.text.substr(eq + 3)));
    std::string actual;
    if (query.starts_with("count "))
        actual = std::to_string(liveScene(l.e).countByTypeName(trim(query.substr(6))));
    else if (query.starts_with("prefs "))
        actual = prefQuery(l.e, trim(query.substr(6)));
    else
        actual = printNode(*resolvePath(l.e, query), query);
    // Compared as text, so 3 and 3.0 differ. Thrown directly because bad() would report status 2.
    if (actual != expected)
        throw ScriptFailure{ScriptRunner::kExpectationFailed, "expected " + expected + ", got " + actual};
}

void cmdExpectLog(Line& l) {
    const std::string expected(restAfter(l.text, 1));
    if (expected.empty()) bad("usage: expect-log TEXT");
    bool seen = false;
    for (const std::string& logged : l.logSinceExpect) seen = seen || logged == expected;
    // Clears the whole list, matched or not. If "a" and "b" were logged, "expect-log a" uses up
    // both, and "expect-log b" then fails unless "b" is logged again.
    l.logSinceExpect.clear();
    if (!seen)
        throw ScriptFailure{ScriptRunner::kExpectationFailed, "expected the log line '" + expected + "', not written"};
}

// runLine looks here before the added commands, so addCommand cannot replace one of these.
const std::map<std::string, void (*)(Line&), std::less<>> kCommands = {
    {"scene", cmdScene},   {"frames", cmdFrames}, {"seconds", cmdSeconds},   {"call", cmdCall},
    {"click", cmdButton},  {"press", cmdButton},  {"release", cmdButton},    {"select", cmdSelect},
    {"slide", cmdSlide},   {"set", cmdSet},       {"key", cmdKey},           {"axis", cmdAxis},
    {"prefs", cmdPrefs},   {"print", cmdPrint},   {"count", cmdCount},       {"list", cmdList},
    {"teleport", cmdTeleport}, {"expect", cmdExpect}, {"expect-log", cmdExpectLog},
};

}  // namespace

void ScriptRunner::addCommand(std::string name, Command command) {
    extraCommands()[std::move(name)] = std::move(command);
}

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
    // The sink holds this, so it must be removed before the runner goes, and the engine must
    // outlive the runner. Lines gather from construction on, so the first expect-log also sees
    // what was logged before the script began.
    logSink_ = engine_.log().addSink([this](std::string_view line) {
        out_ << "log: " << line << '\n';
        logSinceExpect_.emplace_back(line);
    });
}

// Without this the engine's log would go on calling into a destroyed runner.
ScriptRunner::~ScriptRunner() { engine_.log().removeSink(logSink_); }

int ScriptRunner::runFile(const std::string& path) {
    // A folder opens as a file on Linux and reads as empty: it would pass.
    std::error_code ec;
    // With ec, a missing path gives false here instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        err_ << path << ": is a folder, not a script\n";
        return kBadScript;
    }
    std::ifstream in(path);
    if (!in) {
        err_ << path << ": cannot read the script\n";
        return kBadScript;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runText(text.str(), path);
}

int ScriptRunner::runText(std::string_view text, const std::string& name) {
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines count too, so the number matches the one an editor shows.
        ++lineNumber;
        try {
            runLine(line);
        } catch (const ScriptFailure& failure) {
            // Flushed first, so that earlier output comes before the error when both streams share
            // a terminal.
            out_.flush();
            err_ << name << ":" << lineNumber << ": " << failure.message << '\n';
            return failure.status;
        }
    }
    out_.flush();
    return kPassed;
}

void ScriptRunner::runLine(std::string_view raw) {
    const std::string_view line = trim(raw);
    // '#' marks a comment just at the start of a line; after a command it becomes another word.
    if (line.empty() || line.front() == '#') return;
    const std::vector<Word> words = splitWords(line);
    const std::string& name = words[0].text;
    Line l{engine_, out_, logSinceExpect_, line, words};
    if (auto it = kCommands.find(name); it != kCommands.end()) return it->second(l);
    if (auto it = extraCommands().find(name); it != extraCommands().end()) {
        std::vector<std::string> args;
        // Added commands get the bare text and cannot tell whether a word was quoted.
        for (size_t i = 1; i < words.size(); ++i) args.push_back(words[i].text);
        if (std::string error = it->second(engine_, args, out_); !error.empty()) bad(error);
        return;
    }
    // Reached when no "ads" command has been added; an added one is found above.
    if (name == "ads") bad("ads: the simulated ads provider is not available yet");
    bad("unknown command '" + name + "'");
}

}  // namespace cb
