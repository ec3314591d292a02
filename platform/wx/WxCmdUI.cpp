#include "platform/wx/WxCmdUI.h"

#include "platform/commands/ListCommandRegistry.h"

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The block of wx ids given to commands: above every fixed window id of the program, below
// the largest id wx accepts for a menu item.
constexpr int kFirstCommandWxId = 20000;
constexpr int kLastCommandWxId = 32766;

// A command keeps its wx id for good, except an entry of a list (a palette colour, a pattern):
// lists can name far more entries over a session than the block holds, so once the block is
// used up the entry whose id was used longest ago hands its id on.
struct CommandIds {
    std::unordered_map<UINT, int> wxIds;
    std::vector<UINT> commands; // by wx id - kFirstCommandWxId
    std::set<std::pair<std::uint64_t, int>> entriesByUse; // (last use, wx id) of list entries
    std::unordered_map<int, std::uint64_t> entryUse;      // wx id -> its key in entriesByUse
    std::uint64_t clock = 0;

    void Touch(int id)
    {
        const auto found = entryUse.find(id);
        if (found == entryUse.end())
            return;
        entriesByUse.erase({found->second, id});
        found->second = ++clock;
        entriesByUse.insert({found->second, id});
    }
    void NoteEntry(int id)
    {
        entryUse[id] = ++clock;
        entriesByUse.insert({clock, id});
    }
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
    if (found != ids.wxIds.end()) {
        ids.Touch(found->second);
        return found->second;
    }
    const bool entry = ListCommandIds::IsEntryOfNotedList(command);
    int id = kFirstCommandWxId + static_cast<int>(ids.commands.size());
    if (id <= kLastCommandWxId) {
        ids.commands.push_back(command);
    } else {
        // The block is used up: an entry's id out of use the longest goes to this command.
        if (ids.entriesByUse.empty())
            return wxID_NONE;
        const auto oldest = ids.entriesByUse.begin();
        id = oldest->second;
        ids.entriesByUse.erase(oldest);
        ids.entryUse.erase(id);
        UINT& holder = ids.commands[static_cast<std::size_t>(id - kFirstCommandWxId)];
        ids.wxIds.erase(holder);
        holder = command;
    }
    ids.wxIds.emplace(command, id);
    if (entry)
        ids.NoteEntry(id);
    return id;
}

std::optional<UINT> CommandFromWxId(int wxId)
{
    CommandIds& ids = Ids();
    if (wxId < kFirstCommandWxId || wxId - kFirstCommandWxId >= static_cast<int>(ids.commands.size()))
        return std::nullopt;
    ids.Touch(wxId);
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

bool CWxCmdUI::TakesTick() const
{
    // A menu's plain item shows no tick, so it takes none.
    if (const auto* menu = dynamic_cast<const wxMenu*>(m_event.GetEventObject()))
        if (const wxMenuItem* item = menu->FindItem(m_event.GetId()); item != nullptr && !item->IsCheckable())
            return false;
    return true;
}

void CWxCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    if (TakesTick())
        m_event.Check(check != 0);
}

void CWxCmdUI::SetRadio(bool on)
{
    CCmdUI::SetRadio(on);
    if (TakesTick())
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
