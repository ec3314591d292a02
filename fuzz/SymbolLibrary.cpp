// Opens a symbol library (.zsy) from arbitrary bytes, as File > Open does. A library that opens
// must save, and what it saves must open again with the same symbols.

#include "library/SymbolLibraryDoc.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string ScratchPath(const char* name)
{
    return std::string(P_tmpdir) + "/zandrel-fuzz-zsy-" + std::to_string(getpid()) + "-" + name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = ScratchPath("in.zsy");
    static const std::string output = ScratchPath("out.zsy");
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    CSymbolLibraryDoc library;
    if (!library.OnOpenDocument(input))
        return 0;
    if (library.GetDocVersion() != 2 || library.GetGradientCount() > CFillDocument::kGradientSlots)
        std::abort();
    if (!library.OnSaveDocument(output))
        std::abort();
    CSymbolLibraryDoc again;
    if (!again.OnOpenDocument(output) || again.CountObjects(true) != library.CountObjects(true) ||
        again.GetFillList().size() != library.GetFillList().size())
        std::abort();
    std::remove(output.c_str());
    return 0;
}
