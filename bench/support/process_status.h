// SPDX-License-Identifier: MIT
#pragma once
// The process's own figures from /proc/self/status.

#include <fstream>
#include <string>

namespace velmora::bench {

// A /proc/self/status entry in kB (VmRSS, VmHWM); -1 when missing.
inline long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Starts VmHWM again from the current resident size (Linux 4.0 and later); false when refused.
inline bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace velmora::bench
