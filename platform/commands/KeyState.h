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
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SPACE = 0x20;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
