// SPDX-License-Identifier: MIT
#include "ui/desktop/session_platform.h"

#include <cstdlib>

namespace velmora::ui {

std::optional<std::string> ChoosePlatform(const SessionEnvironment& env) {
    if (!env.qtQpaPlatform.empty()) return std::nullopt;
    const bool wayland = env.sessionType == "wayland" || !env.waylandDisplay.empty();
    if (!wayland || env.display.empty()) return std::nullopt;
    return std::string("xcb;wayland");
}

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

SessionEnvironment CurrentSessionEnvironment() {
    return {Variable("QT_QPA_PLATFORM"), Variable("XDG_SESSION_TYPE"), Variable("WAYLAND_DISPLAY"),
            Variable("DISPLAY")};
}

}  // namespace velmora::ui
