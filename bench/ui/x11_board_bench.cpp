// SPDX-License-Identifier: MIT
// The board's cost on a real X server against plain Qt programs, as a table: a private Xvfb,
// the server and the programs each on a core of their own, the two programs of a figure run in
// turns. With 100 dice at x4 and Space held, against 100 QLabels showing the same pictures under
// the same 50 ms timer: the program's processor time per tick, the server's, both together, the
// request bytes the server read per tick and the resident memory; the processor time per tick
// with 1 die against 1 QLabel; and from exec to the first mapped window against a bare window.
// Run by hand: bench_x11_board [--pairs N] [--ms MS] [--cpus SERVER,PROGRAM].

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Milliseconds since an arbitrary starting point that setting the wall clock does not move, so
// only differences mean something. 2 s and 500000000 ns give 2500.
double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The vector is taken by value because sorting must leave the caller's list in run order; main
// still pairs startRuns by index. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. An
// empty list gives -1, which Print does not accept as a met target.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts processes on one core, with the display and the server's pid in their environment.
class Launcher {
  public:
    // QProcessEnvironment has no move constructor in Qt 6.4.
    Launcher(int cpu, const QProcessEnvironment& environment) : cpu_(cpu), env_(environment) {}

    void Start(QProcess& process, const QString& program, const QStringList& arguments) const {
        // A local copy lets the stored modifier outlive this Launcher; main starts Xvfb from a
        // temporary one.
        const int cpu = cpu_;
        // The modifier runs in the child between fork and exec, so the affinity is in place before
        // the program's first instruction and its threads inherit it. It has to be set before
        // start().
        process.setChildProcessModifier([cpu] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof(set), &set);
        });
        process.setProcessEnvironment(env_);
        process.start(program, arguments);
    }

  private:
    int cpu_;
    QProcessEnvironment env_;
};

// One run's line "cpu ticks rss_kb xcpu xbytes" of a tick program; empty when it failed.
std::vector<double> RunTicks(const Launcher& launcher, const QString& program,
                             const QStringList& arguments) {
    QProcess child;
    launcher.Start(child, program, arguments);
    // waitForFinished also returns false when the program could not be started. The limit is a
    // fixed 60 s and does not grow with --ms, so a longer run counts as failed.
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     child.readAllStandardError().constData());
        return {};
    }
    std::vector<double> fields;
    // Fields are split at single spaces and read by position, so a doubled space would shift
    // everything behind it. Text that is not a number becomes 0 rather than an error.
    for (const QString& field :
         QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '))) {
        fields.push_back(field.toDouble());
    }
    // Callers index up to [5], the pixels painted per tick, so a shorter line is treated like a
    // failed run.
    if (fields.size() < 6) return {};
    return fields;
}

// Watches the X server for the first top-level window that is mapped.
class MapWatch {
  public:
    explicit MapWatch(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        // xcb_connect reports failure through an error state rather than a null pointer. On such a
        // connection there is no setup to read the root window from, so the constructor stops here
        // and Ok() tells the caller.
        if (xcb_connection_has_error(connection_) != 0) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Substructure events on the root concern its direct children only, so windows nested
        // inside a top-level window do not show up here.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // xcb buffers requests and polling for events does not send them. Without the flush the
        // server might not know of the event mask when the first program maps its window.
        xcb_flush(connection_);
    }
    ~MapWatch() {
        // A connection in the error state still has to be released this way.
        if (connection_ != nullptr) xcb_disconnect(connection_);
    }
    bool Ok() const { return xcb_connection_has_error(connection_) == 0; }

