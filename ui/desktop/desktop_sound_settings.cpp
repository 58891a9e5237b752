// SPDX-License-Identifier: MIT
#include "ui/desktop/desktop_sound_settings.h"

// GIO's headers use names that Qt defines as keywords: they come before any Qt header.
#include <gio/gio.h>

#include <QLibrary>
#include <memory>

#include "ui/desktop/session_bus.h"

namespace velmora::ui {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.sound";
constexpr const char* kThemeKey = "theme-name";
constexpr const char* kSwitchKey = "event-sounds";

// Sets function to the library's symbol name, typed as declared by GIO's header.
template <typename F>
bool Resolve(QLibrary& library, F& function, const char* name) {
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

}  // namespace

// The GIO functions used, resolved from the library opened at run time; their types are GIO's own.
// The library stays loaded after use: GLib's type system cannot be unloaded.
struct DesktopSoundSettings::Gio {
    QLibrary library{QStringLiteral("gio-2.0"), 0};
    decltype(&g_settings_schema_source_get_default) sourceGetDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) lookup = nullptr;
    decltype(&g_settings_schema_has_key) hasKey = nullptr;
    decltype(&g_settings_schema_unref) unrefSchema = nullptr;
    decltype(&g_settings_new) create = nullptr;
    decltype(&g_settings_get_boolean) getBoolean = nullptr;
    decltype(&g_settings_get_string) getString = nullptr;
    decltype(&g_free) freeText = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    GSettings* settings = nullptr;

    ~Gio() {
        if (settings != nullptr) unref(settings);
    }

    bool Load() {
        QLibrary& l = library;
        l.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
        return Resolve(l, sourceGetDefault, "g_settings_schema_source_get_default") &&
               Resolve(l, lookup, "g_settings_schema_source_lookup") &&
               Resolve(l, hasKey, "g_settings_schema_has_key") &&
               Resolve(l, unrefSchema, "g_settings_schema_unref") &&
               Resolve(l, create, "g_settings_new") &&
               Resolve(l, getBoolean, "g_settings_get_boolean") &&
               Resolve(l, getString, "g_settings_get_string") && Resolve(l, freeText, "g_free") &&
               Resolve(l, unref, "g_object_unref");
    }
};

DesktopSoundSettings::DesktopSoundSettings() {
    // The desktop's settings live behind its session bus (dconf): without one, reading them
    // would start a bus daemon that outlives the program, for settings no desktop set.
    if (!HasSessionBus()) return;
    auto gio = std::make_unique<Gio>();
    if (!gio->Load()) return;
    GSettingsSchemaSource* source = gio->sourceGetDefault();
    if (source == nullptr) return;
    // g_settings_new aborts the program for a schema that is not installed: look first.
    GSettingsSchema* schema = gio->lookup(source, kSchema, TRUE);
    if (schema == nullptr) return;
    const bool complete = gio->hasKey(schema, kThemeKey) && gio->hasKey(schema, kSwitchKey);
    gio->unrefSchema(schema);
    if (!complete) return;
    gio->settings = gio->create(kSchema);
    if (gio->settings != nullptr) gio_ = std::move(gio);
}

DesktopSoundSettings::~DesktopSoundSettings() = default;

std::string DesktopSoundSettings::ThemeName() const {
    if (gio_ == nullptr) return {};
    gchar* value = gio_->getString(gio_->settings, kThemeKey);
    std::string theme = value != nullptr ? value : "";
    gio_->freeText(value);
    return theme;
}

bool DesktopSoundSettings::EventSoundsOn() const {
    return gio_ == nullptr || gio_->getBoolean(gio_->settings, kSwitchKey) != FALSE;
}

}  // namespace velmora::ui
