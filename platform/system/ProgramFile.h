#pragma once

// The running program's own file, as the system names it; empty when it cannot say.

#include <filesystem>
#include <system_error>

inline std::filesystem::path ProgramFile()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}
