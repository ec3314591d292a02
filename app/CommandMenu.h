#pragma once

// The menu of a floating window's commands (its menu button opens it): each entry enabled as the
// window says; an entry of id 0 is a separator. The entries' ids are the commands' wx ids.

#include "platform/WinTypes.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/menu.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

inline std::unique_ptr<wxMenu> MakeCommandMenu(std::initializer_list<std::pair<UINT, const char*>> entries,
                                               const std::function<bool(UINT)>& enabled)
{
    auto menu = std::make_unique<wxMenu>();
    for (const auto& [id, text] : entries) {
        if (id == 0)
            menu->AppendSeparator();
        else
            menu->Append(WxIdFromCommand(id), wxString::FromUTF8(text))->Enable(enabled(id));
    }
    return menu;
}
