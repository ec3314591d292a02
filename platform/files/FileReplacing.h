#pragma once

// Writing a file so that a failure never destroys the one it replaces.

#include <functional>
#include <string>

class CFile;

// Writes the file through write into a temporary file beside it, flushed to disk, and puts
// it in the file's place only when the whole write succeeded; otherwise the temporary file
// is removed and the exception passes on, the previous file untouched. A temporary file
// that cannot be created raises the file exception before write is called. A symbolic link
// at the path is kept and the file it names is replaced.
void WriteFileReplacing(const std::string& path, const std::function<void(CFile&)>& write);
