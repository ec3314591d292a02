#include "platform/wx/WxCmdUI.h"

#include <wx/event.h>
#include <wx/window.h>

#include <unordered_map>
#include <vector>

namespace {

// The block of wx ids given to commands: above every fixed window id of the program, below
// the largest id wx accepts.
constexpr int kFirstCommandWxId = 20000;
constexpr int kLastCommandWxId = 32766;

struct CommandIds {
    std::unordered_map<UINT, int> wxIds;
    std::vector<UINT> commands; // by wx id - kFirstCommandWxId
};

CommandIds& Ids()
{
    static CommandIds ids;
    return ids;
}

} // namespace

int WxIdFromCommand(UINT command)
{
    CommandIds& ids = Ids();
    auto found = ids.wxIds.find(command);
    if (found != ids.wxIds.end())
        return found->second;
    const int id = kFirstCommandWxId + static_cast<int>(ids.commands.size());
    if (id > kLastCommandWxId)
        return wxID_NONE; // more commands than the program has
    ids.commands.push_back(command);
    ids.wxIds.emplace(command, id);
    return id;
}

std::optional<UINT> CommandFromWxId(int wxId)
{
    const CommandIds& ids = Ids();
    if (wxId < kFirstCommandWxId || wxId - kFirstCommandWxId >= static_cast<int>(ids.commands.size()))
        return std::nullopt;
    return ids.commands[static_cast<std::size_t>(wxId - kFirstCommandWxId)];
}

CWxCmdUI::CWxCmdUI(wxUpdateUIEvent& event, UINT command)
    : CCmdUI(command), m_event(event), m_control(dynamic_cast<wxWindow*>(event.GetEventObject()))
{
    SetTarget(dynamic_cast<CCmdUITarget*>(m_control));
}

void CWxCmdUI::Enable(bool enable)
{
    CCmdUI::Enable(enable);
    m_event.Enable(enable);
}

void CWxCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    m_event.Check(check != 0);
}

void CWxCmdUI::SetRadio(bool on)
{
    CCmdUI::SetRadio(on);
    m_event.Check(on);
}

void CWxCmdUI::SetText(const std::string& text)
{
    CCmdUI::SetText(text);
    m_event.SetText(wxString::FromUTF8(text));
}

void CWxCmdUI::ShowControl(bool show)
{
    CCmdUI::ShowControl(show);
    if (m_control != nullptr && m_control->IsShown() != show)
        m_control->Show(show);
}

bool CWxCmdUI::HasFocus() const
{
    return m_control != nullptr && wxWindow::FindFocus() == m_control;
}
