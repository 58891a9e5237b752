// SPDX-License-Identifier: MIT
#pragma once
// Whether the desktop has a session bus, and keeping the desktop libraries off one it lacks.

#include <string>

namespace velmora::ui {

// True when a local stream socket at path accepts a connection: whether a desktop service
// (a bus, a sound server) listens there, asked without its client library.
bool LocalSocketAnswers(const std::string& path);

// True when the session names its bus: DBUS_SESSION_BUS_ADDRESS, as set by the session or by
// KeepOffAnAbsentSessionBus.
bool HasSessionBus();

// Without DBUS_SESSION_BUS_ADDRESS, the D-Bus clients in the process (Qt's accessibility bridge
// and menu bar, libdbus, GIO) would "autolaunch" a bus daemon that outlives the program. This
// names the per-user bus in $XDG_RUNTIME_DIR/bus where one listens (the address those libraries
// would find themselves), and otherwise an address that fails at once, so that nothing is
// launched. Call before the application object exists; a named bus is left alone.
void KeepOffAnAbsentSessionBus();

}  // namespace velmora::ui
