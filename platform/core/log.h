// The debug log. Lines go to every sink: stderr, the log file in the data folder,
// and whatever tests or automation attach. The game's fixed lines are written
// exactly as the game defines them; engine lines carry an area tag ("PREFS: ").
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;
    void write(std::string_view line);
    int addSink(Sink sink);
    void removeSink(int id);

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
};

// A programmer error found while the game runs (a name bound to nothing): it stops
// a debug build at once, and a release build logs the line and carries on.
void programmerError(Log& log, std::string_view line);

// Copies every line to a file (appending, flushed per line so a crash keeps it)
// for as long as it lives.
class LogFile {
public:
    LogFile(Log& log, const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    Log& log_;
    std::ofstream file_;
    int sink_ = 0;
};

// Copies every line to stderr while it lives.
class LogToStderr {
public:
    explicit LogToStderr(Log& log);
    ~LogToStderr();
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;

private:
    Log& log_;
    int sink_ = 0;
};

}  // namespace cb