    bool HasExtension(const char* name) const {
        const auto cookie =
            xcb_query_extension(connection_, static_cast<uint16_t>(std::strlen(name)), name);
        // The reply is malloc'ed and belongs to the caller, hence the free deleter. A null reply,
        // as after a lost connection, makes the result false.
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(connection_, cookie, nullptr), &std::free);
        return reply && reply->present != 0;
    }

    // Throws away events already queued. main calls it before each start so that a map left over
    // from the previous program is not taken for the next one's.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    // The time of the first map of a child of the root, -1 after timeoutMs.
    double WaitForMap(double timeoutMs) {
        // Polls instead of blocking so that the timeout holds even when no event arrives. The 100
        // us sleep is also roughly the resolution of the measured time, small against a program
        // start in milliseconds.
        const double until = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < until) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (event == nullptr) {
                if (xcb_connection_has_error(connection_) != 0) return -1;
                QThread::usleep(100);
                continue;
            }
            // Taken before the event is examined and freed, so that this work does not add to the
            // measured time.
            const double now = MonotonicMs();
            // The top bit of the type marks events sent by another client, so it is masked off:
            // 0x93 & 0x7f is 0x13, that is 19, MapNotify.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) return now;
        }
        return -1;
    }

  private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// Stands between the clients and the X server on a display of its own and counts the bytes the
