// Opens arbitrary bytes as a .z55 drawing and does with it what a user does next: draws every
// shape of every layer (as the view draws, with the document's mapper, and once more as an
// outline), writes the drawing to DXF and reads that back, then writes it as a DWG and reads
// that back. What the reader accepts must draw and export: crashes, undefined arithmetic,
// leaks, hangs and huge allocations are the faults this looks for; a refused write of a value
// past the format's limits is a clean end.

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgWriter.h"
#include "formats/native/Z55Reader.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/files/MemFile.h"
#include "shapes/QVShape.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

void DrawEveryShape(CZandrelDoc& doc)
{
    CDC dc;
    if (!dc.CreateImage(96, 96))
        return;
    CDocMapper mapper(&doc);
    CDrawContext context(&dc, &mapper);
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes) {
            shape->Draw(context);
            shape->DrawShapeOutline(context);
        }
}

void ExportAndReadBack(CZandrelDoc& doc)
{
    CMemFile dxf;
    try {
        doc.WriteDXF(dxf);
    } catch (const CException&) {
        return;
    }
    std::vector<std::uint8_t> bytes = dxf.Detach();
    std::unique_ptr<CDxfDatabase> db;
    try {
        CMemFile written(bytes.data(), bytes.size());
        db = ReadDxf(written);
    } catch (const CDxfReadError&) {
        // The writer's own output must read.
        std::abort();
    }
    std::vector<std::uint8_t> dwg;
    try {
        dwg = WriteDwgR2000(*db);
    } catch (const std::length_error&) {
        return; // a text longer than the format holds
    }
    try {
        const std::unique_ptr<CDxfDatabase> again = ReadDwg(std::move(dwg));
    } catch (const CDxfReadError&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CSilentUserInteraction user;
    CZandrelDoc doc;
    doc.SetUserInteraction(&user);
    doc.OnNewDocument();
    try {
        CMemFile file(bytes.data(), bytes.size());
        if (!CZ55Reader(doc, CZ55Reader::Format::kZ55).Read(file))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    DrawEveryShape(doc);
    ExportAndReadBack(doc);
    return 0;
}
