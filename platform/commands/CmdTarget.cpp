/*
 * Each target searches its own table of id ranges in the order of registration, where an entry
 * holds either a command handler or an update handler. DispatchCommand walks the route twice:
 * first through UpdateCommandUI with a probe, then to run the handler.
 */
#include "platform/commands/CmdTarget.h"

#include "platform/commands/CmdUI.h"

bool CCmdTarget::RunCommand(UINT id)
{
    const Entry* entry = FindCommand(id);
    if (entry == nullptr)
        return false;
    // The entry lives in m_entries, so a handler must not register further handlers on this
    // target: growing the table could destroy the function while it runs.
    entry->command(id);
    return true;
}

bool CCmdTarget::RunUpdateHandler(CCmdUI& ui)
{
    const Entry* entry = FindUpdate(ui.m_nID);
    if (entry == nullptr)
        return false;
    entry->update(ui);
    return true;
}

bool CCmdTarget::HasCommandHandler(UINT id) const
{
    return FindCommand(id) != nullptr;
}

bool CCmdTarget::HasUpdateHandler(UINT id) const
{
    return FindUpdate(id) != nullptr;
}

std::vector<std::pair<UINT, UINT>> CCmdTarget::CommandRanges() const
{
    std::vector<std::pair<UINT, UINT>> ranges;
    for (const Entry& e : m_entries)
        if (e.command)
            ranges.emplace_back(e.first, e.last);
    return ranges;
}

void CCmdTarget::OnCommand(UINT id, std::function<void()> handler)
{
    // The wrapper drops the id so that single commands fit the signature of range handlers.
    m_entries.push_back({id, id, [h = std::move(handler)](UINT) { h(); }, {}});
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    m_entries.push_back({first, last, std::move(handler), {}});
}

void CCmdTarget::OnUpdate(UINT id, std::function<void(CCmdUI&)> handler)
{
    m_entries.push_back({id, id, {}, std::move(handler)});
}

void CCmdTarget::OnUpdateRange(UINT first, UINT last, std::function<void(CCmdUI&)> handler)
{
    m_entries.push_back({first, last, {}, std::move(handler)});
}

// Where ranges overlap, the entry added first wins: a handler for 5 must be added before one for 1
// to 9, or it is not reached.
const CCmdTarget::Entry* CCmdTarget::FindCommand(UINT id) const
{
    for (const Entry& e : m_entries)
        if (e.command && id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

const CCmdTarget::Entry* CCmdTarget::FindUpdate(UINT id) const
{
    for (const Entry& e : m_entries)
        if (e.update && id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

bool UpdateCommandUI(std::span<CCmdTarget* const> route, CCmdUI& ui)
{
    for (CCmdTarget* target : route) {
        if (target == nullptr)
            continue;
        if (target->RunUpdateHandler(ui)) {
            // The handler's Enable call is final, even when no target on the route handles the
            // command.
            if (ui.m_enableChanged)
                return ui.IsEnabled();
            break; // the handler only checked or renamed the item: a handler decides
        }
        // This target's handler is the one that runs; an update handler further along belongs
        // to another handler and must not disable this one.
        if (target->HasCommandHandler(ui.m_nID))
            break;
    }
    // Searches the whole route again, including targets beyond the one that stopped the loop
    // above.
    bool handled = false;
    for (CCmdTarget* target : route)
        handled = handled || (target != nullptr && target->HasCommandHandler(ui.m_nID));
    // Enable also sets m_enableChanged, so a CCmdUI used for a second call would carry the old
    // decision into it.
    if (!ui.m_enableChanged)
        ui.Enable(handled);
    return handled;
}

bool DispatchCommand(std::span<CCmdTarget* const> route, UINT id)
{
    // Update handlers run for this probe as well, where GetTarget returns null.
    CCmdUI probe(id);
    if (!UpdateCommandUI(route, probe))
        return false;
    for (CCmdTarget* target : route)
        if (target != nullptr && target->RunCommand(id))
            return true;
    return false;
}
