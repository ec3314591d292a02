#pragma once

// What the palettes ask of the window that owns them (the main frame, or a test frame). The
// owner receives every command a palette sends as a menu command event; this interface carries
// the little else they need.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class wxMenu;

class CPaletteHost {
public:
    virtual ~CPaletteHost() = default;

    // A fresh copy of the Text menu (font, justification, line spacing, case, ...), popped up by
    // the tool palette when its text button is held; null when there is none. Its commands go
    // to the owner.
    virtual std::unique_ptr<wxMenu> CreateTextMenu() = 0;
    // A value field of the Resize palette (41183 to 41190) lost the keyboard focus holding
    // text (UTF-8): the active drawing window reads it.
    virtual void OnResizeFieldKillFocus(UINT, const std::string&) {}
};
