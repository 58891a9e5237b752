// SPDX-License-Identifier: MIT
// No Qt header in this file: GIO's headers use names that Qt defines as keywords.
#include "ui/desktop/desktop_sound_settings.h"

#include <gio/gio.h>

#include <memory>

#include "ui/desktop/runtime_library.h"

namespace velmora::ui {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.sound";
constexpr const char* kThemeKey = "theme-name";
constexpr const char* kSwitchKey = "event-sounds";

}  // namespace

// The GIO functions used, resolved from the library opened at run time; their types are GIO's own.
struct DesktopSoundSettings::Gio {
    RuntimeLibrary library{"libgio-2.0.so.0"};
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
        const RuntimeLibrary& l = library;
        return l.Resolve(sourceGetDefault, "g_settings_schema_source_get_default") &&
               l.Resolve(lookup, "g_settings_schema_source_lookup") &&
               l.Resolve(hasKey, "g_settings_schema_has_key") &&
               l.Resolve(unrefSchema, "g_settings_schema_unref") &&
               l.Resolve(create, "g_settings_new") &&
               l.Resolve(getBoolean, "g_settings_get_boolean") &&
               l.Resolve(getString, "g_settings_get_string") && l.Resolve(freeText, "g_free") &&
               l.Resolve(unref, "g_object_unref");
    }
};

DesktopSoundSettings::DesktopSoundSettings() {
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
