// The lines a log writes while a LogLines lives, for tests that check what the
// game reported.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace cb::test {

class LogLines {
public:
    explicit LogLines(Log& log)
        : log_(log), sink_(log.addSink([this](std::string_view line) { lines_.emplace_back(line); })) {}
    ~LogLines() { log_.removeSink(sink_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    long count(std::string_view line) const { return std::count(lines_.begin(), lines_.end(), line); }
    void clear() { lines_.clear(); }

private:
    Log& log_;
    std::vector<std::string> lines_;
    int sink_;
};

}  // namespace cb::test
