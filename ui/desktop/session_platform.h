// SPDX-License-Identifier: MIT
#pragma once
// Which Qt platform plugin the program starts on, decided from the session's environment.

#include <optional>
#include <string>

namespace velmora::ui {

// The environment variables the choice reads; an unset variable is empty.
struct SessionEnvironment {
    std::string qtQpaPlatform;   // QT_QPA_PLATFORM
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
};

// The QT_QPA_PLATFORM value to set before the application object exists, or nothing to leave
// Qt's own choice alone. On a Wayland session with an X display (XWayland) the program asks for
// "xcb;wayland": under native Wayland it could neither place its windows nor know their outer
// sizes, and Qt falls back to Wayland when the X display does not answer. A QT_QPA_PLATFORM the
// user set always wins; without an X display, or outside Wayland, Qt chooses.
std::optional<std::string> ChoosePlatform(const SessionEnvironment& env);

// The current process's values of the variables above.
SessionEnvironment CurrentSessionEnvironment();

}  // namespace velmora::ui
