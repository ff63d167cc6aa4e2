// Resident memory of this process from /proc/self/status, for benchmarks that
// report memory beside time.
#pragma once

#include <fstream>
#include <string>

namespace cb {

// A "VmRSS"-style field of /proc/self/status in megabytes (0 when absent).
inline double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Starts a new peak ("VmHWM") from the current resident size.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace cb
