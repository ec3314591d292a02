#include "exchange/dwg/DwgReader.h"

#include "exchange/DxfStrings.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/StringTable.h"

#include <string_view>

DwgFramedFile FrameDwg(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options,
                       const std::function<void()>& onStep)
{
    DwgFramedFile framed{OpenDwgFile(std::move(bytes), version, options), {}, 0};
    framed.header = ReadDwgHeader(framed.file.HeaderCursor());
    std::uint64_t sinceStep = 0;
    for (const DwgMapEntry& entry : framed.file.objectMap) {
        const CDwgObjectFrame frame = CDwgObjectFrame::Read(framed.file, entry.offset);
        if (frame.handle != entry.handle)
            ThrowDwgDamaged(entry.offset);
        ++framed.objectCount;
        sinceStep += frame.size;
        while (sinceStep >= kDwgProgressBytes) {
            sinceStep -= kDwgProgressBytes;
            if (onStep)
                onStep();
        }
    }
    return framed;
}

std::unique_ptr<CDxfDatabase> ReadDwgR13ToR2000(std::vector<std::uint8_t> bytes, DwgVersion version,
                                                DwgReadOptions options, const std::function<void()>& onStep)
{
    const DwgFramedFile framed = FrameDwg(std::move(bytes), version, options, onStep);
    // The meter's limit counts the framed bytes; the drawing's read is short beside them.
    return ReadDwgDrawing(framed.file, framed.header);
}

std::unique_ptr<CDxfDatabase> ReadDwg(std::vector<std::uint8_t> bytes, const std::function<void()>& onStep,
                                      DwgReadOptions options)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (bytes.size() < 6)
        throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
    const std::optional<DwgVersion> version = DwgVersionFromMark(head);
    if (!version || *version > DwgVersion::R2000)
        ThrowDwgVersionNotSupported(head.substr(0, 6));
    (void)ReadDwgR13ToR2000(std::move(bytes), *version, options, onStep);
    // Texts, references and dimensions are not read yet: no drawing opens with them missing.
    throw CDxfReadError(LoadString(kIdsDwgNotSupported));
}
