#pragma once

// The menu of a floating window's commands (its menu button opens it): each entry a command id
// and the string id of its text, enabled as the window says; an entry of id 0 is a separator.

#include "platform/WinTypes.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxStringTable.h"

#include <wx/menu.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

inline std::unique_ptr<wxMenu> MakeCommandMenu(std::initializer_list<std::pair<UINT, UINT>> entries,
                                               const std::function<bool(UINT)>& enabled)
{
    auto menu = std::make_unique<wxMenu>();
    for (const auto& [id, textId] : entries) {
        if (id == 0)
            menu->AppendSeparator();
        else
            menu->Append(WxIdFromCommand(id), LoadWxString(textId))->Enable(enabled(id));
    }
    return menu;
}
