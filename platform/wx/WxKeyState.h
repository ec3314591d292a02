#pragma once

// Whether a key (a Windows virtual-key code or an upper-case letter) or a mouse button is
// held now, as the window system answers it.
bool IsWxKeyDown(int virtualKey);

// The window system's answer to "is this key held now" for the headless keyboard-state query.
void InstallWxKeyState();
