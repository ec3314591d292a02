// The program's compiled-in image and bitmap resources. Each entry names its type ("PNG",
// "IMAGE", RT_BITMAP, ...) and its name or number, and points at a byte array holding the
// resource exactly as stored (a PNG file, or a packed DIB for RT_BITMAP).

#include "platform/Resource.h"

namespace {

#include "resources/images/PatternBitmaps.inc"
#include "resources/images/VertexMarks.inc"

const ResourceEntry kResources[] = {ZANDREL_PATTERN_RESOURCES, ZANDREL_VERTEX_MARK_RESOURCES};

} // namespace

std::span<const ResourceEntry> CompiledResources()
{
    return kResources;
}
