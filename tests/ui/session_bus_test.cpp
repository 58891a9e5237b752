// SPDX-License-Identifier: MIT
// The session bus address the program leaves to the desktop libraries, from the environment.

#include "ui/desktop/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <optional>
#include <string>

namespace velmora::ui {
namespace {

// Sets or unsets a variable for the length of a test.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedVariable() { qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
};

// A listening socket at path, as a bus daemon has one.
class Listener {
  public:
    explicit Listener(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        listening_ = fd_ >= 0 &&
                     bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~Listener() {
        if (fd_ >= 0) close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Listening() const { return listening_; }

  private:
    int fd_;
    bool listening_ = false;
};

TEST(SessionBusTest, ANamedBusIsKeptTheUsersOwnIsNamedAndOtherwiseNoneIsReached) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A runtime folder whose name needs escaping in a bus address, with a bus listening in it.
    const QString runtime = dir.filePath(QStringLiteral("run 1,ü"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QByteArray runtimeBytes = QFile::encodeName(runtime);
    const QByteArray escapedRuntime = QFile::encodeName(dir.path()) + "/run%201%2C%C3%BC";
    const QString idle = dir.filePath(QStringLiteral("idle"));  // a folder with no bus
    ASSERT_TRUE(QDir().mkpath(idle));
    const Listener bus(runtimeBytes.toStdString() + "/bus");
    ASSERT_TRUE(bus.Listening());

    struct Case {
        const char* name;
        std::optional<QByteArray> address;
        std::optional<QByteArray> runtimeDir;
        QByteArray expected;
        bool hasBus;
    };
    const Case cases[] = {
        {"a named bus", QByteArray("unix:path=/somewhere"), runtimeBytes, "unix:path=/somewhere",
         true},
        {"none named, the user's bus listens", std::nullopt, runtimeBytes,
         "unix:path=" + escapedRuntime + "/bus", true},
        {"an empty name, the user's bus listens", QByteArray(), runtimeBytes,
         "unix:path=" + escapedRuntime + "/bus", true},
        {"none named, no bus in the runtime folder", std::nullopt, QFile::encodeName(idle),
         "disabled:", false},
        {"none named, no runtime folder", std::nullopt, std::nullopt, "disabled:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const ScopedVariable runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        KeepOffAnAbsentSessionBus();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.expected);
        EXPECT_EQ(HasSessionBus(), c.hasBus);
    }
}

}  // namespace
}  // namespace velmora::ui
