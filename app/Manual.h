#pragma once

// The user manual: "Zandrel Manual.pdf" in the program's folder, where the build puts it, opened
// with the desktop's viewer for PDF documents. Online Manual and Help Topics both open it; it
// begins with its contents.

#include <filesystem>

// Where the manual belongs: beside the running program.
std::filesystem::path ManualPath();

// Opens the manual (the one beside the program, or the file given). A missing manual, or no
// viewer to open it, is told to the user.
void OpenManual();
void OpenManual(const std::filesystem::path& manual);
