#include "app/FrameToolTips.h"

#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/event.h>
#include <wx/window.h>

#include <string>

namespace {

void GiveCommandTip(wxWindow* window)
{
    if (window == nullptr || window->GetToolTip() != nullptr)
        return;
    const std::optional<UINT> command = CommandFromWxId(window->GetId());
    std::string text;
    if (!command || *command == 0 || !LoadString(*command, text) || text.empty())
        return;
    window->SetToolTip(wxString::FromUTF8(text));
}

} // namespace

void InstallCommandToolTips(wxWindow* frame)
{
    // Each window announces itself to its parents once it exists on the display; the floating
    // palettes and dialogs are windows of their own and keep theirs.
    frame->Bind(wxEVT_CREATE, [](wxWindowCreateEvent& event) {
        GiveCommandTip(event.GetWindow());
        event.Skip();
    });
}
