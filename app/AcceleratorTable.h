#pragma once

// A table of the menu model's keys as the window that runs them takes it.

#include "app/ribbon/MenuModel.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/accel.h>

#include <vector>

inline wxAcceleratorTable MakeAcceleratorTable(const std::vector<Accelerator>& keys)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const Accelerator& key : keys) {
        const int modifiers = ((key.flags & kAccelCtrl) ? wxACCEL_CTRL : 0) |
                              ((key.flags & kAccelShift) ? wxACCEL_SHIFT : 0) |
                              ((key.flags & kAccelAlt) ? wxACCEL_ALT : 0);
        entries.emplace_back(modifiers, key.keyCode, WxIdFromCommand(key.command));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}
