#include "app/MainFrame.h"

#include <string>

namespace {

// The main frame's resource string: the window title is its first '\n'-separated field.
std::string FrameTitle()
{
    const std::string resource = "Zandrel";
    return resource.substr(0, resource.find('\n'));
}

} // namespace

bool CMainFrame::LoadFrame()
{
    return Create(nullptr, wxID_ANY, wxString::FromUTF8(FrameTitle()), wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE);
}
