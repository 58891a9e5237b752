// SPDX-License-Identifier: MIT
#pragma once
// A shared library opened at run time, for the desktop libraries the sound uses: loading them on
// the sound worker costs the start-up nothing, and a machine without them still runs.

#include <dlfcn.h>

namespace velmora::ui {

class RuntimeLibrary {
  public:
    // Opens soname; IsOpen() tells whether that worked and Error() why not. The library stays
    // mapped after closing (RTLD_NODELETE): the sound server client and GLib's type system keep
    // process-wide state that outlives every user.
    explicit RuntimeLibrary(const char* soname)
        : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)),
          error_(handle_ == nullptr ? dlerror() : nullptr) {}
    ~RuntimeLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    const char* Error() const { return error_ != nullptr ? error_ : ""; }

    // Sets function to the library's symbol name, typed as the caller declares it (the
    // library's own header, through decltype); false when the library or the symbol is missing.
    template <typename F>
    bool Resolve(F& function, const char* name) const {
        function = handle_ != nullptr ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        return function != nullptr;
    }

  private:
    void* handle_;
    const char* error_;
};

}  // namespace velmora::ui