// clients send, with the descriptors they pass (the shared memory segments) handed on. The
// count lies in a small shared file that the measured programs read (see x_server_meter.h).
class CountingProxy {
  public:
    // Each setup step returns early on failure and the thread starts last, so a running thread
    // proves that the counter, the listener and the pipe all exist. Ok() relies on this.
    CountingProxy(int serverNumber, int ownNumber) : serverNumber_(serverNumber) {
        path_ = "/tmp/.X11-unix/X" + std::to_string(ownNumber);
        counterPath_ = "/dev/shm/velmora-bench-x-bytes-" + std::to_string(getpid());
        const int counter = open(counterPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        // Growing the truncated file fills it with zero bytes, so the count starts at 0 without a
        // store.
        if (counter < 0 || ftruncate(counter, sizeof(std::uint64_t)) != 0) return;
        void* mapped =
            mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, counter, 0);
        // The mapping stays valid after its descriptor is closed.
        close(counter);
        if (mapped == MAP_FAILED) return;
        bytes_ = static_cast<std::atomic<std::uint64_t>*>(mapped);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path_.c_str());
        // bind fails when the path already exists, even if no process listens on it any more.
        unlink(path_.c_str());
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 16) != 0) {
            close(listener_);
            listener_ = -1;
            return;
        }
        if (pipe2(wake_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] { Loop(); });
    }
    // The byte in the pipe wakes Loop from a poll that has no timeout. The join comes before the
    // listener is closed because Loop polls and accepts on it until it ends.
    ~CountingProxy() {
        if (thread_.joinable()) {
            const char stop = 0;
            if (write(wake_[1], &stop, 1) != 1) std::perror("proxy stop");
            thread_.join();
        }
        if (listener_ >= 0) close(listener_);
        unlink(path_.c_str());
        unlink(counterPath_.c_str());
    }
    bool Ok() const { return thread_.joinable(); }
    const std::string& CounterPath() const { return counterPath_; }

  private:
    // Moves one message with its descriptors; false when the sender has gone.
    bool Forward(int from, int to, bool count) {
        // The socket is a byte stream, so a longer request simply arrives over several calls.
        // Nothing here depends on where one X request ends and the next begins.
        char data[65536];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        iovec io{data, sizeof(data)};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        // Received descriptors are marked close-on-exec, since this process starts other programs
        // while the proxy runs and they would otherwise inherit them.
        const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
        // 0 means the peer has closed its end and a negative value is an error; Loop drops the
        // pair in both cases.
        if (got <= 0) return false;
        // Counted before the bytes are passed on, so whatever the server has received is already
        // in the total. Only the client's direction is counted, and the total is never reset, so
        // it spans all clients since the proxy started.
        if (count) bytes_->fetch_add(static_cast<std::uint64_t>(got));
        std::vector<int> passed;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
            // cmsg_len includes the header, so CMSG_LEN(0) is taken off first. With a 16 byte
            // header and two descriptors it is 24, and (24 - 16) / 4 gives 2.
            const auto n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
            passed.insert(passed.end(), fds, fds + n);
        }
        ssize_t sent = 0;
        bool first = true;
        // sendmsg may accept only part of the data, so the rest is sent from where it stopped. The
        // descriptors go with the first part only; repeating them would hand the receiver
        // duplicates.
        while (sent < got) {
            iovec out{data + sent, static_cast<std::size_t>(got - sent)};
            msghdr reply{};
            reply.msg_iov = &out;
            reply.msg_iovlen = 1;
            alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * 16)];
            if (first && !passed.empty()) {
                reply.msg_control = outControl;
                reply.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
                cmsghdr* c = CMSG_FIRSTHDR(&reply);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
                std::memcpy(CMSG_DATA(c), passed.data(), sizeof(int) * passed.size());
            }
            // Without MSG_NOSIGNAL a peer that has closed its socket would end the whole benchmark
            // with SIGPIPE instead of an error return.
            const ssize_t n = sendmsg(to, &reply, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
            first = false;
        }
        // Sending gives the receiver its own references. These copies must be closed, or each
        // shared memory segment would leave a descriptor open here.
        for (const int fd : passed) close(fd);
        return sent == got;
    }

    // One thread serves all connections. Every client gets its own connection to the server, so
    // replies and events need no sorting.
    void Loop() {
        struct Pair {
            int client;
            int server;
        };
        std::vector<Pair> pairs;
        for (;;) {
            // Rebuilt on every round because the pairs change. Slot 0 is the stop pipe and slot 1
            // the listener; pair i has its client at 2 + 2i and its server at 3 + 2i, so pair 1
            // sits at 4 and 5.
            std::vector<pollfd> polled{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const Pair& p : pairs) {
                polled.push_back({p.client, POLLIN, 0});
                polled.push_back({p.server, POLLIN, 0});
            }
            if (poll(polled.data(), polled.size(), -1) < 0) continue;
            // Checked before the rest so that a stop takes effect even while clients keep sending.
            if (polled[0].revents != 0) break;
            if ((polled[1].revents & POLLIN) != 0) {
                const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof(address.sun_path), "/tmp/.X11-unix/X%d",
                              serverNumber_);
                if (client >= 0 && server >= 0 &&
                    connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                    pairs.push_back({client, server});
                } else {
                    if (client >= 0) close(client);
                    if (server >= 0) close(server);
                }
                // The new pair has no slots in polled yet, so the loop below would read past its
                // end. Polling again loses nothing, as data that is waiting is reported once more.
                continue;
            }
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                // Any event counts, not just POLLIN: a hang-up also leads into Forward, where
                // recvmsg finds the end of the stream and the pair is closed.
                const short fromClient = polled[2 + 2 * i].revents;
                const short fromServer = polled[3 + 2 * i].revents;
                bool alive = true;
                if (fromClient != 0) alive = Forward(pairs[i].client, pairs[i].server, true);
                if (alive && fromServer != 0)
                    alive = Forward(pairs[i].server, pairs[i].client, false);
                if (!alive) {
                    close(pairs[i].client);
                    close(pairs[i].server);
                    // Only a mark. Erasing inside the loop would shift the later pairs away from
                    // their slots in polled, so that is left until the loop is done.
                    pairs[i].client = -1;
                }
            }
            std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
        }
        for (const Pair& p : pairs) {
            close(p.client);
            close(p.server);
        }
    }

    int serverNumber_;
    std::string path_;
    std::string counterPath_;
    // Points into the shared file, so an increment is visible to other processes that map it.
    std::atomic<std::uint64_t>* bytes_ = nullptr;
    int listener_ = -1;
    // Read end first, write end second: Loop polls [0], the destructor writes to [1].
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

// One line of the table. The values stay -1 until main fills in the medians, and target is the
// highest ratio that still counts as met.
struct Row {
    const char* figure;
    double program = -1;
    double yardstick = -1;
    std::vector<double> ratios;
    double target = 0;
    const char* unit;
};

