// Opens arbitrary bytes as a .z55 drawing and does with it what a user does next: draws every
// shape of every layer (as the view draws, and once more as an outline, where the view puts it
// and where the shape is), writes the drawing to DXF and reads that back, then writes it as a
// DWG and reads that back. What the reader accepts must draw and export: crashes, undefined
// arithmetic, leaks, hangs and huge allocations are the faults this looks for; a refused write of
// a value past the format's limits is a clean end.

#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgWriter.h"
#include "formats/native/Z55Reader.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
#include "support/DrawEveryShapeWhereItIs.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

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
    testsupport::DrawEveryShapeWhereItIs(doc);
    ExportAndReadBack(doc);
    return 0;
}
