#pragma once

// The toolkit's C functions that the wx-linked platform calls directly. The program runs inside
// GTK but is built without its headers, so each function is found by name at run time and called
// through a pointer of its documented signature.

#include <dlfcn.h>

// The toolkit function of that name, or null when the running toolkit has none.
template <typename Fn> Fn LookupToolkitFunction(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_DEFAULT, name));
}

// g_signal_connect_data.
using SignalConnectFn = unsigned long (*)(void* instance, const char* signal, void (*handler)(), void* data,
                                          void (*destroyData)(void*, void*), int flags);
