#pragma once

// Objects made by hand in tests, with the program's own DWG bit writer.

#include "exchange/dwg/DwgBitWriter.h"

namespace testsupport {

using ::CDwgBitWriter;

// An R2000 object: type, handle, no extended data, (entities) no graphic, then data, then the
// handle references; framed with its size and check sum.
inline std::vector<std::uint8_t> MakeDwgR2000Object(int type, std::uint64_t handle, bool entity,
                                                    const CDwgBitWriter& data, const CDwgBitWriter& handles)
{
    return FrameDwgObject(type, handle, entity, data, handles);
}

} // namespace testsupport
