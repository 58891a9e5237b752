// SPDX-License-Identifier: MIT
#pragma once
// The desktop's sound settings as GNOME keeps them (org.gnome.desktop.sound): the sound theme and
// the switch for event sounds. libcanberra reads neither itself; GTK programs hand them over from
// GTK's settings, this program reads them through GIO.

#include <memory>
#include <string>

namespace velmora::ui {

class DesktopSoundSettings {
  public:
    // Opens GIO at run time (it costs the start-up nothing, and a machine without it or without
    // the schema simply has no such settings). Without a session bus there are no such settings.
    DesktopSoundSettings();
    ~DesktopSoundSettings();
    DesktopSoundSettings(const DesktopSoundSettings&) = delete;
    DesktopSoundSettings& operator=(const DesktopSoundSettings&) = delete;

    // The user's sound theme; empty where the desktop has no such setting.
    std::string ThemeName() const;
    // False when the user switched event sounds off; true where there is no such setting.
    bool EventSoundsOn() const;

  private:
    struct Gio;
    std::unique_ptr<Gio> gio_;  // null where the desktop has no such settings
};

}  // namespace velmora::ui
