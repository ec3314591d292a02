#pragma once

// The layer table records of the DXF files the benchmarks write: "Layer 0", "Layer 1", ...
// in colours 1 to 7, continuous.

#include <ostream>

inline void WriteDxfLayerRecords(std::ostream& out, int count)
{
    for (int layer = 0; layer < count; ++layer)
        out << "  0\nLAYER\n  2\nLayer " << layer << "\n 70\n0\n 62\n"
            << layer % 7 + 1 << "\n  6\nCONTINUOUS\n";
}
