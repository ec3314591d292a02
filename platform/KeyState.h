#pragma once

// The keyboard state at this moment, as the Windows asynchronous key state answers it, for
// code that reads a modifier outside any input event (a vertex inserted with Shift held). The
// application installs the window system's answer; until then no key is held.

// Answers whether the key (a Windows virtual-key code) is held now.
using KeyDownQuery = bool (*)(int virtualKey);

// Installs the query; returns the previous one (null for none).
KeyDownQuery SetKeyDownQuery(KeyDownQuery query);
bool IsKeyDownNow(int virtualKey);

// Virtual-key code of the Shift keys.
constexpr int kVirtualKeyShift = 0x10;
