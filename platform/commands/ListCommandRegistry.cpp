/*
 * Remembers the bases of noted lists in one mutex-guarded vector and tests commands against each
 * of them; a base stays noted once added.
 */
#include "platform/commands/ListCommandRegistry.h"

#include "platform/commands/ListCommandIds.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct NotedLists {
    std::mutex lock;
    std::vector<UINT> bases;
};

// Built on the first call, so static initialisers elsewhere can already note lists.
NotedLists& Lists()
{
    static NotedLists lists;
    return lists;
}

} // namespace

namespace ListCommandIds {

void NoteList(UINT base)
{
    NotedLists& lists = Lists();
    const std::lock_guard<std::mutex> hold(lists.lock);
    // Targets may note the same list repeatedly; its base is kept once.
    if (std::find(lists.bases.begin(), lists.bases.end(), base) == lists.bases.end())
        lists.bases.push_back(base);
}

bool IsEntryOfNotedList(UINT command)
{
    NotedLists& lists = Lists();
    const std::lock_guard<std::mutex> hold(lists.lock);
    return std::any_of(lists.bases.begin(), lists.bases.end(),
                       [command](UINT base) { return EntryIndex(base, command).has_value(); });
}

} // namespace ListCommandIds
