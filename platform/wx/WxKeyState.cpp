#include "platform/wx/WxKeyState.h"

#include "platform/KeyState.h"

#include <wx/utils.h>

namespace {

bool IsWxKeyDown(int virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
        return wxGetKeyState(WXK_SHIFT);
    case 0x11: // Control
        return wxGetKeyState(WXK_CONTROL);
    case 0x12: // Alt
        return wxGetKeyState(WXK_ALT);
    default:
        // Letters and digits share their codes with the virtual keys.
        if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
            return wxGetKeyState(wxKeyCode(virtualKey));
        return false;
    }
}

} // namespace

void InstallWxKeyState()
{
    SetKeyDownQuery(&IsWxKeyDown);
}
