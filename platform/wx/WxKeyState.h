#pragma once

// The window system's answer to "is this key held now" for the headless keyboard-state query.
void InstallWxKeyState();
