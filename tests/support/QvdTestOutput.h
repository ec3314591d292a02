#pragma once

// A .qvd writer context on a memory file with a small palette (white, black, red), for tests of
// the shapes' records.

#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "shapes/records/QvdContext.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct CQvdTestOutput {
    CQvdTestOutput() : context(&file)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}});
        context.SetPalette(&palette);
    }
    std::vector<std::uint8_t> Contents() const { return {file.GetData(), file.GetData() + file.GetLength()}; }

    CMemFile file;
    CPalette palette;
    CQvdContext context;
};

} // namespace testsupport
