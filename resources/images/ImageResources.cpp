// The program's compiled-in resources: images, bitmaps and the XML templates. Each entry names
// its type ("PNG", "IMAGE", RT_BITMAP, "XML", "SVG", ...) and its name or number, and points at a byte
// array holding the resource exactly as stored (a PNG file, a packed DIB for RT_BITMAP, text).

#include "platform/Resource.h"

namespace {

#include "resources/images/PatternBitmaps.inc"
#include "resources/images/VertexMarks.inc"
#include "resources/pictures/Pictures.inc"
#include "resources/xml/TicketTemplates.inc"

const ResourceEntry kResources[] = {ZANDREL_PATTERN_RESOURCES, ZANDREL_VERTEX_MARK_RESOURCES,
                                    ZANDREL_XML_RESOURCES, ZANDREL_PICTURE_RESOURCES};

} // namespace

std::span<const ResourceEntry> CompiledResources()
{
    return kResources;
}
