#pragma once

// The lists whose entries are named by commands (ListCommandIds.h), as their command targets
// note them: such commands come and go with the lists' menus, so the window system's ids for
// them can be handed on once they are out of use.

#include "platform/WinTypes.h"

namespace ListCommandIds {

// Notes that the list at base names entries by command.
void NoteList(UINT base);
// Whether the command names an entry of a noted list (never the base, its "none" cell).
bool IsEntryOfNotedList(UINT command);

} // namespace ListCommandIds
