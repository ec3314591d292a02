#pragma once

// The keyboard state at this moment, as the Windows asynchronous key state answers it, for
// code that reads a modifier outside any input event (a vertex inserted with Shift held). The
// application installs the window system's answer; until then no key is held.

// Answers whether the key (a Windows virtual-key code) is held now.
using KeyDownQuery = bool (*)(int virtualKey);

// Installs the query; returns the previous one (null for none).
KeyDownQuery SetKeyDownQuery(KeyDownQuery query);
bool IsKeyDownNow(int virtualKey);

// Virtual keys of the keyboard and mouse (letter keys are their upper-case characters).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03; // Break (Ctrl+Pause)
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_ESCAPE = 0x1B;
