/*
 * Translates Windows virtual-key codes into live wx mouse and keyboard queries, and registers that
 * translation as the program's key-state query. Nothing is cached, so each call reports the state
 * at that moment.
 */
#include "platform/wx/WxKeyState.h"

#include "platform/commands/KeyState.h"

#include <wx/utils.h>

bool IsWxKeyDown(int virtualKey)
{
    switch (virtualKey) {
    case VK_LBUTTON:
        return wxGetMouseState().LeftIsDown();
    case VK_RBUTTON:
        return wxGetMouseState().RightIsDown();
    case VK_MBUTTON:
        return wxGetMouseState().MiddleIsDown();
    case VK_SHIFT:
        return wxGetKeyState(WXK_SHIFT);
    case VK_CONTROL:
        return wxGetKeyState(WXK_CONTROL);
    case VK_MENU:
        return wxGetKeyState(WXK_ALT);
    case VK_ESCAPE:
        return wxGetKeyState(WXK_ESCAPE);
    case VK_CANCEL:
        // Ctrl+Pause is the Break key.
        return wxGetKeyState(WXK_PAUSE) || wxGetKeyState(WXK_CANCEL);
    default:
        // Letters and digits share their codes with the virtual keys.
        if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
            return wxGetKeyState(wxKeyCode(virtualKey));
        // Any other code reads as not held, lower-case letters included, so callers must pass 'A'
        // rather than 'a'.
        return false;
    }
}

void InstallWxKeyState()
{
    SetKeyDownQuery(&IsWxKeyDown);
}