void Print(const Row& row, const char* yardstickName) {
    // The median of the per-pair ratios, not the quotient of the two printed medians. Pairs of
    // 1/2, 4/4 and 3/12 give ratios 0.5, 1 and 0.25 with median 0.5, while the columns show 3 and
    // 4, whose quotient is 0.75.
    const double ratio = Median(row.ratios);
    std::printf("| %s | %.3f %s | %.3f %s (%s) | %.2f x | <= %.2f x | %s |\n", row.figure,
                row.program, row.unit, row.yardstick, row.unit, yardstickName, ratio, row.target,
                ratio >= 0 && ratio <= row.target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int pairs = 5;
    int runMs = 3000;
    std::vector<int> allowed;
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Asks which cores this process may use, so that a restricted CPU set is respected when
        // the defaults are picked.
        sched_getaffinity(0, sizeof(set), &set);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) allowed.push_back(cpu);
        }
    }
    // The last two allowed cores are the defaults: with 0 to 3 allowed the server gets 2 and the
    // programs 3. With a single core both share it.
    int serverCpu = allowed.size() >= 2 ? allowed[allowed.size() - 2] : allowed.front();
    int programCpu = allowed.back();
    const QStringList arguments = QCoreApplication::arguments();
    // A flag needs a value behind it, so one at the very end is ignored. Values that are not
    // numbers read as 0 and are raised to the minimum, 1 pair or 500 ms.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--pairs"))
            pairs = std::max(1, arguments[i + 1].toInt());
        if (arguments[i] == QStringLiteral("--ms")) runMs = std::max(500, arguments[i + 1].toInt());
        if (arguments[i] == QStringLiteral("--cpus")) {
            const QStringList cpus = arguments[i + 1].split(QLatin1Char(','));
            serverCpu = cpus.value(0).toInt();
            // A single number puts both on that core: "--cpus 3" gives 3 and 3.
            programCpu = cpus.value(1, cpus.value(0)).toInt();
        }
    }

    // A display number nobody holds.
    int number = 90;
    const auto taken = [](int n) {
        return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
               QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
    };
    while (taken(number) || taken(number + 1)) number += 2;
    const std::string display = ":" + std::to_string(number);
    QProcess server;
    // -noreset keeps the server from resetting itself when its last client leaves.
    Launcher(serverCpu, QProcessEnvironment::systemEnvironment())
        .Start(server, QStringLiteral("Xvfb"),
               {QString::fromStdString(display), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1600x1400x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-noreset")});
    if (!server.waitForStarted(5000)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::unique_ptr<MapWatch> watch;
    // A started process does not yet accept connections, so this retries for about 5 s. Each try
    // needs a new MapWatch because a failed xcb connection never recovers. It connects to Xvfb
    // directly, which keeps its own requests out of the byte count.
    for (int i = 0; i < 100 && !(watch && watch->Ok()); ++i) {
        QThread::msleep(50);
        watch = std::make_unique<MapWatch>(display);
    }
    if (!watch->Ok()) {
        std::fprintf(stderr, "no connection to Xvfb on %s\n", display.c_str());
        return 1;
    }
    // The programs reach the server through the proxy, which runs on a core of its own.
    const CountingProxy proxy(number, number + 1);
    if (!proxy.Ok()) {
        std::fprintf(stderr, "the counting proxy did not start\n");
        return 1;
    }
    // The inherited environment may name the user's own display. DISPLAY is pointed at the proxy
    // instead, and Qt is forced to xcb so that the programs cannot pick another platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number + 1));
    environment.insert(QStringLiteral("VELMORA_BENCH_X_BYTES"),
                       QString::fromStdString(proxy.CounterPath()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VELMORA_BENCH_X_PID"), QString::number(server.processId()));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Launcher launcher(programCpu, environment);
    std::printf(
        "Xvfb %s on cpu %d, the programs on cpu %d through a counting proxy on :%d; MIT-SHM %s; "
        "%d pairs of %d ms runs, in turns\n",
        display.c_str(), serverCpu, programCpu, number + 1,
        watch->HasExtension("MIT-SHM") ? "offered by the server" : "NOT offered", pairs, runMs);

    const QString icons = QStringLiteral(VELMORA_PROGRAM_DIR "/icons");
    const QString side = QStringLiteral("128");
    Row cpu{"Velmora's CPU per tick", -1, -1, {}, 0.25, "ms"};
    Row xcpu{"X server's CPU per tick", -1, -1, {}, 0.40, "ms"};
    Row both{"Both together", -1, -1, {}, 0.30, "ms"};
    Row bytes{"X requests per tick", -1, -1, {}, 1.0, "KB"};
    Row rss{"RSS, 100 x 4", -1, -1, {}, 1.05, "MB"};
    Row one{"CPU per tick with 1 die", -1, -1, {}, 0.80, "ms"};
    Row start{"Exec to the first mapped window", -1, -1, {}, 1.05, "ms"};
    // The first index is 0 for the board and 1 for the labels. The second follows the order of
    // rows further down: program CPU, server CPU, both, KB of requests, MB of memory. Changing one
    // order means changing the other.
    std::vector<double> runs[2][5];
    std::vector<double> oneRuns[2];
    std::vector<double> textRss;
    std::vector<double> oneServerRuns[2];
    std::vector<double> pixelRuns[2];
    long ticks[2] = {0, 0};
    for (int i = 0; i < pairs; ++i) {
        // The programs of one round run right after each other, so slow drift of the machine hits
        // both sides of a ratio alike.
        const std::vector<double> board = RunTicks(
            launcher, QStringLiteral(VELMORA_BOARD_PROBE),
            {QStringLiteral(VELMORA_PROGRAM_DIR), QStringLiteral("100"), QString::number(runMs)});
        const std::vector<double> labels =
            RunTicks(launcher, QStringLiteral(VELMORA_PLAIN_LABELS),
                     {icons, side, QString::number(runMs), QStringLiteral("100")});
        // The variant with texts supplies only the memory figure printed below the table and
        // enters no ratio.
        const std::vector<double> labelsText = RunTicks(
            launcher, QStringLiteral(VELMORA_PLAIN_LABELS),
            {icons, side, QString::number(runMs), QStringLiteral("100"), QStringLiteral("text")});
        // One failed run ends the benchmark, since a ratio needs both sides. Returning runs the
        // destructors, which stop the proxy, remove its files and kill Xvfb.
        if (board.empty() || labels.empty() || labelsText.empty()) return 1;
        textRss.push_back(labelsText[2] / 1024.0);
        const double boardBoth = board[0] + board[3];
        const double labelsBoth = labels[0] + labels[3];
        // The ratios use the raw fields, as the units cancel out. Only the columns are converted
        // below: 51200 KB of memory become 50 MB.
        cpu.ratios.push_back(board[0] / labels[0]);
        xcpu.ratios.push_back(board[3] / labels[3]);
        both.ratios.push_back(boardBoth / labelsBoth);
        bytes.ratios.push_back(board[4] / labels[4]);
        rss.ratios.push_back(board[2] / labels[2]);
        for (int side2 = 0; side2 < 2; ++side2) {
            const std::vector<double>& r = side2 == 0 ? board : labels;
            runs[side2][0].push_back(r[0]);
            runs[side2][1].push_back(r[3]);
            runs[side2][2].push_back(r[0] + r[3]);
            runs[side2][3].push_back(r[4] / 1024.0);
            runs[side2][4].push_back(r[2] / 1024.0);
            pixelRuns[side2].push_back(r[5] / 1e3);
            ticks[side2] += static_cast<long>(r[1]);
        }
        const std::vector<double> boardOne = RunTicks(
            launcher, QStringLiteral(VELMORA_BOARD_PROBE),
            {QStringLiteral(VELMORA_PROGRAM_DIR), QStringLiteral("1"), QString::number(runMs)});
        const std::vector<double> labelOne =
            RunTicks(launcher, QStringLiteral(VELMORA_PLAIN_LABELS),
                     {icons, side, QString::number(runMs), QStringLiteral("1")});
        if (boardOne.empty() || labelOne.empty()) return 1;
        one.ratios.push_back(boardOne[0] / labelOne[0]);
        oneRuns[0].push_back(boardOne[0]);
        oneRuns[1].push_back(labelOne[0]);
        oneServerRuns[0].push_back(boardOne[3]);
        oneServerRuns[1].push_back(labelOne[3]);
    }
    Row* rows[] = {&cpu, &xcpu, &both, &bytes, &rss};
    for (int f = 0; f < 5; ++f) {
        rows[f]->program = Median(runs[0][f]);
        rows[f]->yardstick = Median(runs[1][f]);
    }
    one.program = Median(oneRuns[0]);
    one.yardstick = Median(oneRuns[1]);

    // From the exec of each program to the server's map of its first window; the third, a bare
    // window with a menu bar and a button in the Japanese font, shows what the texts cost.
    std::vector<double> startRuns[3];
    // Starts are repeated twice as often as the tick runs, 10 rounds with the default of 5 pairs.
    for (int i = 0; i < pairs * 2; ++i) {
        for (int which = 0; which < 3; ++which) {
            watch->Drain();
            QProcess child;
            // Taken before the process is created, so the figure also holds the fork and the
            // setting of the affinity, for all three programs alike.
            const double begin = MonotonicMs();
            launcher.Start(
                child,
                which == 0 ? QStringLiteral(VELMORA_PROGRAM) : QStringLiteral(VELMORA_BARE_WINDOW),
                which == 2 ? QStringList{QStringLiteral("--text")} : QStringList{});
            const double mapped = watch->WaitForMap(10000);
            // The window is all that is needed, so the program is killed outright. Waiting for its
            // end keeps it from competing with the next one for the core, and doing both before
            // the check leaves no child behind on failure.
            child.kill();
            child.waitForFinished(5000);
            if (mapped < 0) {
                std::fprintf(stderr, "no window was mapped\n");
                return 1;
            }
            startRuns[which].push_back(mapped - begin);
        }
        // Entry i of both lists comes from the same round, so each ratio compares neighbouring
        // starts.
        start.ratios.push_back(startRuns[0][static_cast<std::size_t>(i)] /
                               startRuns[1][static_cast<std::size_t>(i)]);
    }
    start.program = Median(startRuns[0]);
    start.yardstick = Median(startRuns[1]);

    std::printf(
        "%ld and %ld ticks at 100 dice; medians of the runs, the ratio the median of the "
        "pairs' ratios\n",
        ticks[0], ticks[1]);
    std::printf("| Figure | Velmora | Yardstick | Ratio | Target | |\n|---|---|---|---|---|---|\n");
    for (const Row* row : rows) Print(*row, "100 QLabels");
    Print(one, "1 QLabel");
    Print(start, "bare window");
    // Where the floors lie: what the server spends on a tick that changes one die's pixels, and
    // how many pixels a tick paints.
    std::printf("X server's CPU per tick with 1 die: %.3f ms, 1 QLabel %.3f ms\n",
                Median(oneServerRuns[0]), Median(oneServerRuns[1]));
    std::printf(
        "exec to the first mapped window, a bare window with a menu bar and a button in the "
        "Japanese font: %.3f ms\n",
        Median(startRuns[2]));
    std::printf("RSS of 100 QLabels with a menu bar and a button in the Japanese font: %.3f MB\n",
                Median(textRss));
    std::printf("pixels painted per tick, 100 x 4: %.0f thousand, 100 QLabels %.0f thousand\n",
                Median(pixelRuns[0]), Median(pixelRuns[1]));
    // Asks Xvfb to end in an orderly way, which lets it remove its lock file and socket. If it is
    // still running after 5 s, the QProcess destructor kills it.
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
