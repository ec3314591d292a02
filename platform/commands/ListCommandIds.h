#pragma once

// Commands that name an entry of one of a drawing's lists (a palette colour, a fill-list entry, a
// report) are the list's base id + 1 + the entry's index; the base itself is the "none" cell.
// Only 999 ids follow a base before the next list's block begins, so the entries from 999 on
// take ids of a wide block of the list's own, above every 16-bit command: base * 0x10000 + index.
// Every entry of a list of up to 65536 gets an id that no other list or command uses.

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>

namespace ListCommandIds {

// The entries named by the ids that follow the base.
constexpr std::size_t kNarrowEntries = 999;
// The entries a list can have named.
constexpr std::size_t kMaxEntries = 0x10000;

constexpr UINT WideFirst(UINT base)
{
    return base * 0x10000U + UINT(kNarrowEntries);
}

constexpr UINT WideLast(UINT base)
{
    return base * 0x10000U + UINT(kMaxEntries - 1);
}

// Calls add(first, last) for each inclusive block of the list's commands: the base (the "none"
// cell) with the ids that follow it, then the wide block. A command target registers its
// handlers of the whole list through it.
template <class AddRange>
void ForEachCommandBlock(UINT base, AddRange&& add)
{
    add(base, base + UINT(kNarrowEntries));
    add(WideFirst(base), WideLast(base));
}

// The command of entry `index` of the list at `base`; 0 when the index is past what can be named.
constexpr UINT EntryCommand(UINT base, std::size_t index)
{
    if (index < kNarrowEntries)
        return base + 1 + UINT(index);
    return index < kMaxEntries ? base * 0x10000U + UINT(index) : 0;
}

// The entry a command of the list at `base` names; none for the base itself and for commands of
// other lists.
constexpr std::optional<std::size_t> EntryIndex(UINT base, UINT command)
{
    if (command > base && command <= base + kNarrowEntries)
        return std::size_t(command - base - 1);
    if (command >= WideFirst(base) && command <= WideLast(base))
        return std::size_t(command - base * 0x10000U);
    return std::nullopt;
}

} // namespace ListCommandIds
