#pragma once

// Printing from the command line (-p, -pt): the file opened without a window and printed
// without the print dialog, every page of every visible layer.

#include <string>

// Prints the file to the named printer, or with no name to the drawing's own printer (the
// system's default printer when the drawing's is not installed here). A file that cannot be
// read shows its message and prints nothing. False when nothing was printed.
bool PrintFileWithoutDialog(const std::string& path, const std::string& printer);
