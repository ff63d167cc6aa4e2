/*
 * Fans each log line out to the registered sinks in the order they were added; the two writer
 * classes register a sink when built and remove it when destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace cb {

void Log::write(std::string_view line) {
    for (auto& [id, sink] : sinks_) sink(line);
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::removeSink(int id) {
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](auto& s) { return s.first == id; }), sinks_.end());
}

void programmerError(Log& log, std::string_view line) {
    log.write(line);
    assert(!"programmer error: see the last log line");
}

LogFile::LogFile(Log& log, const std::string& path) : log_(log), file_(path, std::ios::app) {
    // Ids start at 1, so a sink_ left at 0 marks a file that did not open and has no sink to
    // remove.
    if (file_)
        sink_ = log_.addSink([this](std::string_view line) { file_ << line << std::endl; });
}

LogFile::~LogFile() {
    if (sink_) log_.removeSink(sink_);
}

LogToStderr::LogToStderr(Log& log) : log_(log) {
    sink_ = log_.addSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
}

LogToStderr::~LogToStderr() { log_.removeSink(sink_); }

}  // namespace cb
