// SPDX-License-Identifier: MIT
#include "ui/desktop/session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora::ui {

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// A transport no D-Bus library knows: connecting fails at once and autolaunches nothing.
constexpr std::string_view kNoBus = "disabled:";

// path as a D-Bus address value: bytes beyond the few it allows are written %XX.
std::string AddressValue(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string value;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z') || std::strchr("-_/.\\*", c) != nullptr) {
            value += c;
        } else {
            value += '%';
            value += kHex[byte >> 4];
            value += kHex[byte & 0xF];
        }
    }
    return value;
}

}  // namespace

bool LocalSocketAnswers(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return answers;
}

bool HasSessionBus() {
    const char* address = std::getenv(kAddressVariable);
    return address != nullptr && *address != '\0' && address != kNoBus;
}

void KeepOffAnAbsentSessionBus() {
    const char* address = std::getenv(kAddressVariable);
    if (address != nullptr && *address != '\0') return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string userBus =
        runtime != nullptr && *runtime != '\0' ? std::string(runtime) + "/bus" : std::string();
    const std::string value = !userBus.empty() && LocalSocketAnswers(userBus)
                                  ? "unix:path=" + AddressValue(userBus)
                                  : std::string(kNoBus);
    setenv(kAddressVariable, value.c_str(), 1);
}

}  // namespace velmora::ui
