// Reads arbitrary bytes as a DXF file and converts its model space into a fresh drawing, as an
// import does after reading: transform, layers, every converter, the warnings (answered with
// Continue) and the placing on the pages. The first byte picks the units and the scale, so
// both the automatic scale and fixed ones are reached. Texts are measured, blocks expanded
// (under a lower object limit than an import's, so that one input stays quick) and dimensions
// laid out. Crashes, leaks, hangs, huge allocations and undefined arithmetic on coordinates
// are the faults this looks for.

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "exchange/OpenDWGio.h"
#include "platform/files/MemFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    CMemFile file(bytes.data(), bytes.size());
    std::unique_ptr<CDxfDatabase> db;
    try {
        db = ReadDxf(file);
    } catch (const CDxfReadError&) {
        return 0;
    }

    CSilentUserInteraction user;
    CZandrelDoc doc;
    doc.SetUserInteraction(&user);
    if (!doc.OnNewDocument())
        return 0;
    const bool english = (choice & 1) != 0;
    doc.m_englishUnits = english;
    doc.m_unitsCode = english ? 0x4404 : 2;
    const int count = english ? CScaleTable::kEnglishCount : CScaleTable::kMetricCount;
    // Automatic, 1 : 1, or another entry of the table.
    const int picks[] = {count, english ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne,
                         1 + (choice >> 3) % (count - 1)};
    doc.GetLayer(0).m_scaleIndex = picks[(choice >> 1) % 3];
    const double units[] = {12, 1000, 1, 0.001};
    const bool perMetre = (choice & 0x40) != 0;

    COpenDWGio translator;
    translator.SetDocument(&doc);
    translator.SetUnits(units[(choice >> 4) & 3], perMetre);
    translator.SetObjectLimit(20000);
    translator.ConvertDatabase(*db);
    if (!translator.IsCancelled())
        PlaceImportedDrawing(doc);
    return 0;
}
