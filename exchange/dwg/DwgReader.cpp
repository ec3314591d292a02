/*
 * Turns the bytes of a DWG file into a drawing database in two stages. ReadDwg takes the release
 * from the first bytes; ReadDwgOfVersion then has FrameDwg open the container, read the header
 * variables and visit each object of the map, and only after that is the drawing built from the
 * framed file. ReadDwgInsUnits stops after the header variables.
 */
#include "exchange/dwg/DwgReader.h"

#include "exchange/DxfStrings.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <climits>
#include <string_view>

DwgFramedFile FrameDwg(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options,
                       const DwgProgress& progress)
{
    DwgFramedFile framed{OpenDwgFile(std::move(bytes), version, options, progress), {}, 0};
    framed.header = ReadDwgHeader(framed.file.HeaderCursor());
    // The limit counts each block of kDwgProgressObjects objects twice, once for the loop below
    // and once for reading the drawing, plus the pages already read and one.
    const std::size_t objects = framed.file.objectMap.size();
    if (progress.setLimit) // framing, then reading about as many objects
        progress.setLimit(
            static_cast<int>(std::min<std::size_t>(
                framed.file.pagesRead + 2 * (objects / kDwgProgressObjects) + 1, INT_MAX)));
    for (const DwgMapEntry& entry : framed.file.objectMap) {
        const CDwgObjectFrame frame = CDwgObjectFrame::Read(framed.file, entry.offset);
        // The object names its own handle; a different one means the map's offset leads to the
        // wrong place.
        if (frame.handle != entry.handle)
            ThrowDwgDamaged(entry.offset);
        // The increment stands first in the condition so that objects are counted even without a
        // step callback.
        if (++framed.objectCount % kDwgProgressObjects == 0 && progress.step)
            progress.step();
    }
    return framed;
}

std::unique_ptr<CDxfDatabase> ReadDwgOfVersion(std::vector<std::uint8_t> bytes, DwgVersion version,
                                               DwgReadOptions options, const DwgProgress& progress)
{
    const DwgFramedFile framed = FrameDwg(std::move(bytes), version, options, progress);
    return ReadDwgDrawing(framed.file, framed.header, progress.step);
}

namespace {

// The release the file's first six bytes name; throws as ReadDwg.
DwgVersion VersionOf(const std::vector<std::uint8_t>& bytes)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (bytes.size() < 6)
        throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
    const std::optional<DwgVersion> version = DwgVersionFromMark(head);
    // R2007 has a container of its own; R2010 and later share R2004's and code their objects as
    // R2007 does.
    if (!version)
        ThrowDwgVersionNotSupported(head.substr(0, 6));
    return *version;
}

} // namespace

std::unique_ptr<CDxfDatabase> ReadDwg(std::vector<std::uint8_t> bytes, const DwgProgress& progress,
                                      DwgReadOptions options)
{
    // Taken before the bytes are moved away in the next call.
    const DwgVersion version = VersionOf(bytes);
    return ReadDwgOfVersion(std::move(bytes), version, options, progress);
}

int ReadDwgInsUnits(std::vector<std::uint8_t> bytes)
{
    const DwgVersion version = VersionOf(bytes);
    const CDwgFile file = OpenDwgFile(std::move(bytes), version);
    return DwgInsUnits(ReadDwgHeader(file.HeaderCursor()));
}
