#pragma once

// A .z55 writer context on a memory file with a small palette (white, black, red) and no
// document, for tests of the shapes' records.

#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "shapes/records/Z55Context.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct CZ55TestOutput {
    CZ55TestOutput() : context(&file, nullptr)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}});
        context.SetPalette(&palette);
    }
    std::vector<std::uint8_t> Contents() const { return {file.GetData(), file.GetData() + file.GetLength()}; }

    CMemFile file;
    CPalette palette;
    CZ55Context context;
};

} // namespace testsupport
