#include "app/MainFrame.h"

#include "platform/StringTable.h"

#include <string>

namespace {

constexpr UINT IDR_MAINFRAME = 128;

// The window title is the first '\n'-separated field of the main frame's resource string.
std::string FrameTitle()
{
    const std::string resource = LoadString(IDR_MAINFRAME);
    return resource.substr(0, resource.find('\n'));
}

} // namespace

bool CMainFrame::LoadFrame()
{
    return Create(nullptr, wxID_ANY, wxString::FromUTF8(FrameTitle()), wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE);
}
