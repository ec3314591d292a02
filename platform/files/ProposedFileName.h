#pragma once

#include <string>

// The name a file dialog proposes for a document of the given title: the title's own extension
// (a dot and one to four letters or digits at its end), when it has one, is replaced by
// `extension`, so the name carries one extension: "doors1.zsy" and ".zsy" give "doors1.zsy",
// "floor5.z55" and ".png" give "floor5.png", "Untitled-3" and ".png" give "Untitled-3.png".
std::string ProposedFileName(const std::string& title, const std::string& extension);
