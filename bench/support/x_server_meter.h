// SPDX-License-Identifier: MIT
#pragma once
// What the X server costs: the processor time it has used, from /proc, and the request bytes its
// clients have sent, as the benchmark's proxy counts them; with one client connected, that
// client's requests.

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::bench {

struct ProcessMeter {
    double cpuMs = -1;         // user and system time
    long long readBytes = -1;  // the request bytes sent to it
};

// The figures of process pid now; a field it could not read stays -1.
inline ProcessMeter MeterOf(pid_t pid) {
    ProcessMeter meter;
    const std::string dir = "/proc/" + std::to_string(pid);
    // The scheduler's own count in ns, summed over the threads: the clock ticks of /proc/pid/stat
    // are 10 ms, about what a few dozen ticks cost the server.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(dir + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (!(schedstat >> ns)) continue;
        meter.cpuMs = std::max(meter.cpuMs, 0.0) + static_cast<double>(ns) / 1e6;
    }
    // The server reads its clients with recvmsg, which the kernel's I/O counts leave out: the
    // benchmark's proxy counts the bytes on their way and keeps the sum in this file.
    if (const char* counter = std::getenv("VELMORA_BENCH_X_BYTES")) {
        std::ifstream file(counter, std::ios::binary);
        std::uint64_t bytes = 0;
        if (file.read(reinterpret_cast<char*>(&bytes), sizeof(bytes))) {
            meter.readBytes = static_cast<long long>(bytes);
        }
    }
    return meter;
}

// The X server that the benchmark started names itself to its clients through this variable.
inline pid_t XServerPid() {
    const char* pid = std::getenv("VELMORA_BENCH_X_PID");
    return pid != nullptr ? static_cast<pid_t>(std::atol(pid)) : 0;
}

// This process's own processor time in ms, to the nanosecond.
inline double OwnCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Adds up the area of the paint events of the widgets it watches.
class PaintedArea : public QObject {
  public:
    double pixels = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                pixels += static_cast<double>(r.width()) * r.height();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// One measured stretch of ticks: this process's processor time and, when the X server is
// known, the server's time and the bytes it read, all per tick; printed on one line as
// "cpu ticks rss_kb xcpu xbytes pixels" for the program that compares.
class TickMeter {
  public:
    void Begin() {
        ownMs_ = OwnCpuMs();
        if (const pid_t x = XServerPid(); x > 0) server_ = MeterOf(x);
    }
    // paintedPixels: the area of the paint events in the stretch, in logical pixels.
    void End(long ticks, long rssKb, double paintedPixels) {
        const double own = OwnCpuMs() - ownMs_;
        double serverMs = -1;
        double serverBytes = -1;
        if (const pid_t x = XServerPid(); x > 0 && server_.cpuMs >= 0) {
            const ProcessMeter now = MeterOf(x);
            serverMs = (now.cpuMs - server_.cpuMs) / static_cast<double>(ticks);
            serverBytes =
                static_cast<double>(now.readBytes - server_.readBytes) / static_cast<double>(ticks);
        }
        line_ = std::to_string(own / static_cast<double>(ticks)) + " " + std::to_string(ticks) +
                " " + std::to_string(rssKb) + " " + std::to_string(serverMs) + " " +
                std::to_string(serverBytes) + " " +
                std::to_string(paintedPixels / static_cast<double>(ticks));
    }
    const std::string& Line() const { return line_; }

  private:
    double ownMs_ = 0;
    ProcessMeter server_;
    std::string line_;
};

}  // namespace velmora::bench
