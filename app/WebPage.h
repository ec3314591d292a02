#pragma once

// The maker's web page, opened in the desktop's browser. Only an http or https address is
// opened, and it goes to the desktop's opener as a single argument, never through a shell, so
// a stored address can neither open a local file nor run a command.

#include <functional>
#include <string>
#include <vector>

// An absolute http or https address with a host and no blanks or control characters.
bool IsWebAddress(const std::string& address);

// Starts a program from an argument vector without waiting for it; false when it could not
// be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Starts the program (found in PATH) through the window system's process services.
bool LaunchProgram(const std::vector<std::string>& argv);

// False when the address is refused or the opener could not be started.
bool OpenWebPage(const std::string& address, const ProgramLauncher& launch);
