// The debug log. Lines go to every sink: stderr, the log file in the data folder,
// and whatever tests or automation attach. The game's fixed lines are written
// exactly as the game defines them; engine lines carry an area tag ("PREFS: ").
#pragma once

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
    // The last lines written (tests read them).
    const std::vector<std::string>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<std::string> history_;
    int nextId_ = 1;
};

}  // namespace cb
