// No Qt header in this file: GIO's headers use names that Qt defines as keywords.
#include "desktop_sound_settings.h"

#include <dlfcn.h>
#include <gio/gio.h>

namespace velmora::ui {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.sound";
constexpr const char* kThemeKey = "theme-name";
constexpr const char* kSwitchKey = "event-sounds";

}  // namespace

// The GIO functions used, resolved from the library opened at run time; their types are GIO's own.
struct DesktopSoundSettings::Gio {
    void* library = nullptr;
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

    template <typename F>
    bool Resolve(F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(library, name));
        return function != nullptr;
    }

    bool Load() {
        // RTLD_NODELETE: GLib's type system keeps process-wide state that must outlive us.
        library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return library != nullptr &&
               Resolve(sourceGetDefault, "g_settings_schema_source_get_default") &&
               Resolve(lookup, "g_settings_schema_source_lookup") &&
               Resolve(hasKey, "g_settings_schema_has_key") &&
               Resolve(unrefSchema, "g_settings_schema_unref") &&
               Resolve(create, "g_settings_new") && Resolve(getBoolean, "g_settings_get_boolean") &&
               Resolve(getString, "g_settings_get_string") && Resolve(freeText, "g_free") &&
               Resolve(unref, "g_object_unref");
    }
};

DesktopSoundSettings::DesktopSoundSettings() {
    auto* gio = new Gio;
    if (!gio->Load()) {
        if (gio->library != nullptr) dlclose(gio->library);
        delete gio;
        return;
    }
    gio_ = gio;
    GSettingsSchemaSource* source = gio->sourceGetDefault();
    if (source == nullptr) return;
    // g_settings_new aborts the program for a schema that is not installed: look first.
    GSettingsSchema* schema = gio->lookup(source, kSchema, TRUE);
    if (schema == nullptr) return;
    const bool complete = gio->hasKey(schema, kThemeKey) && gio->hasKey(schema, kSwitchKey);
    gio->unrefSchema(schema);
    if (complete) gio->settings = gio->create(kSchema);
}

DesktopSoundSettings::~DesktopSoundSettings() {
    if (gio_ == nullptr) return;
    if (gio_->settings != nullptr) gio_->unref(gio_->settings);
    dlclose(gio_->library);
    delete gio_;
}

std::string DesktopSoundSettings::ThemeName() const {
    if (gio_ == nullptr || gio_->settings == nullptr) return {};
    gchar* value = gio_->getString(gio_->settings, kThemeKey);
    std::string theme = value != nullptr ? value : "";
    gio_->freeText(value);
    return theme;
}

bool DesktopSoundSettings::EventSoundsOn() const {
    return gio_ == nullptr || gio_->settings == nullptr ||
           gio_->getBoolean(gio_->settings, kSwitchKey) != FALSE;
}

}  // namespace velmora::ui
