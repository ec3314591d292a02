// Reads one R13-R2018 object through the table and entity parsers. The first byte picks the
// release (R13, R14, R2000, R2004, R2010, R2013, R2018, R2007; from R2007 with the handle and
// string streams), the second the parser (entity, control object, layer, line type, text style,
// block header, application id, the object's extended data, dictionary, layout; the last two
// frame without the entity classes; or the header variables); the rest is the object from its
// size field to its check sum, which is not checked here, or the header's data.
// Class-numbered types 500-504 stand for the classes the entity reader names. A CDxfReadError is a
// clean refusal; crashes, leaks, hangs and huge allocations are the faults this looks for.

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgHeaderVariables.h"
#include "exchange/dwg/DwgObjects.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const DwgVersion kVersions[] = {DwgVersion::R13,   DwgVersion::R14,   DwgVersion::R2000,
                                           DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2013,
                                           DwgVersion::R2018, DwgVersion::R2007};
    const DwgVersion version = kVersions[data[0] % 8];
    const int parser = data[1] % 11;
    CDwgFile classes({}, version, DwgReadOptions{false});
    const char* names[] = {"LWPOLYLINE", "HATCH", "IMAGE", "WIPEOUT", "ACAD_TABLE"};
    for (int i = 0; i < 5; ++i) {
        DwgClass item;
        item.number = 500 + i;
        item.dxfName = names[i];
        item.itemClassId = 0x1F2;
        classes.classes.push_back(item);
    }
    const std::vector<std::uint8_t> object(data + 2, data + size);
    if (parser == 10) {
        try {
            (void)ReadDwgHeader(CDwgBitCursor(object.data(), 0, object.size() * 8, version));
        } catch (const CDxfReadError&) {
        }
        return 0;
    }
    try {
        const CDwgObjectFrame frame = CDwgObjectFrame::Read(object.data(), object.size(), 0, version,
                                                            parser >= 8 ? nullptr : &classes, false);
        switch (parser) {
        case 0:
            (void)ReadDwgEntity(frame, &classes);
            break;
        case 1:
            (void)ReadDwgControl(frame);
            break;
        case 2:
            (void)ReadDwgLayer(frame);
            break;
        case 3:
            (void)ReadDwgLineType(frame);
            break;
        case 4:
            (void)ReadDwgStyle(frame);
            break;
        case 5:
            (void)ReadDwgBlockHeader(frame);
            break;
        case 6:
            (void)ReadDwgTableEntry(frame);
            break;
        case 8:
            (void)ReadDwgDictionary(frame, frame.type != 0x2A);
            break;
        case 9:
            (void)ReadDwgLayout(frame);
            break;
        default:
            for (const DwgExtendedData& eed : frame.extendedData)
                (void)ReadDwgExtendedData(object.data(), eed, version);
            break;
        }
    } catch (const CDxfReadError&) {
    }
    return 0;
}
