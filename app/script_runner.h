// Automation scripts: drive the real game headless, one command per line, and
// check what it shows (docs/automation.md lists every command).
//
// The runner works on the same Engine, scenes and preferences store as the game.
// It echoes every debug log line to its output as "log: <text>", in order with
// what `print` writes. Exit status of a run: 0 when every line ran and every
// expectation held, 1 when an `expect` or `expect-log` failed, 2 for a bad script
// line (both reported as "FILE:LINE: <what is wrong>" on the error stream).
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class Engine;

class ScriptRunner {
public:
    static constexpr int kPassed = 0;
    static constexpr int kExpectationFailed = 1;
    static constexpr int kBadScript = 2;

    // A command added by another part of the game (the settings set-up adds "ads"
    // for the simulated adverts provider).
    // It gets the words after the command name; a non-empty result is the error
    // that stops the run.
    using Command = std::function<std::string(Engine&, std::span<const std::string> args, std::ostream& out)>;
    static void addCommand(std::string name, Command command);

    ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    int runFile(const std::string& path);
    // `name` stands for the file in error messages.
    int runText(std::string_view text, const std::string& name);

private:
    void runLine(std::string_view line);

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    int logSink_ = 0;
    std::vector<std::string> logSinceExpect_;
};

}  // namespace cb
