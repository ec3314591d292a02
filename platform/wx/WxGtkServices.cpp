/*
 * Reaches GTK functions by name at run time and calls them on the native handles of wx windows.
 * Each function pointer is looked up once, on first use, and a null result is kept as well. Every
 * call therefore checks both pointer and handle, and falls back to false, to doing nothing or to
 * wx's own answer.
 */
#include "platform/wx/WxGtkServices.h"

#include "platform/wx/ToolkitFunctions.h"

#include <wx/filedlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

// The toolkit's C functions used here, by their documented signatures.
using SetStartupIdFn = void (*)(void* window, const char* startupId);
using GetCurrentNameFn = char* (*)(void* chooser);
using FreeFn = void (*)(void* memory);
using SignalDisconnectFn = void (*)(void* instance, unsigned long handlerId);
using GrabFn = void (*)(void* widget);

} // namespace

// Must be called once the window has been created, since there is no handle before that.
bool SetWindowStartupToken(wxTopLevelWindow& window, const std::string& token)
{
    static const auto setStartupId = LookupToolkitFunction<SetStartupIdFn>("gtk_window_set_startup_id");
    void* handle = window.GetHandle();
    if (token.empty() || setStartupId == nullptr || handle == nullptr)
        return false;
    setStartupId(handle, token.c_str());
    return true;
}

// Registers this object's address as the signal's user data, so the watch must stay where it is in
// memory. When no connection is made, m_connection stays 0 and the destructor has nothing to undo.
CFileDialogTypeWatch::CFileDialogTypeWatch(wxFileDialog& dialog, std::function<void()> changed)
    : m_chooser(dialog.GetHandle()), m_changed(std::move(changed))
{
    static const auto connect = LookupToolkitFunction<SignalConnectFn>("g_signal_connect_data");
    if (connect != nullptr && m_chooser != nullptr)
        m_connection =
            connect(m_chooser, "notify::filter", reinterpret_cast<void (*)()>(&OnNotify), this, nullptr, 0);
}

CFileDialogTypeWatch::~CFileDialogTypeWatch()
{
    static const auto disconnect = LookupToolkitFunction<SignalDisconnectFn>("g_signal_handler_disconnect");
    // Disconnecting uses the stored chooser pointer, and it keeps GTK from calling OnNotify with a
    // destroyed watch.
    if (m_connection != 0 && disconnect != nullptr)
        disconnect(m_chooser, m_connection);
}

// The parameter order is fixed by GTK's notify signal: the object, the property's description,
// then the user data given on connecting.
void CFileDialogTypeWatch::OnNotify(void*, void*, void* watch)
{
    auto* self = static_cast<CFileDialogTypeWatch*>(watch);
    if (self->m_changed)
        self->m_changed();
}

std::string GetFileDialogTypedName(wxFileDialog& dialog)
{
    static const auto getCurrentName =
        LookupToolkitFunction<GetCurrentNameFn>("gtk_file_chooser_get_current_name");
    // The name comes back as newly allocated memory that only g_free may release, so without
    // g_free the wx fallback is used instead.
    static const auto gFree = LookupToolkitFunction<FreeFn>("g_free");
    void* handle = dialog.GetHandle();
    if (getCurrentName == nullptr || gFree == nullptr || handle == nullptr)
        return std::string(dialog.GetFilename().utf8_string());
    char* name = getCurrentName(handle);
    // Copied before the buffer is freed; a null name becomes an empty string, and g_free accepts
    // null.
    std::string typed = name != nullptr ? name : "";
    gFree(name);
    return typed;
}

// GTK keeps its grabs on a stack, so each successful call needs its own ReleaseInputGrab.
bool TakeInputGrab(wxWindow& window)
{
    static const auto grabAdd = LookupToolkitFunction<GrabFn>("gtk_grab_add");
    void* handle = window.GetHandle();
    if (grabAdd == nullptr || handle == nullptr)
        return false;
    grabAdd(handle);
    return true;
}

void ReleaseInputGrab(wxWindow& window)
{
    static const auto grabRemove = LookupToolkitFunction<GrabFn>("gtk_grab_remove");
    if (void* handle = window.GetHandle(); grabRemove != nullptr && handle != nullptr)
        grabRemove(handle);
}
