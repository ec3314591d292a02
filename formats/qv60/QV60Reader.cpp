/*
 * Imports a version 6.0 or 7.0 drawing from a block of bytes into an open document. ReadVersion
 * runs CReader::Read, which checks the tag and version and then converts header and blobs into an
 * Import holding a scratch document; TakeImport afterwards moves the result into the real one.
 * Until then the target is only read, so a wrong version or an exception leaves it as it was.
 * Within Read the order counts: fonts before default text and reports, bitmaps before layers,
 * because the later steps look things up in m_conv and m_bitmaps. The Load functions add file
 * access and turn exceptions into a reason text, and the Install functions hook them into
 * ForeignFormats.
 */
#include "formats/qv60/QV60Reader.h"

#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "document/PrinterSource.h"
#include "document/QVReport.h"
#include "document/QVReportRow.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60FillList.h"
#include "formats/qv60/QV60Header.h"
#include "formats/qv60/QV60LayerReader.h"
#include "formats/qv60/QV60Layout.h"
#include "formats/qv60/QV60Records.h"
#include "formats/xml/PrintTicket.h"
#include "geometry/DocZoom.h"
#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/ThrowBadFormat.h"
#include "platform/files/File.h"
#include "platform/images/PngCodec.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>

namespace formatQV60 {

namespace {

// Texts a developer may want while looking at a file; written only when ZANDREL_QV60_DEBUG is set.
void DebugLog(const std::string& text)
{
    // The environment is asked once, at the first call; setting the variable later in the same run
    // has no effect.
    static const bool enabled = std::getenv("ZANDREL_QV60_DEBUG") != nullptr;
    if (enabled)
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Strict check: stray continuation bytes, overlong forms, surrogates and values above 0x10FFFF all
// fail. It has to be strict because NameFromFile takes a failure to mean Mac OS Roman. Empty text
// passes.
bool IsValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = std::uint8_t(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, which
        // is why two-byte sequences need no range check further down.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07;
        else
            return false;
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text fails before the loop reads past it.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto t = std::uint8_t(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29,
            // which is 0xE9.
            cp = cp << 6 | (t & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// Names are UTF-8; older files hold Mac OS Roman, which is read as such.
std::string NameFromFile(const std::string& name)
{
    // ASCII names pass here unchanged. A Mac OS Roman name whose bytes happen to form valid UTF-8
    // is also taken as UTF-8.
    if (IsValidUtf8(name))
        return name;
    return ToUtf8(name, CP_MAC_ROMAN);
}

// A blob of the form the fill list reader takes: a list head, or an item count whose first
// item is a pattern.
bool IsFillListBlob(std::span<const std::uint8_t> blob)
{
    // The test reads four 64-bit values, 32 bytes in all, so a shorter blob cannot be judged and
    // is refused. Read then skips it and the drawing keeps its own fills.
    if (blob.size() < 32)
        return false;
    archive ar;
    ar.SetBlock(blob);
    std::int64_t v[4];
    for (auto& x : v)
        ar.Value(x);
    return (v[1] == 24 && v[2] == kFillListKind && v[3] == kFillListVersion) || v[2] == kPatternItemKind;
}

// Everything the file sets, read and converted before the drawing changes.
struct Import {
    // Created by Read once the version is accepted; TakeImport needs it to be set.
    std::unique_ptr<CZandrelDoc> scratch; // settings, layers and shapes
    bool printerPage = false;             // the page size came from the printer
    // Set when the file's palette has at least one entry; otherwise the drawing keeps its own
    // palette.
    bool palette = false;
    // Patterns packed and gradients ready for the drawing's slots, in fill-list order.
    std::optional<std::vector<std::variant<CPackedDIB, CGradientPack>>> fills;
    // Here and in the other optional members, no value means the drawing keeps what it has, while
    // an empty list replaces it.
    std::optional<std::vector<std::unique_ptr<CQVReport>>> reports;
    std::optional<std::array<std::string, 4>> fieldNames;
    // Two thirds of the file's scroll values, so 300 gives 200. ReadVersion passes them to the
    // views with the zoom hint.
    POINT scroll{};
};

// Converts one block of bytes. It holds a view of them, not a copy, so they must outlive the
// reader. The target supplies starting values such as text parameters and printer settings and is
// not written to.
class CReader {
public:
    CReader(CZandrelDoc& target, std::span<const std::uint8_t> bytes, bool v70)
        : m_target(target), m_bytes(bytes), m_v70(v70), m_conv(nullptr, v70)
    {
    }

    // False when the bytes are not a drawing of the reader's version.
    bool Read(Import& out);

private:
    std::optional<std::span<const std::uint8_t>> Blob(std::uint32_t slot);
    void ReadSettings(const PhHeader& header, CZandrelDoc& doc);
    void ReadReports(std::span<const std::uint8_t> blob, Import& out);
    void ReadBitmaps(std::span<const std::uint8_t> blob);
    void ReadImages(std::span<const std::uint8_t> blob);
    void ReadLayers(std::span<const std::uint8_t> blob, CZandrelDoc& doc);

    CZandrelDoc& m_target;
    std::span<const std::uint8_t> m_bytes;
    bool m_v70;
    // Carries the font names by id, which Read fills from the font table before any 6.0 text is
    // converted.
    converter m_conv;
    // Filled by ReadBitmaps (6.0) or ReadImages (7.0), then handed to the layer reader; the order
    // is that of the file's table.
    std::vector<BitmapListEntry> m_bitmaps;
};

// Looks up a slot's reference and returns a view into the file's bytes, or nothing when the length
// is 0. The caller must have made sure that the file holds the whole reference table, since
// subspan does not check its range.
std::optional<std::span<const std::uint8_t>> CReader::Blob(std::uint32_t slot)
{
    archive ar;
    ar.SetBlock(m_bytes.subspan(slot, 8));
    BlobRef reference;
    reference.serialize(ar);
    if (reference.blobLength == 0)
        return std::nullopt;
    // A blob reaching past the end of the file: the file was cut short or is damaged.
    if (std::uint64_t(reference.blobOffset) + reference.blobLength > m_bytes.size())
        ThrowBadFormat();
    // The sum above is taken in 64 bits because in 32 it could wrap: offset 0xFFFFFFF0 with length
    // 0x20 would give 0x10 and pass the test.
    return m_bytes.subspan(reference.blobOffset, reference.blobLength);
}

// Turns the header into settings of the scratch document. The font table must already be in
// m_conv. Codes outside the known ones fall back to a default, or leave the new document's value.
void CReader::ReadSettings(const PhHeader& header, CZandrelDoc& doc)
{
    const PhFileHead& head = header.head;
    // These values come straight from the header; Read limits them after a printer's page may have
    // replaced them.
    doc.m_size.pageWidth = std::int32_t(head.pageRight) - head.pageLeft;
    doc.m_size.pageHeight = std::int32_t(head.pageBottom) - head.pageTop;
    doc.m_size.pagesAcross = head.pagesAcross;
    doc.m_size.pagesDown = head.pagesDown;

    const PhUnitsInfo& units = header.units;
    // The unit system selects the scale table, the dimension standard and the set of dimension
    // formats, each of which the file holds in an English and a metric form.
    const bool english = IsEnglishUnitsCode(units.unitsCode);
    ScaleUnitsSettings settings;
    settings.unitsCode = units.unitsCode;
    settings.angleDisplay = DecodeAngleDisplay(units.angleDisplayCode);
    settings.places = units.lengthPlaces;
    settings.anglePlaces = units.anglePlaces;
    // -1 stands for the custom scale and passes unchecked. Another index that the table lacks
    // becomes one to one.
    std::int32_t scale = DecodeScaleIndex(units.scaleIndex, !english);
    if (scale != -1 && !CScaleTable::IsValidIndex(english, scale))
        scale = english ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
    settings.defaultScaleIndex = scale;
    doc.SetScaleAndUnits(settings);
    // Other codes are ignored, so the new document's resolution stays.
    const std::int32_t resolution = units.resolutionCode;
    if (resolution == 28 || resolution == 72 || resolution == 86)
        doc.m_resolutionCode = resolution;

    const PhDimensionInfo& dims = header.dimensions;
    doc.m_dimStandard = DimStandardFromFile(english ? dims.englishStandard : dims.metricStandard);
    const auto& formats = english ? dims.englishFormats : dims.metricFormats;
    for (std::size_t i = 0; i < 3; ++i)
        doc.m_dimFormats[i] = DimFormatFromFile(formats[i]);

    // The file holds the two coordinates in the opposite order, hence index 1 before index 0.
    doc.m_origin = {FileToFixed(header.origin[1]), FileToFixed(header.origin[0])};

    const PhDocDefaults& d = header.defaults;
    FillFromFile(d.defaultFill, doc.m_fill);
    doc.m_pen = PenFromFile(d.defaultPen);
    doc.m_parallel = ParallelFromFile(d.defaultParallel, m_v70);
    const PhTextInfo& t = d.defaultText;
    // Starting from the target's text parameters keeps the drawing's values for whatever the file
    // does not set.
    TextParams text = m_target.m_textParams;
    if (m_v70)
        TextFromFile70(t, text);
    else
        RunFontFromFile(t.fontId, t.fontSize, t.fontStyle, m_conv, text.font);
    if (!m_v70) {
        // File codes are mapped one by one, with unknown ones falling to a default: justification
        // -1 becomes 2 and 1 stays 1; line spacing -2 becomes 1 and -1 becomes 2; text case 2 to 4
        // becomes 0 to 2, and anything else -1.
        text.hAlign = BYTE(t.justification == -1 ? 2 : (t.justification == 1 ? 1 : 0));
        text.vAlign = BYTE(t.verticalAlign == 1 || t.verticalAlign == 2 ? t.verticalAlign : 0);
        text.spacing = std::int16_t(t.lineSpacing == -2 ? 1 : (t.lineSpacing == -1 ? 2 : 0));
        text.textCase = std::int16_t(t.textCase >= 2 && t.textCase <= 4 ? t.textCase - 2 : -1);
    }
    doc.m_textParams = text;

    // The grid flag has the opposite sense in the file, so it is inverted here; the flags after it
    // are taken as they are.
    doc.m_hideGridLines = d.showGrid == 0;
    doc.m_hideText = d.hideText != 0;
    doc.m_showRulers = d.showRulers != 0;
    doc.m_snapToObject = d.snapToObject != 0;
    doc.m_standardRulers = d.standardRulers != 0;
    doc.m_hidePageBreaks = d.hidePageBreaks != 0;
    // Bit 0 is inverted, bits 1 and 2 are not: printFlags 5 gives print order 0, last page first 1
    // and registration marks 0.
    doc.m_size.printOrder = (d.printFlags & 1) == 0 ? 1 : 0;
    doc.m_size.lastPageFirst = (d.printFlags & 4) != 0 ? 1 : 0;
    doc.m_size.registrationMarks = (d.printFlags & 2) != 0 ? 1 : 0;

    CZoomState& zoom = doc.m_zoom;
    zoom.prevScrollX = d.zoomInfo.scrollH;
    zoom.prevScrollY = d.zoomInfo.scrollV;
    if (m_v70) {
        // No previous zoom in 7.0; the factor is kept as it is, beside the new drawing's shift.
        const double factor = d.zoomInfo.zoomFactor;
        // The division of the factor into shift and remainder done for 6.0 does not apply here. A
        // factor that is NaN, infinite, zero or negative becomes 0 before the clamp.
        zoom.factor = std::isfinite(factor) && factor > 0 ? factor : 0;
        ClampZoom(zoom.shift, zoom.factor, zoom.maxShift);
        // 7.0 keeps the angle snap's divisions of the full turn here.
        doc.m_angleSnap.SetDivisions(d.printReserved1);
        // Leaves before the 6.0 code below, which would decode a previous zoom.
        return;
    }
    // The code is taken as a signed byte, so 0xFF means -1 rather than 255.
    DecodeZoom(std::int16_t(std::int8_t(d.prevZoomCode)), zoom.prevShift, zoom.prevFactor);
    ClampZoom(zoom.prevShift, zoom.prevFactor, zoom.maxShift);
    const double factor = d.zoomInfo.zoomFactor;
    // The comparison alone would let infinity through to SplitZoomFactor, so isfinite is tested as
    // well.
    if (std::isfinite(factor) && factor > 0) {
        SplitZoomFactor(factor, zoom.shift, zoom.factor);
    } else {
        zoom.shift = 0;
        zoom.factor = 0;
    }
    ClampZoom(zoom.shift, zoom.factor, zoom.maxShift);
}

// Builds a new report list from the records. A blob without reports still sets out.reports, so the
// drawing's reports are then replaced by an empty list.
void CReader::ReadReports(std::span<const std::uint8_t> blob, Import& out)
{
    std::vector<PhReport> records = ReadReportsBlob(blob, m_v70);
    std::vector<std::unique_ptr<CQVReport>> reports;
    for (const PhReport& r : records) {
        auto report = std::make_unique<CQVReport>(false);
        report->title = r.reportTitle;
        for (std::size_t c = 0; c < report->columnWidths.size(); ++c)
            report->columnWidths[c] = r.columnWidths[c];
        // 6.0 starts from the target's font and applies the file's id, size and style to it; 7.0
        // replaces it with the font of a fresh TextParams.
        report->font = m_target.m_textParams.font;
        if (m_v70) {
            TextParams text;
            TextFromFile70(r.reportText, text);
            report->font = text.font;
        } else {
            RunFontFromFile(r.reportText.fontId, r.reportText.fontSize, r.reportText.fontStyle, m_conv,
                            report->font);
        }
        for (std::int32_t i = 0; i < r.rowCount; ++i) {
            // rowCount is read from the file apart from the two arrays, so it may exceed them; the
            // index is checked before either is used.
            if (std::size_t(i) >= r.rows.size() || std::size_t(i) >= r.rowInfos.size())
                ThrowBadFormat();
            auto row = std::make_unique<CQVReportRow>();
            // The row kind and the type of the record must agree. When they do not, or the kind is
            // unknown, the cast or the switch yields nothing and a default row is still added, so
            // the rows after it keep their positions.
            const serializable* record = r.rows[std::size_t(i)].get();
            switch (r.rowInfos[std::size_t(i)].rowKind) {
            case 1:
                if (const auto* text = dynamic_cast<const PhTextRow*>(record)) {
                    row->kind = CQVReportRow::kText;
                    row->cells = text->cellTexts;
                    for (std::size_t c = 0; c < row->styles.size(); ++c)
                        row->styles[c] = text->cellStyles[c];
                }
                break;
            case 2:
                if (const auto* criteria = dynamic_cast<const PhCriteriaRow*>(record)) {
                    row->kind = CQVReportRow::kCriteria;
                    row->criteria = criteria->criteria;
                }
                break;
            case 3:
                if (const auto* function = dynamic_cast<const PhFunctionRow*>(record)) {
                    row->kind = CQVReportRow::kFunction;
                    // Codes above 9 move down by one: 12 becomes 11, while 9 stays 9.
                    row->functionCode =
                        std::int16_t(function->rowFlag2 > 9 ? function->rowFlag2 - 1 : function->rowFlag2);
                    for (std::size_t c = 0; c < row->styles.size(); ++c)
                        row->styles[c] = function->cellFunctions[c];
                    row->cells = function->cellTexts;
                }
                break;
            default:
                break;
            }
            report->rows.push_back(std::move(row));
        }
        reports.push_back(std::move(report));
    }
    out.reports = std::move(reports);
}

// Reads the whole table first and the chunks in a second pass. Chunk offsets count from the start
// of the file, not of this blob.
void CReader::ReadBitmaps(std::span<const std::uint8_t> blob)
{
    archive ar;
    ar.SetBlock(blob);
    const std::uint32_t count = ar.ReadU32();
    // The count comes from the file and sets the size of the allocation below, so it is checked
    // first against the 12 bytes an entry takes.
    ar.CheckCount(count, kBitmapIOStructBytes);
    m_bitmaps.resize(count);
    for (BitmapListEntry& item : m_bitmaps)
        item.entry.serialize(ar);
    for (BitmapListEntry& item : m_bitmaps) {
        const PhBitmapIOStruct& e = item.entry;
        // The entry stays in the list without a chunk, so the entries after it keep their
        // positions.
        if (e.chunkLength == 0)
            continue;
        // Negative values must be caught before the casts to unsigned: offset -1 with length 1
        // would wrap to a sum of 0 and pass.
        if (e.chunkOffset < 0 || e.chunkLength < 0 ||
            std::uint64_t(e.chunkOffset) + std::uint64_t(e.chunkLength) > m_bytes.size())
            ThrowBadFormat();
        item.chunk =
            ReadBitmapChunk(m_bytes.subspan(std::size_t(e.chunkOffset), std::size_t(e.chunkLength)), e);
    }
}

// The 7.0 image table: per entry a chunk of a byte count and an encoded image. An entry without
// a chunk, or whose image does not decode, keeps its place without a picture.
void CReader::ReadImages(std::span<const std::uint8_t> blob)
{
    archive ar(nullptr, true);
    ar.SetBlock(blob);
    const std::uint32_t count = ar.ReadU32();
    ar.CheckCount(count, kBitmapIOStructBytes);
    m_bitmaps.resize(count);
    for (BitmapListEntry& item : m_bitmaps) {
        item.entry.serialize(ar);
        const PhBitmapIOStruct& e = item.entry;
        if (e.chunkLength == 0)
            continue;
        // A chunk needs at least 4 bytes for its count word. One at offset 2000 with length 104
        // has its count at 2000 to 2003 and at most 100 image bytes from 2004 on.
        if (e.chunkOffset < 0 || e.chunkLength < 4 ||
            std::uint64_t(e.chunkOffset) + std::uint64_t(e.chunkLength) > m_bytes.size())
            ThrowBadFormat();
        archive chunk(nullptr, true);
        chunk.SetBlock(m_bytes.subspan(std::size_t(e.chunkOffset), std::size_t(e.chunkLength)));
        const std::uint32_t n = chunk.ReadU32();
        // subspan does not check its range, so the count has to be checked before it is used to
        // cut out the image.
        chunk.CheckCount(n, 1);
        const auto bytes = m_bytes.subspan(std::size_t(e.chunkOffset) + 4, n);
        item.image = CreateBitmapFromMemory(bytes, nullptr, kMaxBitmapPixels);
        DebugLog(item.image ? "image" : "no image");
    }
}

// Each table entry gives a layer's name, scale, flags and the place of its shape stream, which
// ReadLayerStream turns into shapes. The stream offsets count from the start of the file.
void CReader::ReadLayers(std::span<const std::uint8_t> blob, CZandrelDoc& doc)
{
    archive ar(nullptr, m_v70);
    ar.SetBlock(blob);
    const std::uint32_t count = ar.ReadU32();
    ar.CheckCount(count, kLayerStructMinBytes);
    const LayerImportContext context{doc, m_conv, m_bitmaps, nullptr, m_v70};
    int active = -1;
    // With a default scale of -1 the custom scale is already in use, so no layer may overwrite it.
    bool customTaken = doc.m_defaultScaleIndex == -1;
    for (std::uint32_t m = 0; m < count; ++m) {
        LayerStruct entry;
        entry.serialize(ar);
        auto layer = std::make_unique<CLayer>();
        layer->m_name = NameFromFile(entry.layerName);
        const ScaleRatio ratio{entry.layerScale[0], entry.layerScale[1]};
        // Both parts must be positive, since the ratio goes into the scale search and into reading
        // the layer's stream.
        if (ratio.first <= 0 || ratio.second <= 0)
            ThrowBadFormat();
        // A ratio the table has takes its entry; the first one it lacks becomes the custom
        // scale, later ones the nearest entry.
        std::int32_t index = doc.FindScaleIndex(ratio);
        // An index that was found may be only the nearest entry, so the entry's ratio is compared
        // too. If the table lacks the ratios of two layers, say 1:7 and then 1:9, the first sets
        // the custom scale and gets -1, and the second keeps its nearest entry.
        if (index < 0 || !(doc.GetTableScale(doc.m_englishUnits, index) == ratio)) {
            if (!customTaken) {
                doc.m_customScale = ratio;
                customTaken = true;
                index = -1;
            } else if (index < 0) {
                index = doc.m_englishUnits ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
            }
        }
        layer->m_scaleIndex = index;
        // The file counts layer kinds from 0, the document from 1.
        layer->m_kind = entry.layerKind + 1;
        // The file's bits say shown and not greyed, the document's members the reverse, so a clear
        // bit sets the member.
        layer->m_hidden = (entry.layerFlags & LayerStruct::kShown) == 0;
        layer->m_greyed = (entry.layerFlags & LayerStruct::kNotGreyed) == 0;
        // The active layer has to be visible. Its hidden state is kept aside in
        // m_activeLayerWasHidden. If several entries are marked active, the last one wins.
        if (entry.layerActive != 0) {
            active = int(m);
            doc.m_activeLayerWasHidden = layer->m_hidden;
            layer->m_hidden = false;
        }
        // Going through 32-bit unsigned turns a negative value into a large one: -1 becomes
        // 4294967295, and the 64-bit sum below cannot wrap. A layer with an empty stream counts as
        // damage.
        const std::uint64_t offset = std::uint32_t(entry.streamOffset);
        const std::uint64_t length = std::uint32_t(entry.streamLength);
        if (length == 0 || offset + length > m_bytes.size())
            ThrowBadFormat();
        // The stream is read with the file's own ratio, even when the layer was given a different
        // table entry above.
        ReadLayerStream(m_bytes.subspan(std::size_t(offset), std::size_t(length)), ratio.first, ratio.second,
                        context, *layer);
        doc.m_layers.push_back(std::move(layer));
    }
    if (active < 0)
        doc.m_activeLayerWasHidden = false;
    // Without a marked entry the first layer becomes the active one.
    doc.m_activeLayer = active < 0 ? 0 : active;
}

// Returns false for bytes too short for a header or with another tag or version; damage found
// after that raises an exception. Everything converted goes into out.
bool CReader::Read(Import& out)
{
    if (m_bytes.size() < kHeaderBytes)
        return false;
    // The tag decides before anything else is read: a 7.0 header's values have another layout.
    archive tagReader;
    tagReader.SetBlock(m_bytes.first(8));
    PhFileHead tag;
    tagReader.Value(tag.fileTag);
    tagReader.Value(tag.fileMagic);
    tagReader.Value(tag.fileVersion);
    if (tag.fileTag != (m_v70 ? kFileTag70 : kFileTag) || tag.fileMagic != kFileMagic ||
        tag.fileVersion != (m_v70 ? kFileVersion70 : kFileVersion))
        return false;
    const PhHeader header = LoadHeader(m_bytes.first(kHeaderBytes), m_v70);
    // The reference table has 25 slots of 8 bytes from 960 on and so ends at 1160. Blob relies on
    // these bytes being there.
    if (m_bytes.size() < kFirstBlobOffset)
        ThrowBadFormat();

    // The font table comes first: the default text and the reports name their fonts by it.
    if (const auto blob = m_v70 ? std::nullopt : Blob(kFontTableBlob)) {
        m_conv.fontNamesById = ReadFontTableBlob(*blob);
        for (const auto& [id, face] : m_conv.fontNamesById)
            DebugLog(face);
    }

    out.scratch = std::make_unique<CZandrelDoc>();
    CZandrelDoc& doc = *out.scratch;
    // The ticket below is applied to this copy of the printer settings, so the target's own stay
    // untouched if a later blob fails.
    doc.m_printerSettings.SetBlocks(m_target.m_printerSettings.GetBlocks());
    doc.m_dashStyles = m_target.m_dashStyles;
    ReadSettings(header, doc);

    if (m_target.m_usesPrinter) {
        std::string ticket;
        if (const auto blob = Blob(kPrintTicketBlob))
            ticket = ReadTicketBlob(*blob);
        DebugLog(ticket);
        ReadPageFormatTicket(ticket, doc.m_printerSettings, m_v70);
    }
    // The print settings are merely logged, yet a reference reaching past the end of the file
    // still ends the import here.
    if (const auto blob = Blob(kPrintSettingsBlob))
        DebugLog(std::string(blob->begin(), blob->end()));
    // Without a printer the file's page stands; a printer's printable page replaces it.
    if (m_target.m_usesPrinter && GetPrinterSource() != nullptr) {
        // A changed page sets printerPage, which makes ReadVersion fit the drawing size to the
        // shapes afterwards.
        const SIZE page = doc.GetPrintablePageSize();
        if (page.cx != doc.m_size.pageWidth || page.cy != doc.m_size.pageHeight) {
            doc.m_size.pageWidth = page.cx;
            doc.m_size.pageHeight = page.cy;
            out.printerPage = true;
        }
    }
    // The page size must be final before the page counts, which are limited by dividing by it.
    // With a maximum width of 10000 and pages 3000 wide, at most 3 would fit across.
    doc.m_size.MakeSafe();
    doc.m_size.pageWidth = std::min(doc.m_size.pageWidth, CDrawingSize::kMaxWidth);
    doc.m_size.pageHeight = std::min(doc.m_size.pageHeight, CDrawingSize::kMaxHeight);
    doc.m_size.pagesAcross =
        std::min(doc.m_size.pagesAcross, std::max(1, CDrawingSize::kMaxWidth / doc.m_size.pageWidth));
    doc.m_size.pagesDown =
        std::min(doc.m_size.pagesDown, std::max(1, CDrawingSize::kMaxHeight / doc.m_size.pageHeight));

    if (const auto blob = Blob(kPaletteBlob)) {
        const std::vector<PhPaletteEntry> entries = ReadPaletteBlob(*blob, m_v70);
        if (!entries.empty()) {
            std::vector<PALETTEENTRY> colours;
            colours.reserve(entries.size());
            for (const PhPaletteEntry& e : entries) {
                // 7.0 stores channels as floating-point numbers. 6.0 has wider integers whose low
                // byte is dropped: 0x8040 becomes 0x80.
                if (m_v70)
                    colours.push_back({ChannelFromFile(e.entryColorF[0]), ChannelFromFile(e.entryColorF[1]),
                                       ChannelFromFile(e.entryColorF[2]), 0});
                else
                    colours.push_back({BYTE(e.entryColor.red >> 8), BYTE(e.entryColor.green >> 8),
                                       BYTE(e.entryColor.blue >> 8), 0});
            }
            doc.m_palette.CreatePalette(colours);
            out.palette = true;
        }
    }
    if (const auto blob = Blob(kFillListBlob); blob && IsFillListBlob(*blob)) {
        // Set even if the list turns out empty, in which case the drawing's fills are cleared. An
        // item with neither a pattern nor a gradient is left out.
        out.fills.emplace();
        for (FillListItem& item : ReadFillList(*blob)) {
            if (item.pattern)
                out.fills->emplace_back(CPackedDIB(item.pattern->ToPacked()));
            else if (item.gradient)
                out.fills->emplace_back(std::move(*item.gradient));
        }
    }
    // Must come before ReadLayers, which passes m_bitmaps on to the layer streams.
    if (const auto blob = Blob(kBitmapTableBlob))
        m_v70 ? ReadImages(*blob) : ReadBitmaps(*blob);
    if (const auto blob = Blob(kReportsBlob))
        ReadReports(*blob, out);
    if (const auto blob = Blob(kLayerListBlob))
        ReadLayers(*blob, doc);
    DebugLog("End");
    if (const auto blob = Blob(kFieldNamesBlob)) {
        std::array<std::string, 4> names = ReadFieldNamesBlob(*blob);
        for (auto& name : names)
            name = NameFromFile(name);
        out.fieldNames = std::move(names);
    }
    // 7.0 scroll values have 32 bits: two thirds of them taken without overflow.
    out.scroll = {LONG(std::int64_t(header.defaults.zoomInfo.scrollH) * 2 / 3),
                  LONG(std::int64_t(header.defaults.zoomInfo.scrollV) * 2 / 3)};
    return true;
}

// Moves what the file set into the drawing; nothing here fails on the file's account.
void TakeImport(CZandrelDoc& doc, Import& in)
{
    CZandrelDoc& from = *in.scratch;
    // The sizes are copied one by one, so other members of m_size keep the drawing's values.
    doc.m_size.pageWidth = from.m_size.pageWidth;
    doc.m_size.pageHeight = from.m_size.pageHeight;
    doc.m_size.pagesAcross = from.m_size.pagesAcross;
    doc.m_size.pagesDown = from.m_size.pagesDown;
    doc.m_size.printOrder = from.m_size.printOrder;
    doc.m_size.lastPageFirst = from.m_size.lastPageFirst;
    doc.m_size.registrationMarks = from.m_size.registrationMarks;

    doc.m_unitsCode = from.m_unitsCode;
    doc.m_hideMetricUnits = from.m_hideMetricUnits;
    doc.m_places = from.m_places;
    doc.m_anglePlaces = from.m_anglePlaces;
    doc.m_dimUnit = from.m_dimUnit;
    doc.m_englishUnits = from.m_englishUnits;
    doc.m_resolutionCode = from.m_resolutionCode;
    doc.m_defaultScaleIndex = from.m_defaultScaleIndex;
    doc.m_customScale = from.m_customScale;
    doc.m_angleSnap = from.m_angleSnap;
    // Sets the dimension unit again from the document's own members, so the units, places,
    // resolution and angle snap above must be copied first.
    doc.m_dimUnit.SetUnits(doc.m_unitsCode, doc.m_hideMetricUnits, std::int16_t(doc.m_places),
                           doc.m_resolutionCode, std::int16_t(doc.m_angleSnap.GetAngleDisplay()),
                           std::int16_t(doc.m_anglePlaces));
    doc.m_dimStandard = from.m_dimStandard;
    doc.m_dimFormats = from.m_dimFormats;
    doc.m_origin = from.m_origin;
    doc.m_fill = from.m_fill;
    doc.m_pen = from.m_pen;
    doc.m_parallel = from.m_parallel;
    doc.m_textParams = from.m_textParams;

    doc.m_hideGridLines = from.m_hideGridLines;
    doc.m_hideText = from.m_hideText;
    doc.m_showRulers = from.m_showRulers;
    doc.m_snapToObject = from.m_snapToObject;
    doc.m_standardRulers = from.m_standardRulers;
    doc.m_hidePageBreaks = from.m_hidePageBreaks;
    // The zoom limit belongs to the target and survives the copy; ReadVersion updates it once the
    // new size is in place.
    const std::int32_t maxShift = doc.m_zoom.maxShift;
    doc.m_zoom = from.m_zoom;
    doc.m_zoom.maxShift = maxShift;
    if (doc.m_usesPrinter)
        doc.m_printerSettings.SetBlocks(from.m_printerSettings.GetBlocks());
    // The palette changes owner instead of being copied, so it does not go away with the scratch
    // document.
    if (in.palette)
        doc.m_palette.Attach(from.m_palette.Detach());

    // Patterns and gradients go into separate slots, each numbered from 0, while the list keeps
    // the file's order. Pattern, gradient, pattern gives pattern slots 0 and 1, gradient slot 0,
    // and a list of pattern 0, gradient 0, pattern 1.
    if (in.fills) {
        CPackedItemArray list;
        int patterns = 0;
        int gradients = 0;
        for (auto& item : *in.fills) {
            if (auto* pattern = std::get_if<CPackedDIB>(&item)) {
                doc.GetPatternSlots()[std::size_t(patterns)] = std::move(*pattern);
                doc.SetPatternCount(patterns + 1);
                doc.UpdatePatternHash(patterns);
                CPackedItem entry(CPackedItem::kPattern);
                entry.SetIndex(doc, patterns++);
                list.push_back(std::move(entry));
            } else {
                doc.GetGradientSlots()[std::size_t(gradients)] = std::move(std::get<CGradientPack>(item));
                doc.SetGradientCount(gradients + 1);
                CPackedItem entry(CPackedItem::kGradient);
                entry.SetIndex(doc, gradients++);
                list.push_back(std::move(entry));
            }
        }
        // Needed for a kind that the file's list lacks: the loop then never sets its count, and
        // the drawing's old one would remain.
        doc.SetPatternCount(patterns);
        doc.SetGradientCount(gradients);
        doc.GetFillList() = std::move(list);
    }
    if (in.reports)
        doc.m_reports = std::move(*in.reports);
    // The file has names 2 to 5, so they go to indexes 1 to 4 and the first name stays.
    if (in.fieldNames)
        std::copy(in.fieldNames->begin(), in.fieldNames->end(), doc.m_fieldNames.begin() + 1);

    // The file's layers replace the drawing's; a file without any leaves one empty layer.
    doc.m_layers = std::move(from.m_layers);
    // A container that was moved from has unspecified contents, so it is emptied explicitly.
    from.m_layers.clear();
    if (doc.m_layers.empty()) {
        doc.AppendLayer(std::make_unique<CLayer>());
        from.m_activeLayer = 0;
        from.m_activeLayerWasHidden = false;
    }
    // The old index refers to layers that have just been replaced, so it is cleared before
    // SetActiveLayer runs.
    doc.m_activeLayer = -1;
    doc.m_activeLayerWasHidden = false;
    doc.SetActiveLayer(std::clamp(from.m_activeLayer, 0, doc.GetLayerCount() - 1));
    // Set after SetActiveLayer so that the call cannot overwrite the state taken from the file.
    doc.m_activeLayerWasHidden = from.m_activeLayerWasHidden;
}

} // namespace

namespace {

// False means another version, with the document untouched; exceptions from Read pass through to
// the caller. The views are told last, when the document is complete.
bool ReadVersion(CZandrelDoc& doc, std::span<const std::uint8_t> bytes, bool v70)
{
    Import import;
    {
        CReader reader(doc, bytes, v70);
        if (!reader.Read(import))
            return false;
    }
    TakeImport(doc, import);
    // Dimension texts stay as the file holds them, whether or not the drawing has a window.
    doc.UpdateMaxZoom();
    if (doc.m_usesPrinter) {
        // Only a page size taken from the printer needs this: the shapes were placed for the
        // file's page and may reach beyond the new one.
        if (import.printerPage) {
            doc.GrowDrawingSizeToShapes(true);
            doc.UpdateAllViews(nullptr, kHintDrawingSize);
        }
        doc.UpdateAllViews(nullptr, kHintRepaintAll);
        DocHintPayload payload;
        payload.point = import.scroll;
        doc.UpdateAllViews(nullptr, kHintZoomChanged, payload);
    }
    return true;
}

// Reads the whole file into memory and reports every CException or standard exception as false. On
// success the reason is not touched; it may be null.
bool LoadFile(CZandrelDoc& doc, const std::string& path, std::string* reason, bool v70)
{
    try {
        CFile file;
        CFileException error;
        if (!file.Open(path, CFile::modeRead, &error))
            throw error;
        const std::uint64_t length = file.GetLength();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        // Fewer bytes than the file's length are treated as an unexpected end, not parsed as a
        // shorter drawing.
        if (file.Read(bytes.data(), bytes.size()) != bytes.size())
            throw CArchiveException(CArchiveException::endOfFile);
        if (ReadVersion(doc, bytes, v70))
            return true;
        if (reason != nullptr)
            *reason = v70 ? "not a version 7.0 drawing" : "not a version 6.0 drawing";
    } catch (const CException& e) {
        // what() is tested because assigning a null pointer to a std::string is undefined.
        if (reason != nullptr)
            *reason = e.what() != nullptr ? e.what() : "";
    } catch (const std::exception& e) {
        if (reason != nullptr)
            *reason = e.what();
    }
    DebugLog(reason != nullptr ? *reason : std::string());
    return false;
}

} // namespace

// Unlike LoadQV60File, this lets exceptions for damaged data reach the caller; false means only
// that the bytes are not a 6.0 drawing.
bool ReadQV60(CZandrelDoc& doc, std::span<const std::uint8_t> bytes)
{
    return ReadVersion(doc, bytes, false);
}

bool ReadQV70(CZandrelDoc& doc, std::span<const std::uint8_t> bytes)
{
    return ReadVersion(doc, bytes, true);
}

bool LoadQV60File(CZandrelDoc& doc, const std::string& path, std::string* reason)
{
    return LoadFile(doc, path, reason, false);
}

bool LoadQV70File(CZandrelDoc& doc, const std::string& path, std::string* reason)
{
    return LoadFile(doc, path, reason, true);
}

} // namespace formatQV60

void InstallQV70Reader()
{
    // The hook's int argument is ignored. The reason is not passed on to the caller, but giving
    // LoadQV70File a string lets the debug log show why a load failed.
    ForeignFormats().loadQV70 = [](CZandrelDoc& doc, const std::string& path, int) {
        std::string reason;
        return formatQV60::LoadQV70File(doc, path, &reason);
    };
}

void InstallQV60Reader()
{
    ForeignFormats().loadQV60 = [](CZandrelDoc& doc, const std::string& path, int) {
        std::string reason;
        return formatQV60::LoadQV60File(doc, path, &reason);
    };
}
