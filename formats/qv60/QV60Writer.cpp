/*
 * Saves a drawing in the version 6.0 or 7.0 format, through one converter that carries the state
 * shared by the steps, such as pattern numbers, bitmaps, font names and the length ratio. Each
 * writer checks the limits and numbers the patterns, then writes the header, a zeroed table of
 * blob references and the blobs, whose places go into that table. The order matters: patterns are
 * numbered before the records that name them, and the bitmap table is written after the layers.
 * The Save methods wrap the writers, and the Install functions hook them into the foreign-format
 * table.
 */
#include "formats/qv60/QV60Writer.h"

#include "dimensions/QVAssocDim.h"
#include "dimensions/QVDimStr.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "document/QVReportRow.h"
#include "document/ZandrelDoc.h"
#include "formats/native/Z55Header.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60DocRecords.h"
#include "formats/qv60/QV60FillList.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60Layout.h"
#include "formats/qv60/QV60ShapeWriter.h"
#include "formats/xml/PrintTicket.h"
#include "geometry/DocZoom.h"
#include "geometry/DrawPrim.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "platform/images/PngCodec.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVGroupShape.h"
#include "shapes/records/RecordContext.h"

#include <limits>

namespace formatQV60 {

namespace {

constexpr std::int32_t kShortMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kShortMin = std::numeric_limits<std::int16_t>::min();
// The row-bytes word keeps 14 bits for the row length.
constexpr std::size_t kMaxRowBytes = 0x3FFF;

// Takes 64 bits so that a value too large for its field is tested before any narrowing.
bool FitsShort(std::int64_t v)
{
    return v >= kShortMin && v <= kShortMax;
}

[[noreturn]] void Refuse(const std::string& what, bool v70 = false)
{
    throw CQvdLimitException(
        what + (v70 ? " does not fit a version 7.0 drawing" : " does not fit a version 6.0 drawing") +
        "; the drawing was not saved.");
}

// Two colours, black and white: written as a plain bitmap of bits, set = black.
bool IsBlackAndWhite(const CDib& image)
{
    // The colour table is compared, not just the depth: a 1-bit image in red and white is written
    // in colour. Either order of the table passes, and MakeChunk works out which index is black.
    if (image.BitCount() != 1 || image.ColorTable().size() != 2)
        return false;
    const auto white = [](const RGBQUAD& c) {
        return c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
    };
    const auto black = [](const RGBQUAD& c) { return c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0; };
    const auto table = image.ColorTable();
    return (white(table[0]) && black(table[1])) || (black(table[0]) && white(table[1]));
}

// Every shape of the drawing, groups and their members included.
template <class Visit> void VisitShapes(const std::vector<CQVShape*>& shapes, Visit& visit)
{
    for (CQVShape* shape : shapes) {
        visit(*shape);
        // A group is visited before its members, and the recursion reaches groups inside groups.
        // The members are copied into a vector of the parameter's type for the recursive call.
        if (const auto* group = dynamic_cast<const CQVGroupShape*>(shape)) {
            const std::vector<CQVShape*> members(group->GetMembers().begin(), group->GetMembers().end());
            VisitShapes(members, visit);
        }
    }
}

template <class Visit> void VisitDocumentShapes(const CZandrelDoc& doc, Visit visit)
{
    for (const auto& layer : doc.m_layers) {
        const std::vector<CQVShape*> shapes(layer->m_shapes.begin(), layer->m_shapes.end());
        VisitShapes(shapes, visit);
    }
}

// What the format's 16-bit fields and bitmap rows cannot hold is refused before anything is
// written, naming it.
void CheckLimits(const CZandrelDoc& doc, bool v70)
{
    const CDrawingSize& size = doc.m_size;
    // These four values are cast to 16 bits in WriteHeader, which does no test of its own.
    if (!FitsShort(size.pageWidth) || !FitsShort(size.pageHeight) || !FitsShort(size.pagesAcross) ||
        !FitsShort(size.pagesDown))
        Refuse("A page of " + std::to_string(size.pageWidth) + " x " + std::to_string(size.pageHeight) +
                   " points in " + std::to_string(size.pagesAcross) + " x " + std::to_string(size.pagesDown) +
                   " pages",
               v70);
    VisitDocumentShapes(doc, [v70](CQVShape& shape) {
        const auto* bitmap = dynamic_cast<const CQVBitmap*>(&shape);
        if (bitmap == nullptr || !bitmap->image)
            return;
        const CDib& image = *bitmap->image;
        const std::int64_t w = image.Width();
        const std::int64_t h = image.Height();
        // Rows of bits are padded to 4 bytes: 100 pixels give 131 / 32 = 4 words, 16 bytes. In
        // 32-bit form a width of 4095 gives 16380 bytes and fits, while 4096 gives 16384, one over
        // kMaxRowBytes.
        const std::int64_t rowBytes = IsBlackAndWhite(image) ? (w + 31) / 32 * 4 : 4 * w;
        // 7.0 images travel as PNG: only their source rectangle has 16-bit fields.
        if (!v70 && (h > kShortMax || w > kShortMax || rowBytes > std::int64_t(kMaxRowBytes)))
            Refuse("An image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
        const RECT& s = bitmap->source;
        if (!FitsShort(s.left) || !FitsShort(s.top) || !FitsShort(s.right) || !FitsShort(s.bottom))
            Refuse("The source rectangle of an image of " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels",
                   v70);
    });
}

// Bitmaps owned by pens and fills become patterns after the fill list's own; they are numbered
// here, before the fill list and the records that name them are written.
void NumberOwnedPatterns(const CZandrelDoc& doc, converter& conv)
{
    const auto fill = [&](const FillModel* model) {
        if (model != nullptr && model->kind == kAttrBitmap)
            conv.OwnedPatternNumber(model->bitmap.get());
    };
    const auto pen = [&](const PenModel* model) {
        if (model != nullptr && model->kind == kAttrBitmap)
            conv.OwnedPatternNumber(model->bitmap.get());
    };
    // The defaults of the document are numbered as well as the shapes, since WriteHeader converts
    // them through the same converter.
    fill(&doc.m_fill);
    pen(&doc.m_pen);
    fill(&doc.m_parallel.fill);
    VisitDocumentShapes(doc, [&](CQVShape& shape) {
        pen(shape.GetPenModel());
        // A group's fill is passed over, though its pen is not; its members are visited in their
        // own right.
        if (dynamic_cast<const CQVGroupShape*>(&shape) == nullptr)
            fill(shape.GetFillModel());
        if (shape.IsParallel())
            fill(&shape.GetParallelAttr()->fill);
        if (const auto* dim = dynamic_cast<const CQVAssocDim*>(&shape); dim != nullptr && dim->GetDimStr())
            fill(&dim->GetDimStr()->fill);
    });
}

void Zeros(CFile& file, std::size_t count)
{
    const std::vector<std::uint8_t> zeros(count, 0);
    file.Write(zeros.data(), zeros.size());
}

std::span<const std::uint8_t> Bytes(const CMemFile& file)
{
    // A view, not a copy: it holds only while the memory file lives and is not written to again.
    return {file.GetData(), std::size_t(file.GetLength())};
}

void WriteHeader(CZandrelDoc& doc, converter& conv, CFile& file)
{
    const bool v70 = conv.IsV70();
    // Fields not set below keep the defaults of their structures, which for the head of a 6.0 file
    // include the tag, version and stamp.
    PhHeader h;
    PhFileHead& head = h.head;
    if (v70) {
        head.fileTag = kFileTag70;
        head.fileVersion = kFileVersion70;
        head.writerStamp = kWriterStamp70;
    }
    head.pageBottom = std::int16_t(doc.m_size.pageHeight);
    head.pageRight = std::int16_t(doc.m_size.pageWidth);
    head.pagesDown = std::int16_t(doc.m_size.pagesDown);
    head.pagesAcross = std::int16_t(doc.m_size.pagesAcross);

    PhUnitsInfo& units = h.units;
    units.unitsCode = std::int16_t(doc.m_unitsCode);
    units.lengthPlaces = std::int16_t(doc.m_places);
    units.angleDisplayCode = EncodeAngleDisplay(doc.GetAngleUnits());
    units.anglePlaces = std::int16_t(doc.m_anglePlaces);
    units.resolutionCode = units.resolutionCode2 = std::int16_t(doc.m_resolutionCode);
    units.scaleIndex = EncodeScaleIndex(doc.m_defaultScaleIndex, !doc.m_englishUnits);
    units.unitsReserved = 4;

    // The document's own standard and formats in its unit system's slots, the other system's
    // defaults in the others.
    for (const bool english : {true, false}) {
        const auto [standard, formats] = DimensionsForSystem(doc, english);
        (english ? h.dimensions.englishStandard : h.dimensions.metricStandard) = DimStandardToFile(standard);
        auto& out = english ? h.dimensions.englishFormats : h.dimensions.metricFormats;
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = v70 ? DimFormatToFile70(formats[i]) : DimFormatToFile(formats[i]);
    }
    // Vertical comes first, as in the points of the shape records.
    h.origin = {FixedToFile(doc.m_origin.y), FixedToFile(doc.m_origin.x), 0};

    PhDocDefaults& d = h.defaults;
    d.defaultFill = FillToFile(doc.m_fill, conv);
    d.defaultPen = PenToFile(doc.m_pen, conv, conv.dashTable);
    d.defaultText = TextToFile(doc.m_textParams, conv);
    d.defaultParallel = ParallelToFile(doc.m_parallel, conv);
    if (v70) {
        d.savedScrollV = doc.m_zoom.prevScrollX;
        d.savedScrollH = doc.m_zoom.prevScrollY;
        d.printReserved1 = doc.m_angleSnap.GetDivisions();
    } else {
        d.savedScrollV = std::int16_t(doc.m_zoom.prevScrollY);
        d.savedScrollH = std::int16_t(doc.m_zoom.prevScrollX);
    }
    // Bit 0 is set for print order 0, bit 1 for registration marks, bit 2 for last page first:
    // order 0 with marks only gives 1 + 2 = 3.
    d.printFlags = std::uint16_t((doc.m_size.printOrder == 0 ? 1 : 0) |
                                 (doc.m_size.registrationMarks ? 2 : 0) | (doc.m_size.lastPageFirst ? 4 : 0));
    d.showGrid = doc.m_hideGridLines ? 0 : 1;
    d.hideText = doc.m_hideText ? 1 : 0;
    d.showRulers = doc.m_showRulers ? 1 : 0;
    d.snapToObject = doc.m_snapToObject ? 1 : 0;
    d.standardRulers = doc.m_standardRulers ? 1 : 0;
    d.hidePageBreaks = doc.m_hidePageBreaks ? 1 : 0;
    d.prevZoomCode = std::uint8_t(doc.m_zoom.GetPrevZoomCode());
    // Without a view the fillet, chamfer and scroll fields keep their defaults, even though the
    // fillet and chamfer settings belong to the document.
    if (const CDocFirstView* view = doc.GetFirstView()) {
        const FilletChamferSettings& s = doc.m_filletChamfer;
        d.filletInfo.filletRadius = float(FixedToFile(s.filletRadius));
        // The file counts the trim modes the other way round: 0 becomes 2, 1 stays 1, 2 becomes 0.
        d.filletInfo.filletTrim = 2 - s.filletTrimMode;
        d.filletInfo.filletArc = std::uint8_t(s.filletSmallerArc);
        d.chamferInfo.chamferLength1 = float(FixedToFile(s.chamferLength1));
        d.chamferInfo.chamferLength2 = float(FixedToFile(s.chamferLength2));
        d.chamferInfo.chamferTrim = 2 - s.chamferTrimMode;
        const POINT scroll = view->GetFileScrollPosition();
        d.zoomInfo.scrollV = std::int16_t(scroll.y);
        d.zoomInfo.scrollH = std::int16_t(scroll.x);
    }
    d.zoomInfo.zoomFactor = GetZoomFactor(doc.m_zoom.shift, doc.m_zoom.factor);

    archive ar(&file, v70);
    StoreHeader(ar, h);
}

std::vector<std::uint8_t> PaletteBlob(const CPalette& palette, bool v70)
{
    std::vector<PhPaletteEntry> entries;
    const int count = palette.GetEntryCount();
    // A negative count is treated as an empty palette; converted to size_t it would ask for an
    // enormous vector.
    std::vector<PALETTEENTRY> colours(std::size_t(std::max(count, 0)));
    if (count > 0)
        palette.GetPaletteEntries(0, UINT(count), colours.data());
    for (const PALETTEENTRY& c : colours) {
        PhPaletteEntry e;
        // Multiplying by 257 repeats the byte in both halves of the word, so 255 becomes 65535 and
        // 128 becomes 32896 (0x8080). The float channels are filled too, and MakePaletteBlob is
        // given the version.
        e.entryColor = {std::uint16_t(c.peRed * 257), std::uint16_t(c.peGreen * 257),
                        std::uint16_t(c.peBlue * 257)};
        e.entryColorF = {ChannelToFile(c.peRed), ChannelToFile(c.peGreen), ChannelToFile(c.peBlue)};
        entries.push_back(e);
    }
    return MakePaletteBlob(entries, v70);
}

void WriteFillList(const CZandrelDoc& doc, converter& conv, CFile& file)
{
    CMemFile blob;
    archive ar(&blob);
    const CPackedItemArray& list = const_cast<CZandrelDoc&>(doc).GetFillList();
    PhFillListHead head;
    // One more than the items: three in the document's list and two owned bitmaps give 6.
    head.listCount = std::int64_t(list.size() + conv.ownedPatterns.size()) + 1;
    head.serialize(ar);
    for (const CPackedItem& item : list)
        WriteFillListItem(ar, item);
    // Owned bitmaps follow the document's items in the order of the converter's list, so a number
    // already handed out finds its item. A null entry still gets a 1 x 1 image, because skipping
    // it would shift the later ones.
    for (const CDib* bitmap : conv.ownedPatterns)
        WriteFillListPattern(ar, bitmap != nullptr ? *bitmap : CDib(1, 1, 32));
    archive out(&file);
    AppendBlob(out, Bytes(blob), kFillListBlob);
}

void WriteLayers(CZandrelDoc& doc, converter& conv, CFile& file)
{
    // The table is built in memory because each entry needs the offset and length of a stream, and
    // the length is known only once that stream is in the file.
    CMemFile table;
    archive tableAr(&table, conv.IsV70());
    auto count = std::uint32_t(doc.m_layers.size());
    tableAr.Value(count);
    const std::uint64_t first = file.GetPosition();
    for (std::size_t i = 0; i < doc.m_layers.size(); ++i) {
        const CLayer& layer = *doc.m_layers[i];
        const bool active = int(i) == doc.m_activeLayer;
        LayerStruct entry;
        if (conv.IsV70()) {
            entry.layerFormatByte = 6;
            entry.layerVersion = 0;
        }
        entry.layerActive = active ? 1 : 0;
        const ScaleRatio scale = doc.GetScale(layer.m_scaleIndex);
        entry.layerScale = {scale.first, scale.second};
        entry.layerKind = layer.m_kind - 1;
        // A layer shown only because it is active stays hidden in the file.
        const bool hidden = layer.m_hidden || (active && doc.m_activeLayerWasHidden);
        // The file's flags are the reverse of the document's: they say not greyed and shown, so a
        // greyed, hidden layer has only kAlwaysSet.
        entry.layerFlags =
            std::uint16_t(LayerStruct::kAlwaysSet | (layer.m_greyed ? 0 : LayerStruct::kNotGreyed) |
                          (hidden ? 0 : LayerStruct::kShown));
        entry.layerName = layer.m_name;

        // The layer's object stream goes straight to the file: its record count first, written
        // again once the records are.
        const std::uint64_t streamOffset = file.GetPosition();
        // The layer's scale becomes the ratio applied to scaled lengths in its records. It is put
        // back to 1 afterwards, so that nothing converted later takes the scale of this layer.
        conv.SetRatio(scale.first, scale.second);
        std::uint64_t records = 0;
        conv.Value(records);
        records = std::uint64_t(WriteLayerRecords(conv, layer));
        WriteBack(conv, streamOffset, [&] { conv.Value(records); });
        conv.SetRatio(1, 1);

        entry.recordCount = std::int64_t(records);
        entry.streamOffset = std::int64_t(streamOffset);
        // The count at the start belongs to the stream, so a layer without records still has a
        // length above zero.
        entry.streamLength = std::int64_t(file.GetPosition() - streamOffset);
        entry.serialize(tableAr);
    }
    // Taken before the table is appended, or the range would include the table. The streams are
    // already in the file, so their blob reference is set directly instead of through AppendBlob.
    const std::uint64_t last = file.GetPosition();
    archive out(&file);
    AppendBlob(out, Bytes(table), kLayerListBlob);
    SetBlobRef(out, kObjectStreamsBlob, {std::uint32_t(first), std::uint32_t(last - first)});
}

// A chunk of the bitmap table: black-and-white images as rows of bits (set = black), every
// other image as 32-bit pixels (alpha, red, green, blue), rows from the top.
PhBitmapChunk MakeChunk(const CDib& image)
{
    PhBitmapChunk chunk;
    const LONG w = image.Width();
    const LONG h = image.Height();
    chunk.bounds = {0, 0, std::int16_t(h), std::int16_t(w)};
    if (IsBlackAndWhite(image)) {
        chunk.pixMap = false;
        const std::size_t r = std::size_t(w + 31) / 32 * 4;
        chunk.rowBytes = std::int16_t(r);
        chunk.pixels.assign(r * std::size_t(h), 0);
        // Colour 0 may be either black or white. The test below is true just for black pixels:
        // value 0 when black is 0, value 1 when white is 0.
        const bool blackIsZero = image.ColorTable()[0].rgbRed == 0;
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x80 >> 2 =
        // 0x20.
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                if ((image.GetPixel(x, y) == 0) == blackIsZero)
                    chunk.pixels[std::size_t(y) * r + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
    } else {
        const std::size_t r = 4 * std::size_t(w);
        // The flag shares the word with the row length, so the length must stay within 14 bits;
        // CheckLimits has refused wider images for 6.0.
        chunk.rowBytes = std::int16_t(r | PhBitmapChunk::kPixMapFlag);
        chunk.pixelType = 16;
        chunk.pixelSize = 32;
        chunk.cmpCount = 3;
        chunk.cmpSize = 8;
        chunk.pixels.resize(r * std::size_t(h));
        // 32-bit images keep their alpha; the others are opaque.
        const bool ownAlpha = image.BitCount() == 32 && image.Compression() == BI_RGB;
        std::vector<BYTE> bgra(r);
        for (LONG y = 0; y < h; ++y) {
            const BYTE* source = ownAlpha ? image.Row(y) : bgra.data();
            if (!ownAlpha)
                image.RowToBgra(y, bgra.data());
            std::uint8_t* out = chunk.pixels.data() + std::size_t(y) * r;
            for (LONG x = 0; x < w; ++x, source += 4, out += 4) {
                // Source bytes are blue, green, red, alpha, so reading them backwards gives the
                // order of the chunk.
                out[0] = source[3];
                out[1] = source[2];
                out[2] = source[1];
                out[3] = source[0];
            }
        }
    }
    chunk.dataSize = std::int32_t(chunk.pixels.size());
    return chunk;
}

void WriteBitmaps(const converter& conv, CFile& file)
{
    archive out(&file);
    // Even with no bitmaps the slot is written, replacing the reference to the placeholder left by
    // WriteDrawingBlobs.
    if (conv.bitmaps.empty()) {
        AppendBlob(out, {}, kBitmapTableBlob);
        return;
    }
    CMemFile table;
    archive tableAr(&table);
    auto count = std::uint32_t(conv.bitmaps.size());
    tableAr.Value(count);
    for (const CDib* image : conv.bitmaps) {
        PhBitmapChunk chunk = MakeChunk(*image);
        CMemFile bytes;
        archive chunkAr(&bytes);
        chunk.serialize(chunkAr);
        PhBitmapIOStruct entry;
        // Each chunk goes to the file at once and its position is noted first; the table of these
        // entries follows all the chunks.
        entry.chunkOffset = std::int32_t(file.GetPosition());
        entry.chunkLength = std::int32_t(bytes.GetLength());
        entry.isPixMap = chunk.pixMap ? 1 : 0;
        file.Write(bytes.GetData(), std::size_t(bytes.GetLength()));
        entry.serialize(tableAr);
    }
    AppendBlob(out, Bytes(table), kBitmapTableBlob);
}

PhReport ReportToFile(const CQVReport& report, converter& conv)
{
    PhReport r;
    r.reportTitle = report.title;
    // Only the font comes from the report; the other text parameters stay at their defaults.
    TextParams text;
    text.font = report.font;
    r.reportText = TextToFile(text, conv);
    for (std::size_t c = 0; c < r.columnWidths.size(); ++c)
        r.columnWidths[c] = std::int16_t(report.columnWidths[c]);
    r.rowCount = std::int16_t(report.rows.size());
    r.rowInfoCount = r.rowCount;
    // Each row adds one entry to rowInfos and one record to rows, so the two stay in step and the
    // kind at an index tells the type of the record there.
    for (const auto& row : report.rows) {
        PhReportRowInfo info;
        info.rowKind = std::uint8_t(row->kind);
        switch (row->kind) {
        case CQVReportRow::kCriteria: {
            auto record = std::make_unique<PhCriteriaRow>();
            record->criteria = row->criteria;
            r.rows.push_back(std::move(record));
            break;
        }
        case CQVReportRow::kFunction: {
            auto record = std::make_unique<PhFunctionRow>();
            // Codes from 10 on are stored one higher.
            record->rowFlag2 =
                std::uint8_t(row->functionCode >= 10 ? row->functionCode + 1 : row->functionCode);
            std::copy(row->styles.begin(), row->styles.end(), record->cellFunctions.begin());
            record->cellTexts = row->cells;
            r.rows.push_back(std::move(record));
            break;
        }
        default: {
            // A kind not handled above is stored as text, and its info is changed to match the
            // record.
            info.rowKind = CQVReportRow::kText;
            auto record = std::make_unique<PhTextRow>();
            std::copy(row->styles.begin(), row->styles.end(), record->cellStyles.begin());
            record->cellTexts = row->cells;
            r.rows.push_back(std::move(record));
            break;
        }
        }
        r.rowInfos.push_back(info);
    }
    return r;
}

void WriteReports(const CZandrelDoc& doc, converter& conv, CFile& file)
{
    const bool v70 = conv.IsV70();
    // In 6.0 a drawing without reports writes nothing, and its slot keeps the zeros of the blob
    // table.
    if (doc.m_reports.empty()) {
        // 7.0 writes the word that says "no reports".
        if (v70) {
            const std::uint8_t none[4] = {};
            archive out(&file, true);
            AppendBlob(out, none, kReportsBlob);
        }
        return;
    }
    if (doc.m_reports.size() > std::size_t(kShortMax))
        Refuse(std::to_string(doc.m_reports.size()) + " reports", v70);
    CMemFile blob;
    archive ar(&blob, v70);
    // The same word as the zero written when there are no reports, here 1 because some follow.
    std::uint32_t present = 1;
    ar.Value(present);
    auto count = std::int16_t(doc.m_reports.size());
    ar.Value(count);
    for (const auto& report : doc.m_reports) {
        // The row count is narrowed to 16 bits in ReportToFile, so it is tested here first. Unlike
        // in CheckLimits, the drawing is partly in the file by now, and the exception ends the
        // save midway.
        if (report->rows.size() > std::size_t(kShortMax))
            Refuse("A report of " + std::to_string(report->rows.size()) + " rows", v70);
        PhReport record = ReportToFile(*report, conv);
        record.serialize(ar);
    }
    archive out(&file);
    AppendBlob(out, Bytes(blob), kReportsBlob);
}

// The 7.0 image table: per image a chunk of its PNG bytes after their count. An image that
// cannot be encoded fails the save (leaving it out would shift every later image's place).
void WriteImages(const converter& conv, CFile& file)
{
    CMemFile table;
    archive tableAr(&table, true);
    auto count = std::uint32_t(conv.bitmaps.size());
    // Unlike in 6.0, a drawing without images gets a table holding a count of zero.
    tableAr.Value(count);
    for (const CDib* image : conv.bitmaps) {
        std::vector<BYTE> png;
        std::string error;
        if (!EncodeImage(*image, png, &error))
            throw CQvdLimitException("An image of " + std::to_string(image->Width()) + " x " +
                                     std::to_string(image->Height()) + " pixels cannot be saved (" + error +
                                     "); the drawing was not saved.");
        CMemFile bytes;
        archive chunkAr(&bytes, true);
        auto length = std::uint32_t(png.size());
        // The chunk holds the count and then the data, so a PNG of 1000 bytes has a chunkLength of
        // 1004.
        chunkAr.Value(length);
        chunkAr.Bytes(png.data(), png.size());
        PhBitmapIOStruct entry;
        entry.chunkOffset = std::int32_t(file.GetPosition());
        entry.chunkLength = std::int32_t(bytes.GetLength());
        file.Write(bytes.GetData(), std::size_t(bytes.GetLength()));
        entry.serialize(tableAr);
    }
    archive out(&file, true);
    AppendBlob(out, Bytes(table), kBitmapTableBlob);
}

// What both versions write in the same order: field names, palette, the bitmap table's
// placeholder, dash table, fill list and layers.
void WriteDrawingBlobs(CZandrelDoc& doc, converter& conv, CFile& file)
{
    archive out(&file, conv.IsV70());
    AppendBlob(out,
               MakeFieldNamesBlob(
                   {doc.m_fieldNames[1], doc.m_fieldNames[2], doc.m_fieldNames[3], doc.m_fieldNames[4]}),
               kFieldNamesBlob);
    AppendBlob(out, PaletteBlob(doc.m_palette, conv.IsV70()), kPaletteBlob);
    // Replaced by the bitmap table later; the four bytes stay unreferenced.
    const std::uint8_t noBitmaps[4] = {};
    AppendBlob(out, noBitmaps, kBitmapTableBlob);
    AppendBlob(out, MakeDashTableBlob(kDefaultDashTable), kDashTableBlob);
    WriteFillList(doc, conv, file);
    WriteLayers(doc, conv, file);
}

void Prepare(CZandrelDoc& doc, converter& conv)
{
    conv.document = &doc;
    conv.zoom = doc.GetDocZoom();
    conv.palette = doc.GetColorPalette();
    conv.dashTable = doc.m_dashStyles;
    // Set before the owned bitmaps are numbered, since their numbers start after the fill list's
    // own items.
    conv.patternCount = std::int32_t(doc.GetFillList().size());
    NumberOwnedPatterns(doc, conv);
}

} // namespace

ImageEncoder& ImageEncoderForTests()
{
    // Empty until one is assigned through the returned reference; it then stays in force for the
    // rest of the process or until it is replaced.
    static ImageEncoder encoder;
    return encoder;
}

bool EncodeImage(const CDib& image, std::vector<BYTE>& png, std::string* error)
{
    // With no encoder set, images go to the PNG codec. One that is set takes its place entirely,
    // and a failure it returns makes WriteImages throw just as a codec failure does.
    if (const ImageEncoder& encoder = ImageEncoderForTests())
        return encoder(image, png, error);
    return SavePngToBuffer(image, png, error);
}

void WriteQV70File(CZandrelDoc& doc, CFile& file)
{
    // Runs before anything reaches the file. Prepare must come before WriteHeader, whose default
    // fill and pen already use the pattern numbers.
    CheckLimits(doc, true);
    converter conv(&file, true);
    Prepare(doc, conv);

    WriteHeader(doc, conv, file);
    // Reserves the table of blob references, which the later AppendBlob calls fill in; without the
    // zeros the first blob would land inside it.
    Zeros(file, kFirstBlobOffset - kBlobTableOffset);
    archive out(&file, true);
    const std::uint8_t stamp[4] = {0x00, 0x00, 0x02, 0xBC}; // 700
    AppendBlob(out, stamp, kWriterStampBlob);
    CMemFile transform;
    archive transformAr(&transform, true);
    for (float v : {1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
        transformAr.Value(v);
    AppendBlob(out, Bytes(transform), kTransformBlob);
    AppendBlob(out, MakeTicketBlob(MakePageFormatTicket70(doc.m_printerSettings, doc.GetPrintablePageSize())),
               kPrintTicketBlob);
    AppendBlob(out, MakeTicketBlob(MakePrintSettingsTicket70()), kPrintSettingsBlob);
    WriteDrawingBlobs(doc, conv, file);
    // Must follow the layers: the table starts with the count of conv.bitmaps, so that list has to
    // be complete.
    WriteImages(conv, file);
    const std::uint8_t zero[4] = {};
    for (const std::uint32_t slot : {kSlot1000Blob, kSlot1088Blob, kSlot1024Blob})
        AppendBlob(out, zero, slot);
    // Reports are kept, their font through the 7.0 text structure.
    WriteReports(doc, conv, file);
}

void WriteQV60File(CZandrelDoc& doc, CFile& file)
{
    CheckLimits(doc, false);
    converter conv(&file);
    Prepare(doc, conv);

    WriteHeader(doc, conv, file);
    Zeros(file, kFirstBlobOffset - kBlobTableOffset);
    archive out(&file);
    WritePlaceholderBlobs(out);
    AppendBlob(out, MakeTicketBlob(MakePageFormatTicket60(doc.m_printerSettings, doc.GetPrintablePageSize())),
               kPrintTicketBlob);
    WriteDrawingBlobs(doc, conv, file);
    WriteBitmaps(conv, file);
    WriteReports(doc, conv, file);
    // Comes after the reports, because their fonts are converted through the same converter and
    // have to be known before the table is made.
    AppendBlob(out, MakeFontTableBlob(conv.fontNames), kFontTableBlob);
}

} // namespace formatQV60

// The second parameter is unused. The writer runs inside WriteFileReported, whose result is the
// return value.
bool CZandrelDoc::SaveQV60(const std::string& path, bool)
{
    // Paths are UTF-8 here whoever passes them.
    return WriteFileReported(path, [&](CFile& file) { formatQV60::WriteQV60File(*this, file); });
}

bool CZandrelDoc::SaveQV70(const std::string& path, bool)
{
    return WriteFileReported(path, [&](CFile& file) { formatQV60::WriteQV70File(*this, file); });
}

void InstallQV70Writer()
{
    // The lambda captures nothing, so the hook stays usable after this function returns. It passes
    // only the path, leaving the second parameter of SaveQV70 to its default.
    ForeignFormats().saveQV70 = [](CZandrelDoc& doc, const std::string& path) { return doc.SaveQV70(path); };
}

void InstallQV60Writer()
{
    ForeignFormats().saveQV60 = [](CZandrelDoc& doc, const std::string& path) { return doc.SaveQV60(path); };
}
