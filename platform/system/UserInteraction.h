#pragma once

// Asking the user from headless code: the application installs its window-system version, tests
// install a scripted one. Without one installed, requests are ignored (a beep makes no sound).

#include <cstdint>

// Sound kinds of MessageBeep.
constexpr std::uint32_t MB_OK = 0x00000000;
constexpr std::uint32_t MB_ICONHAND = 0x00000010;
constexpr std::uint32_t MB_ICONQUESTION = 0x00000020;
constexpr std::uint32_t MB_ICONWARNING = 0x00000030;
constexpr std::uint32_t MB_ICONASTERISK = 0x00000040;

class CUserInteraction {
public:
    virtual ~CUserInteraction() = default;
    virtual void MessageBeep(std::uint32_t type) = 0;
};

CUserInteraction& UserInteraction();
// Installs an implementation (not owned); nullptr returns to the silent built-in one.
void SetUserInteraction(CUserInteraction* interaction);

// The system's warning beep of a refused entry.
inline void MessageBeep(std::uint32_t type)
{
    UserInteraction().MessageBeep(type);
}
