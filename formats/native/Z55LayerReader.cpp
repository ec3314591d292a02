/*
 * Rebuilds one layer's shapes from a block of length-prefixed records. A record is copied, swapped
 * to native order by a cursor sequence fitted to its type, turned into a shape and given its
 * header attributes; blocks that follow it in the stream are consumed in a fixed order, or the
 * next length would be read from the wrong place. Tables keyed by record id live for one layer and
 * connect labels, dimension lines, groups and meta-polygons, since a record may name one that
 * comes later. Once the records are read, late labels are attached, resolved links are handed over
 * and the parent ids are turned into real containment.
 */
#include "formats/native/Z55LayerReader.h"

#include "dimensions/DimensionClasses.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "formats/native/QvdRecords.h"
#include "formats/native/RecordTypes.h"
#include "formats/native/ResourceData.h"
#include "geometry/Angle.h"
#include "geometry/Fixed.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/ThrowBadFormat.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"
#include "platform/text/CodePage.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "shapes/ShapeDocument.h"
#include "shapes/records/SwapCursor.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Offsets in the code below count from the start of the record, so they include this header: a
// type's own fields begin at 42.
constexpr std::size_t kHeader = CZ55Context::kHeaderLength;
// The extra data's list header and items.
constexpr std::size_t kListHeader = 30;
constexpr std::size_t kExtraItem = 6;
// A hundred tags with four character sets each, so at most 400 runs can be given one.
constexpr std::int16_t kFirstCharSetTag = 600;
constexpr std::int16_t kLastCharSetTag = 699;
// The text body's head before the characters.
constexpr std::size_t kTextHead = 22;
// First character (4), three shorts (6), a style byte with its neighbour (2), then the size and
// three colour components (8).
constexpr std::size_t kStyleRun = 20;

bool IsDimensionType(std::uint16_t type)
{
    // Decides between ReadDimension and MakeShape. The range test needs the linear, radial and
    // angular type numbers to stay in one unbroken ascending run; ReadDimension depends on the
    // same order when it tells linear from radial.
    return (type >= recordtype::kTypeFirstLinearDim && type <= recordtype::kTypeAngularDim) ||
           type == recordtype::kTypeDimLine || type == recordtype::kTypeAreaLabel ||
           type == recordtype::kTypeDimText;
}

// Records whose fill record stands at 42 (all fill shapes).
bool HasFillAt42(std::uint16_t type)
{
    return type != recordtype::kTypeLine && type != recordtype::kTypeGroup &&
           type != recordtype::kTypeParallelLine;
}

// Clockwise from the upward direction, as the records store angles: 90 degrees minus a
// counter-clockwise angle, in [0, 360).
Fixed FileAngle(Fixed counterClockwise)
{
    // An angle of 180 gives 90 - 180 = -90, which normalises to 270; an angle of 90 gives 0.
    return NormalizeAngle(WrapSub(kAngle90, counterClockwise));
}

// Bytes of the edition's code page from the file's characters.
std::string TextFromFile(std::span<const std::uint8_t> bytes)
{
    // One character comes out for each byte, so counts stored beside the text stay valid for the
    // result.
    std::string out(bytes.size(), '\0');
    std::transform(bytes.begin(), bytes.end(), out.begin(),
                   [](std::uint8_t b) { return char(TextCharFromFile(b)); });
    return out;
}

} // namespace

// One record, copied so that its swap program can turn it into native order in place.
class CZ55LayerReader::CRecord {
public:
    // native: the bytes are in native order already (a widened .qvd record); the swap
    // programs then only walk and check them.
    CRecord(std::span<const std::uint8_t> bytes, bool native = false) : m_record(bytes.size()), m_native(native)
    {
        std::copy(bytes.begin(), bytes.end(), m_record.GetData());
    }

    // A view of the record's own copy: it shows the byte order that the swaps so far have left and
    // must not outlive the record.
    std::span<const std::uint8_t> Bytes() const { return m_record.Bytes(); }
    CSwapCursor Cursor()
    {
        // A new cursor starts at byte 0 again. Swapping a field twice would turn it back into file
        // order, so callers skip what has been swapped already, the header above all.
        CSwapCursor cursor = m_record.Cursor();
        if (m_native)
            cursor.KeepOrder();
        return cursor;
    }
    // The common header turned into native order; a cursor behind it.
    CSwapCursor SwapHeader()
    {
        // To be called once for a record, before any header field is read through the native
        // accessors.
        CSwapCursor cursor = Cursor();
        cursor.SwapZ55ShapeHeader();
        return cursor;
    }

    // A record shorter than its type's fixed part, or than its counts say, is malformed.
    void Need(std::uint64_t length) const
    {
        // The length is 64 bits wide so that a fixed part plus a count times an item size cannot
        // wrap round and pass the test.
        if (length > m_record.GetLength())
            ThrowBadFormat();
    }

    // These accessors read little-endian values at record offsets, so a field has to be swapped
    // before it is read; only the position is checked here.
    std::uint8_t U8(std::size_t at) const { return *At(at, 1); }
    std::int16_t I16(std::size_t at) const { return ReadLittleSigned16(At(at, 2)); }
    std::uint16_t U16(std::size_t at) const { return std::uint16_t(I16(at)); }
    std::int32_t I32(std::size_t at) const { return ReadLittleSigned32(At(at, 4)); }
    std::uint32_t U32(std::size_t at) const { return std::uint32_t(I32(at)); }
    LongPoint Point(std::size_t at) const { return {I32(at), I32(at + 4)}; }
    // A big-endian value of a part the swap program leaves as it is.
    std::uint32_t BigU32(std::size_t at) const { return ReadBig32(At(at, 4)); }
    std::uint16_t BigU16(std::size_t at) const { return ReadBig16(At(at, 2)); }

private:
    const std::uint8_t* At(std::size_t at, std::size_t n) const
    {
        // The start is tested first so that the subtraction cannot wrap. With 50 bytes, four bytes
        // at 48 fail because 4 is more than 50 - 48 = 2. This backs up Need(), and raises an
        // end-of-file error instead of a bad-format one.
        if (at > m_record.GetLength() || n > m_record.GetLength() - at)
            throw CArchiveException(CArchiveException::endOfFile);
        return m_record.GetData() + at;
    }

    CShapeRecord m_record;
    bool m_native;
};

namespace {

// A count field that must be at least `minimum`.
int CheckedCount(int count, int minimum)
{
    // Counts come from signed 16-bit fields, so a negative one has to stop here, before a
    // conversion to an unsigned size makes it enormous.
    if (count < minimum)
        ThrowBadFormat();
    return count;
}

// The object-information block: u16 length, two u16, five strings {n, n characters, 0}.
void ReadInfoBlock(CResourceDataReader& in, CQVShape::InfoStrings& info)
{
    const std::uint16_t length = in.TakeU16();
    // The strings are read from a reader of their own: bytes left over after the fifth string are
    // skipped with the block, and a string cannot run on into the data behind it.
    CResourceDataReader block(in.TakeBytes(length));
    block.TakeBytes(4);
    for (std::string& s : info) {
        const std::uint8_t n = block.TakeU8();
        s = TextFromFile(block.TakeBytes(n));
        // The closing zero is stepped over without being checked; the count alone decides where a
        // string ends.
        block.TakeU8();
    }
}

// The extra-data block: u16 length, a list header, 6-byte items {i16 tag, u32 value}. With
// charSets, the run character sets of items 600 to 699 (four per item) are collected.
void ReadExtraBlock(CResourceDataReader& in, std::vector<std::uint8_t>* charSets)
{
    const std::uint16_t length = in.TakeU16();
    const std::span<const std::uint8_t> data = in.TakeBytes(length);
    // The block has been taken from the stream by now, so a caller with no use for the character
    // sets still leaves the reader at the next record.
    if (charSets == nullptr)
        return;
    if (length < kListHeader)
        ThrowBadFormat();
    const std::size_t count = ReadBig16(data.data() + 6);
    // The length test above keeps this subtraction from wrapping. A block of 42 bytes has room for
    // (42 - 30) / 6 = 2 items, so a count of 3 is malformed.
    if (count > (length - kListHeader) / kExtraItem)
        ThrowBadFormat();
    CResourceDataReader items(data.subspan(kListHeader, count * kExtraItem));
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t tag = std::int16_t(items.TakeU16());
        const std::uint32_t value = items.TakeU32();
        if (tag < kFirstCharSetTag || tag > kLastCharSetTag)
            continue;
        // Tag 601 covers runs 4 to 7. Its value is taken from the low byte up: 0x04030201 gives
        // them 1, 2, 3 and 4. Runs skipped by a gap in the tags get 0.
        const std::size_t first = std::size_t(tag - kFirstCharSetTag) * 4;
        if (charSets->size() < first + 4)
            charSets->resize(first + 4, 0);
        for (std::size_t j = 0; j < 4; ++j)
            (*charSets)[first + j] = std::uint8_t(value >> (8 * j));
    }
}

} // namespace

CZ55LayerReader::CZ55LayerReader(CZ55Context& context) : m_context(context)
{
}

CZ55LayerReader::~CZ55LayerReader() = default;

void CZ55LayerReader::ReadLayer(std::span<const std::uint8_t> block, std::uint32_t recordCount, CLayer& layer)
{
    // Parents and owners are looked up by id, so nothing from another layer may be left to answer
    // for this one.
    ClearTables();
    // Each record's shape goes in front of the layer's shapes; they are appended while
    // reading and moved to the front in that order once the records are read.
    const std::size_t before = layer.m_shapes.size();
    // The move is done by a destructor so that it also happens when a malformed record throws: the
    // shapes read until then still stand in their proper order.
    struct ToFront {
        CLayer& layer;
        std::size_t before;
        ~ToFront()
        {
            auto& shapes = layer.m_shapes;
            // With A B in the layer and records 1 2 3 appended, the list A B 1 2 3 becomes A B 3 2
            // 1 and then 3 2 1 A B, just as if each shape had been put in front when it was read.
            std::reverse(shapes.begin() + std::ptrdiff_t(before), shapes.end());
            std::rotate(shapes.begin(), shapes.begin() + std::ptrdiff_t(before), shapes.end());
        }
    };
    // Empties the tables on every way out. They hold plain pointers to shapes the layer owns and
    // may delete later, and they own the area labels whose text record never came.
    struct Clear {
        CZ55LayerReader& reader;
        ~Clear() { reader.ClearTables(); }
    } clear{*this};
    {
        // The inner scope ends the reordering before anything is erased from the list, which would
        // make the index in `before` wrong.
        ToFront toFront{layer, before};
        CResourceDataReader in(block);
        // With no records to read the block is not touched, so an empty one is accepted.
        if (recordCount > 0)
            in.TakeBytes(4); // the block's own record count; the layer entry's is the one read
        for (std::uint32_t i = 0; i < recordCount; ++i)
            ReadRecord(in, layer);
    }
    // Labels whose owners came after them join them now; those without one leave.
    for (const auto& [label, ownerId] : m_unattached) {
        // A label is dropped when its owner never came and also when the owner has a label by now,
        // so the first one attached stays.
        const auto owner = m_shapesById.find(ownerId);
        if (owner != m_shapesById.end() && owner->second->GetAttachedLabel() == nullptr) {
            owner->second->SetAreaLabel(label);
            continue;
        }
        // The label entered the layer's list when it was read, so it leaves the list before it is
        // deleted. Label texts are not entered in the other tables, so no pointer to it stays
        // behind there.
        std::erase(layer.m_shapes, static_cast<CQVShape*>(label));
        delete label;
    }
    m_unattached.clear();
    // This has to come before Assemble, which deletes shapes and removes their links from the
    // layer; links handed over afterwards could still name a deleted shape.
    if (m_links.takeResolved)
        m_links.takeResolved(layer);
    Assemble(layer);
    layer.BringShapesIntoDrawableRange();
}

void CZ55LayerReader::ClearTables()
{
    // m_sequence is not reset here, so the numbering of link targets carries on into the next
    // layer read.
    m_read.clear();
    m_shapesById.clear();
    m_groupsById.clear();
    m_metaPolysById.clear();
    m_runCharSets.clear();
    m_areaLabelsById.clear();
    m_dimLinesById.clear();
    m_unattached.clear();
}

void CZ55LayerReader::ReadRecord(CResourceDataReader& in, CLayer& layer)
{
    const std::uint16_t length = in.TakeU16();
    const std::span<const std::uint8_t> bytes = in.TakeBytes(length);
    // A .qvd record is first widened to this layout and is then in native order, so the code below
    // serves both kinds without further distinction.
    CRecord record = m_qvdRecords ? CRecord(WidenQvdRecord(bytes), true) : CRecord(bytes);
    record.Need(kHeader);
    record.SwapHeader();
    const std::uint16_t type = record.U16(CZ55Context::kHeaderType);
    // The character sets belong to a single text record; those of an earlier text must not reach
    // this one.
    m_runCharSets.clear();

    // ReadDimension also gets the stream because a dimension's label stands directly behind its
    // record, in front of the information block.
    std::unique_ptr<CQVShape> shape =
        IsDimensionType(type) ? ReadDimension(record, in, type) : MakeShape(record, type);

    CQVShape::InfoStrings info;
    const bool hasInfo = record.U32(CZ55Context::kHeaderInfo) != 0;
    if (hasInfo)
        ReadInfoBlock(in, info);
    if (record.U32(CZ55Context::kHeaderAreaLabel) != 0)
        ReadExtraBlock(in, type == recordtype::kTypeText ? &m_runCharSets : nullptr);
    // MakeText either returns a shape or throws, so there is one to dereference here. The extra
    // data had to be read first, as the style runs take their character sets from it.
    if (type == recordtype::kTypeText)
        ReadTextBody(static_cast<CQVText&>(*shape), in);
    // An unknown type, an unreadable bitmap or an area label still waiting for its text gives no
    // shape. The test stands this late so that the blocks behind the record are consumed all the
    // same.
    if (!shape)
        return;

    if (hasInfo)
        shape->SetValueStrings(info);
    // Works on a finished shape: the datum is matched against its handles and the extents are
    // computed from them.
    ApplyHeader(*shape, record, type);

    CQVShape* made = shape.get();
    layer.m_shapes.push_back(shape.release());
    const std::uint32_t id = record.U32(CZ55Context::kHeaderId);
    // Labels are written without a sequence number: they are no link targets.
    if (type == recordtype::kTypeDimText)
        return;
    // The parent id is only noted, since a group or meta-polygon may come after its members;
    // Assemble looks it up.
    m_read.push_back({made, record.U32(CZ55Context::kHeaderParent)});
    // When two records carry the same id, the first one keeps it and later lookups find that
    // shape.
    m_shapesById.emplace(id, made);
    if (type == recordtype::kTypeGroup)
        m_groupsById.emplace(id, static_cast<CQVGroupShape*>(made));
    else if (type == recordtype::kTypeMetaPoly)
        m_metaPolysById.emplace(id, made);
    else if (type == recordtype::kTypeDimLine)
        m_dimLinesById.emplace(id, static_cast<CQVDimLine*>(made));
    // The number is passed on before it is raised, and only shapes that come this far use one up.
    if (m_links.resolveShape)
        m_links.resolveShape(m_sequence, made);
    ++m_sequence;
}

void CZ55LayerReader::ApplyHeader(CQVShape& shape, const CRecord& record, std::uint16_t type)
{
    const std::span<const std::uint8_t> bytes = record.Bytes();
    if (HasFillAt42(type))
        shape.SetFillModel(m_context.GetFill(bytes, 42));
    const std::uint16_t flags = record.U16(CZ55Context::kHeaderFlags);
    PenModel pen = m_context.GetPenModel(bytes, CZ55Context::kHeaderPen);
    // Text records carry their vertical alignment in these bits instead.
    if (type != recordtype::kTypeText) {
        // The style bits under the mask are cleared first, so that the two header flags alone
        // decide them: with only the bit 7 flag set, the style gets 0x80 whatever the pen record
        // held there.
        pen.style &= BYTE(~kPenStyleMask);
        if (flags & CZ55Context::kFlagPenStyleBit6)
            pen.style |= 0x40;
        if (flags & CZ55Context::kFlagPenStyleBit7)
            pen.style |= 0x80;
    }
    shape.CopyPenModel(pen);
    shape.locked = (flags & CZ55Context::kFlagLocked) != 0;
    shape.rotation = NormalizeAngle(record.I32(CZ55Context::kHeaderRotation));
    shape.datum = record.Point(CZ55Context::kHeaderDatum);
    // The datum type is not stored as such: a datum at a handle sets neither flag.
    if (flags & CZ55Context::kFlagCentreDatum) {
        // The centre flag wins when both flags are set.
        shape.datumType = kDatumCentre;
    } else if (flags & CZ55Context::kFlagFreeDatum) {
        shape.datumType = kDatumFree;
    } else {
        // Without a flag the stored point has to coincide with a handle, whose index becomes the
        // datum type. When none matches, the datum counts as free and keeps its point.
        const int handle = shape.FindShapeHandle(shape.datum);
        shape.datumType = std::int16_t(handle >= 0 ? handle : kDatumFree);
    }
    // A group has no members yet, so its extents wait until Assemble has filled it.
    if (type != recordtype::kTypeGroup)
        shape.UpdateExtents();
}

std::unique_ptr<CQVShape> CZ55LayerReader::MakeShape(CRecord& record, std::uint16_t type)
{
    // The cases share one order: check the fixed length, swap the fixed part, read the count now
    // in native order, check the length again with that count, and only then swap the points. The
    // header is skipped because ReadRecord has swapped it.
    CSwapCursor c = record.Cursor();
    c.Skip(kHeader);
    const Fixed rotation = record.I32(CZ55Context::kHeaderRotation);

    switch (type) {
    case recordtype::kTypeLine: {
        record.Need(64);
        // From 42: a short, two bytes skipped, a point at 46, two bytes skipped and a point at 56,
        // which ends at 64, the length just checked.
        c.SwapShorts(1).Skip(2).SwapPoints(1).Skip(2).SwapPoints(1);
        return std::make_unique<CQVLineShape>(record.Point(46), record.Point(56), record.I16(42));
    }
    case recordtype::kTypeGroup: {
        // The member ids are not needed: members name their group as parent.
        record.Need(44);
        // The cursor does not touch the count or the ids, so the count is read big-endian. It
        // serves only to check that the list of ids is complete.
        const std::uint16_t n = record.BigU16(42);
        record.Need(44 + 4 * std::uint64_t(n));
        return std::make_unique<CQVGroupShape>();
    }
    case recordtype::kTypeParallelLine: {
        record.Need(116);
        c.SwapShorts(2).SwapLongs(1).SwapShorts(1).SwapShorts(1).SwapPointsAfterShort(6);
        ParallelAttr attr(kAttrColor);
        m_context.GetParallelAttr(record.Bytes(), 42, attr);
        return std::make_unique<CQVParallelLine>(record.Point(58), record.Point(88), attr);
    }
    case recordtype::kTypeFreehand:
    case recordtype::kTypePolygon: {
        record.Need(52);
        c.SwapShorts(3).Skip(2).SwapShorts(1);
        // A vertex takes ten bytes, a short and the point behind it, so vertex i stands at 54 + 10
        // * i. Three vertices need 52 + 30 = 82 bytes.
        const int n = CheckedCount(record.I16(50), 2);
        record.Need(52 + 10 * std::uint64_t(n));
        c.SwapPointsAfterShort(std::size_t(n));
        auto polygon = std::make_unique<CQVPolygonShape>(
            type == recordtype::kTypeFreehand ? kPolyFreehand : kPolyPolygon, n, record.U8(48) != 0);
        for (int i = 0; i < n; ++i)
            polygon->SetShapeHandle(i, record.Point(54 + 10 * std::size_t(i)));
        return polygon;
    }
    case recordtype::kTypeSmoothFreehand:
    case recordtype::kTypeSmoothPolygon: {
        record.Need(52);
        c.SwapShorts(3).Skip(2).SwapShorts(1);
        const bool closed = record.U8(48) != 0;
        const int s = CheckedCount(record.I16(50), 0);
        // The curve's chain of 3 * s + 1 points comes first and the vertices follow it. A closed
        // polygon with s = 4 has 13 chain points and 4 vertices, the first at 52 + 130 + 2 = 184.
        // An open one has 5 vertices as a freehand and 6 as a polygon. The chain is swapped but
        // not used; the shape is made from the vertices alone.
        const std::size_t chain = 3 * std::size_t(s) + 1;
        const int n = closed ? s : s + (type == recordtype::kTypeSmoothFreehand ? 1 : 2);
        // The limit applies to the vertices, not to s: an open smooth polygon with s = 0 still has
        // two and passes, while a closed one needs s to be at least 2.
        CheckedCount(n, 2);
        record.Need(52 + 10 * (std::uint64_t(chain) + std::uint64_t(n)));
        c.SwapPointsAfterShort(chain + std::size_t(n));
        auto polygon = std::make_unique<CQVPolygonShape>(
            type == recordtype::kTypeSmoothFreehand ? kPolySmoothFreehand : kPolySmoothPolygon, n, closed);
        const std::size_t first = 52 + 10 * chain + 2;
        for (int i = 0; i < n; ++i)
            polygon->SetShapeHandle(i, record.Point(first + 10 * std::size_t(i)));
        return polygon;
    }
    case recordtype::kTypeRectangle:
    case recordtype::kTypeCorneredRectangle: {
        record.Need(88);
        c.SwapShorts(3);
        // The corners stand at 50, 60, 70 and 80, and the last one ends at 88.
        for (int i = 0; i < 4; ++i)
            c.Skip(2).SwapPoints(1);
        auto rect = std::make_unique<CQVRectangle>(
            type == recordtype::kTypeRectangle ? CQVRectangle::kCentred : CQVRectangle::kCornered);
        for (int i = 0; i < 4; ++i)
            rect->SetShapeHandle(i, record.Point(50 + 10 * std::size_t(i)));
        return rect;
    }
    case recordtype::kTypeRndRectangle: {
        record.Need(100);
        c.SwapShorts(3);
        for (int i = 0; i < 4; ++i)
            c.Skip(2).SwapPoints(1);
        c.Skip(4).SwapPoints(1);
        std::int32_t cornerKind = CQVRndRectangle::kEllipticalCorners;
        if (record.U8(88) == 1)
            cornerKind = CQVRndRectangle::kScaledCorners;
        else if (record.U8(88) == 2)
            cornerKind = CQVRndRectangle::kRoundCorners;
        auto rect = std::make_unique<CQVRndRectangle>(cornerKind);
        // The corners are stored turned back to the rectangle's own frame, about the
        // midpoint of corners 1 and 3, which that turn does not move.
        const LongPoint c1 = record.Point(60), c3 = record.Point(80);
        // Half the difference is added to the first corner: x values of 30 and 10 give 30 + (-20)
        // / 2 = 20. The wrapping helpers keep extreme coordinates from overflowing a signed
        // integer.
        const LongPoint centre{WrapAdd(c1.x, WrapSub(c3.x, c1.x) / 2),
                               WrapAdd(c1.y, WrapSub(c3.y, c1.y) / 2)};
        for (int i = 0; i < 4; ++i)
            rect->SetShapeHandle(i, RotatePoint(record.Point(50 + 10 * std::size_t(i)), rotation, centre));
        // The record holds full widths and the shape takes halves, so -200 becomes 100. Halving
        // before taking the absolute value matters: the most negative value has no positive
        // counterpart until it is halved.
        rect->radii = {std::abs(record.I32(92) / 2), std::abs(record.I32(96) / 2)};
        return rect;
    }
    case recordtype::kTypeCircle: {
        record.Need(94);
        // The centre stands at 52, a long at 60 and three points at 66, 76 and 86. The
        // construction code at 48 decides which of them become handles, as each kind of circle
        // takes its own set.
        c.SwapShorts(3).Skip(4).SwapPoints(1).SwapLongs(1);
        for (int i = 0; i < 3; ++i)
            c.Skip(2).SwapPoints(1);
        std::unique_ptr<CQVCircle> circle;
        switch (record.U8(48)) {
        case 0:
            circle = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
            circle->SetShapeHandle(0, record.Point(52));
            circle->SetShapeHandle(1, record.Point(66));
            break;
        case 2:
            circle = std::make_unique<CQVCircle>(CQVCircle::kThreePoint);
            for (int i = 0; i < 3; ++i)
                circle->SetShapeHandle(i, record.Point(66 + 10 * std::size_t(i)));
            break;
        default:
            // Code 1, and codes no writer makes: a circle through two points.
            circle = std::make_unique<CQVCircle>(CQVCircle::kDiameter);
            circle->SetShapeHandle(0, record.Point(66));
            circle->SetShapeHandle(1, record.Point(76));
            break;
        }
        return circle;
    }
    case recordtype::kTypeRadialArc:
    case recordtype::kTypeThreePointArc: {
        record.Need(102);
        // The centre stands at 52, three longs from 60 and three points at 74, 84 and 94. The long
        // at 64 is the first angle, used below to find the direction.
        c.SwapShorts(3).Skip(2).SwapPointsAfterShort(1).SwapLongs(3).SwapPointsAfterShort(3);
        // Kinds no writer makes read as a radial arc.
        const std::uint8_t kind = record.U8(48) == CQVArcShape::kThreePoint ? CQVArcShape::kThreePoint
                                                                              : CQVArcShape::kRadial;
        auto arc = std::make_unique<CQVArcShape>(kind);
        if (kind == CQVArcShape::kRadial) {
            arc->SetShapeHandle(0, record.Point(52));
            arc->SetShapeHandle(1, record.Point(74));
            arc->SetShapeHandle(2, record.Point(84));
        } else {
            // The last two points change places here: the one at 94 becomes the second handle and
            // the one at 84 the third.
            arc->SetShapeHandle(0, record.Point(74));
            arc->SetShapeHandle(1, record.Point(94));
            arc->SetShapeHandle(2, record.Point(84));
        }
        // The first angle is the first vertex's unless the arc runs clockwise, when the
        // writer exchanged the two angles.
        const Fixed expected = FileAngle(VectorAngle(record.Point(74) - record.Point(52)));
        // The difference is folded into 0 to 180 degrees, so that angles on either side of zero
        // count as close: 359 against 1 gives 358, then the smaller of 358 and 2. Up to 400 raw
        // units pass as rounding, and an arc whose two angles coincide reads as counter-clockwise.
        Fixed difference = NormalizeAngle(WrapSub(record.I32(64), expected));
        difference = std::min(difference, WrapSub(kAngle360, difference));
        arc->direction = difference > 400 ? CQVArcShape::kClockwise : CQVArcShape::kCounterClockwise;
        return arc;
    }
    case recordtype::kTypeEllipticalArc: {
        record.Need(106);
        c.SwapShorts(3).Skip(2).SwapPointsAfterShort(1).SwapLongs(4).SwapPointsAfterShort(3);
        auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
        const LongPoint centre = record.Point(52);
        // The ends are stored counter-clockwise; the angles of a clockwise arc are exchanged.
        const Fixed rx = record.I32(60), ry = record.I32(64);
        const LongPoint first = record.Point(78), second = record.Point(88);
        // Compares the first stored angle with the angle at which the given end lies on the
        // ellipse, with the same folding and tolerance as for circular arcs.
        const auto storedAngleIs = [&](const LongPoint& p) {
            const Fixed expected = FileAngle(EllipseAngle(rx, ry, p, centre));
            const Fixed difference = NormalizeAngle(WrapSub(record.I32(68), expected));
            return std::min(difference, WrapSub(kAngle360, difference)) <= 400;
        };
        // Both tests are needed: when neither end fits the stored angle, or both do, the arc stays
        // counter-clockwise with its ends as stored.
        const bool clockwise = !storedAngleIs(first) && storedAngleIs(second);
        arc->SetShapeHandle(0, centre);
        arc->SetShapeHandle(1, clockwise ? second : first);
        arc->SetShapeHandle(2, clockwise ? first : second);
        // The fourth handle is a corner of the ellipse's turned bounding box, which carries both
        // radii in one point.
        arc->SetShapeHandle(3, centre + RotateVector({rx, ry}, rotation));
        arc->direction = clockwise ? CQVArcShape::kClockwise : CQVArcShape::kCounterClockwise;
        return arc;
    }
    case recordtype::kTypeEllipse: {
        record.Need(68);
        c.SwapShorts(3).Skip(4).SwapPoints(1).SwapLongs(2);
        auto ellipse = std::make_unique<CQVEllipse>(record.U8(48) != 0 ? CQVRectangle::kCornered
                                                                       : CQVRectangle::kCentred);
        const LongPoint centre = record.Point(52);
        const Fixed rx = record.I32(60), ry = record.I32(64);
        // The record gives centre and radii, the shape wants box corners. Radii of 30 and 20 give
        // (-30, -20), (30, -20), (30, 20) and (-30, 20), turned by the rotation and added to the
        // centre.
        const LongPoint offsets[4] = {
            {WrapNeg(rx), WrapNeg(ry)}, {rx, WrapNeg(ry)}, {rx, ry}, {WrapNeg(rx), ry}};
        for (int i = 0; i < 4; ++i)
            ellipse->SetShapeHandle(i, centre + RotateVector(offsets[i], rotation));
        return ellipse;
    }
    case recordtype::kTypeBezier: {
        record.Need(52);
        c.SwapShorts(3).Skip(2).SwapShorts(1);
        const int s = CheckedCount(record.I16(50), 1);
        // Neighbouring segments share an end point: two segments have 7 points and need 52 + 70 =
        // 122 bytes.
        const int n = 3 * s + 1;
        record.Need(52 + 10 * std::uint64_t(n));
        c.SwapPointsAfterShort(std::size_t(n));
        auto bezier = std::make_unique<CQVBezierShape>(n);
        bezier->SetClosed(record.U8(48) != 0);
        for (int i = 0; i < n; ++i)
            bezier->SetShapeHandle(i, record.Point(54 + 10 * std::size_t(i)));
        return bezier;
    }
    case recordtype::kTypeCubic: {
        record.Need(52);
        c.SwapShorts(3).Skip(2).SwapShorts(1);
        const bool closed = record.U8(48) != 0;
        const int s = CheckedCount(record.I16(50), 1);
        const std::size_t chain = 3 * std::size_t(s) + 1;
        record.Need(52 + 10 * std::uint64_t(chain));
        c.SwapPointsAfterShort(chain);
        // An open curve has one vertex more than it has segments; for a closed one the chain's
        // last point is not taken. With s = 3 the vertices stand at 54, 84 and 114, and at 144 as
        // well when the curve is open. A closed curve of one segment is refused.
        const int n = CheckedCount(closed ? s : s + 1, 2);
        auto cubic = std::make_unique<CQVCubicShape>(n, closed);
        // The points are the on-curve vertices of the chain.
        for (int i = 0; i < n; ++i)
            cubic->SetShapeHandle(i, record.Point(54 + 30 * std::size_t(i)));
        return cubic;
    }
    case recordtype::kTypeBitmap:
        return MakeBitmap(record);
    case recordtype::kTypeText:
        return MakeText(record);
    case recordtype::kTypeMetaPoly: {
        record.Need(64);
        c.SwapShorts(3).SwapPoints(1).Skip(2).SwapShorts(3);
        const int n = CheckedCount(record.I16(62), 0);
        record.Need(64 + 4 * std::uint64_t(n));
        // Empty: its parts name it as parent and give it their edges after the layer.
        return std::make_unique<CQVMetaPolyShape>();
    }
    case recordtype::kTypeParallelPolygon: {
        record.Need(64);
        c.SwapShorts(3).SwapShorts(2).SwapLongs(1).SwapShorts(1).Skip(2).SwapShorts(1);
        // The vertex windows start at 62 and leave the count in front of them as it is.
        const int n = CheckedCount(record.I16(62), 2);
        record.Need(64 + 30 * std::uint64_t(n));
        c.SwapPointsAfterShort(3 * std::size_t(n));
        ParallelAttr attr(kAttrColor);
        m_context.GetParallelAttr(record.Bytes(), 48, attr);
        auto wall = std::make_unique<CQVParallelPolygon>(n, record.U8(60) != 0, attr);
        for (int i = 0; i < n; ++i)
            wall->SetShapeHandle(i, record.Point(66 + 10 * std::size_t(i)));
        return wall;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<CQVShape> CZ55LayerReader::MakeBitmap(CRecord& record)
{
    record.Need(98);
    CSwapCursor c = record.Cursor();
    // The source rectangle at 88 consists of four shorts swapped as two longs, which also
    // exchanges the shorts within each pair. That is why the horizontal value is read at 88 and
    // the vertical one at 90, and likewise at 92 and 94.
    c.Skip(kHeader).SwapShorts(3).SwapPointsAfterShort(4).SwapLongs(2).SwapShorts(1);
    const int number = record.I16(96);
    // A number outside the bitmaps at hand, or no function to read them with, costs only this
    // shape: the null result lets the rest of the layer load.
    if (number < 0 || number >= m_bitmaps.count || !m_bitmaps.read)
        return nullptr;
    POINT origin{};
    std::unique_ptr<CDib> image = m_bitmaps.read(number, origin);
    if (!image)
        return nullptr;
    // The source rectangle in the bitmap's own pixels, kept inside them.
    const auto clampTo = [](std::int64_t v, LONG limit) {
        return LONG(std::clamp<std::int64_t>(v, 0, limit));
    };
    RECT source{clampTo(std::int64_t(record.I16(88)) - origin.x, image->Width()),
                clampTo(std::int64_t(record.I16(90)) - origin.y, image->Height()),
                clampTo(std::int64_t(record.I16(92)) - origin.x, image->Width()),
                clampTo(std::int64_t(record.I16(94)) - origin.y, image->Height())};
    // Two opposite corners, the first and the third, fix the placement; the points at 60 and 80
    // are not used.
    const LongPoint topLeft = record.Point(50), bottomRight = record.Point(70);
    const LongRect placement{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return std::make_unique<CQVBitmap>(source, placement, std::move(image));
}

std::unique_ptr<CQVShape> CZ55LayerReader::MakeText(CRecord& record)
{
    record.Need(104);
    CSwapCursor c = record.Cursor();
    // Four handle points follow at 66, 76, 86 and 96. The characters and their styles are not in
    // this record; ReadTextBody fills them in from the stream.
    c.Skip(kHeader).SwapShorts(3).Skip(2).SwapLongs(2).SwapShorts(1).Skip(2).SwapShorts(1);
    for (int i = 0; i < 4; ++i)
        c.Skip(2).SwapPoints(1);

    auto text = std::make_unique<CQVText>(record.U8(48) != 0 ? CQVText::kFrame : CQVText::kAnchor);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, record.Point(66 + 10 * std::size_t(i)));
    TextParams& params = text->textParams;
    const std::int16_t justification = record.I16(62);
    // Stored as -1 and 1, kept as 2 and 1; other values become 0.
    params.hAlign = justification == -1 ? 2 : justification == 1 ? 1 : 0;
    // Bits 10 and 11 of the header flags: 0x0400 gives 1, 0x0800 gives 2, and both together count
    // as 0. ApplyHeader leaves the pen style alone for text because of this use.
    const int vertical = (record.U16(CZ55Context::kHeaderFlags) >> 10) & 3;
    params.vAlign = vertical == 1 || vertical == 2 ? BYTE(vertical) : 0;
    const std::uint8_t spacing = record.U8(60);
    params.spacing = spacing == 254 ? 1 : spacing == 255 ? 2 : 0;
    return text;
}

void CZ55LayerReader::ReadTextBody(CQVText& text, CResourceDataReader& in)
{
    // The layout of a TextEdit record: a head, the characters, the style runs.
    std::vector<std::uint8_t> head(kTextHead);
    const auto headBytes = in.TakeBytes(kTextHead);
    std::copy(headBytes.begin(), headBytes.end(), head.begin());
    CSwapCursor(head.data(), head.size()).SwapLongs(4).SwapShorts(1).SwapLongs(1);
    // The length is unsigned, so a text can hold up to 65535 characters.
    const std::size_t length = ReadLittle16(head.data() + 16);
    const std::span<const std::uint8_t> chars = in.TakeBytes(length);
    const std::size_t runCount = in.TakeU16();
    const std::span<const std::uint8_t> runBytes = in.TakeBytes(runCount * kStyleRun);
    // A character takes its style from a run, so text without runs cannot be represented; the loop
    // at the end would have nothing to index. An empty text without runs is accepted.
    if (runCount == 0 && length != 0)
        ThrowBadFormat();

    struct Run {
        std::size_t first;
        CStyledTextStyle style;
    };
    std::vector<Run> runs;
    runs.reserve(runCount);
    std::vector<std::uint8_t> native(runBytes.begin(), runBytes.end());
    for (std::size_t j = 0; j < runCount; ++j) {
        std::uint8_t* r = native.data() + j * kStyleRun;
        // In a run, the first character stands at 0, the height at 4, the font at 8, the style
        // byte at 10, the size at 12 and the colour from 14. The style byte is skipped because a
        // single byte has no order to change.
        CSwapCursor(r, kStyleRun).SwapLongs(1).SwapShorts(3).Skip(2).SwapShorts(4);
        const CRecord run(std::span<const std::uint8_t>(r, kStyleRun));
        const std::int32_t first = run.I32(0);
        // Runs start inside the text, in order.
        if (first < 0 || std::size_t(first) > length ||
            (!runs.empty() && std::size_t(first) < runs.back().first))
            ThrowBadFormat();
        // Runs past the character sets given take the last one.
        const int charSet = m_runCharSets.empty() ? -1 : m_runCharSets[std::min(j, m_runCharSets.size() - 1)];
        Run out{std::size_t(first), {}};
        std::memset(&out.style, 0, sizeof out.style);
        const int size = run.I16(12);
        out.style.font = m_context.GetTextParams(run.U16(8), size, run.U8(10), charSet);
        // The font's own height comes back exactly when it agrees with the size in points.
        const int height = run.I16(4);
        // The height is in pixels at 96 to the inch: 16 gives 16 * 72 / 96 = 12 points and is kept
        // when the size is 12. In a Windows font record, a negative height means the height of the
        // characters, not of the cell.
        if (height > 0 && MulDiv(height, 72, 96) == size)
            out.style.font.lfHeight = -height;
        // Colour components are 16 bits wide and the high byte is kept: 0xFFFF becomes 255.
        out.style.color = RGB(run.U16(14) >> 8, run.U16(16) >> 8, run.U16(18) >> 8);
        runs.push_back(out);
    }

    // The shape's own font is its first run's.
    if (!runs.empty())
        text.textParams.font = runs.front().style.font;
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // Moves on while the next run starts at or before this character. With runs at 0, 5 and 5,
        // character 5 takes the third, so an empty run is passed over. Characters in front of the
        // first run's start take the first run.
        while (run + 1 < runs.size() && runs[run + 1].first <= i)
            ++run;
        // The characters are the edition's code page as they stand, lines ended by CR.
        const std::uint8_t ch = chars[i];
        text.styledText.AppendChar(ch == 13 ? BYTE(10) : BYTE(ch), runs[run].style);
    }
}

std::unique_ptr<CQVShape> CZ55LayerReader::ReadDimension(CRecord& record, CResourceDataReader& in,
                                                         std::uint16_t type)
{
    // Linear and radial dimensions have 13 points from 250 on, ten bytes apart: the last starts at
    // 370 and ends at 378. The other types replace this length with their own.
    std::size_t fixed = 378;
    if (type == recordtype::kTypeCenterDim)
        fixed = 266;
    else if (type == recordtype::kTypeAngularDim)
        fixed = 382;
    else if (type == recordtype::kTypeDimLine)
        fixed = 82;
    else if (type == recordtype::kTypeAreaLabel)
        fixed = 64;
    else if (type == recordtype::kTypeDimText)
        fixed = 102;
    record.Need(fixed);
    CSwapCursor body = record.Cursor();
    body.Skip(kHeader);
    const std::span<const std::uint8_t> bytes = record.Bytes();
    switch (type) {
    case recordtype::kTypeCenterDim: {
        CQVCenterDim::SwapRecordBody(CQVAssocDim::SwapZ55DimensionBody(body));
        DimFormat format = m_context.GetDimFormat(bytes, 66);
        // The rounding is kept in bits 8 to 11 of the word at 48, outside the format record:
        // 0x0312 gives 3.
        format.roundOff = std::int16_t((record.U16(48) >> 8) & 0x0F);
        auto mark = std::make_unique<CQVCenterDim>(m_context.GetDimStandard(bytes, 94), format, record.Point(250),
                                                   record.I32(258), record.I32(262));
        // Needs a document that supplies units. The cast gives null for any other and also when
        // there is no document, and the mark is then left as constructed.
        if (const auto* units = dynamic_cast<const CDocZoomSource*>(m_context.GetDocument()))
            mark->RecalcDim(CDocMapper(units));
        return mark;
    }
    case recordtype::kTypeDimLine: {
        body.SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
        auto line = std::make_unique<CQVDimLine>(record.Point(46), record.Point(56), CQVDimLine::kHorizontal);
        line->role = CQVDimLine::RoleFromFlags(record.U16(64), nullptr);
        // The word at 42 can only change a role that the flags left at horizontal; any other role
        // from the flags stands.
        if (line->role == CQVDimLine::kHorizontal && record.I16(42) == CQVDimLine::kBelow)
            line->role = CQVDimLine::kBelow;
        return line;
    }
    case recordtype::kTypeAreaLabel: {
        body.SwapShorts(1).Skip(12).SwapLongs(2);
        auto label = std::make_unique<CQVArea>((record.U8(42) & 1) != 0, nullptr);
        // The label has no text yet, so it waits under its own id until a text record names it,
        // together with the id of the shape it belongs to. A second label with the same id
        // replaces the first, which is then freed.
        m_areaLabelsById[record.U32(CZ55Context::kHeaderId)] = {std::move(label), record.U32(56)};
        return nullptr;
    }
    case recordtype::kTypeDimText:
        body.SwapShorts(3).SwapShorts(3).SwapPointsAfterShort(2).SwapLongs(1);
        return ReadDimText(record);
    default:
        break;
    }
    // Linear, radial and angular dimensions: the dimension part, then the class's points.
    CQVAssocDim::SwapZ55DimensionBody(body);
    const bool angular = type == recordtype::kTypeAngularDim;
    if (angular)
        CQVAngularDim::SwapRecordBody(body);
    else
        CQVAssocDim::SwapPointItems(body);
    DimFormat format = m_context.GetDimFormat(bytes, 66);
    format.roundOff = std::int16_t((record.U16(48) >> 8) & 0x0F);
    // The label follows the record when the format's last word says so.
    if (record.U32(90) != 0) {
        const std::span<const std::uint8_t> label = in.TakeBytes(in.TakeU16());
        // The block holds a count byte and the characters. A count of 5 needs at least 6 bytes;
        // the test for an empty block comes first because the count is read from it.
        if (label.empty() || std::size_t(label[0]) + 1 > label.size())
            ThrowBadFormat();
        format.label = TextFromFile(label.subspan(1, label[0]));
    }
    const DimStandard standard = m_context.GetDimStandard(bytes, 94);
    const auto item = [&](std::size_t i) { return record.Point(250 + 10 * i); };
    std::unique_ptr<CQVAssocDim> dim;
    if (angular) {
        std::array<LongPoint, 11> points;
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = item(i);
        auto angularDim = std::make_unique<CQVAngularDim>(standard, format, 6, 6, true);
        angularDim->SetRecordPoints(points);
        // Derived from the points just set, so it cannot come before SetRecordPoints.
        angularDim->smallerAngle = CQVAngularDim::IsSmallerArc(angularDim->data);
        dim = std::move(angularDim);
    } else {
        std::array<LongPoint, 13> points;
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = item(i);
        // Angular dimensions are dealt with above, so the ascending type numbers leave only radial
        // from here up and linear below. For a linear one, the distance from the first linear type
        // is passed on as its kind.
        if (type >= recordtype::kTypeFirstRadialDim) {
            auto radial = std::make_unique<CQVRadialDim>(
                standard, format, 6, 6, type == recordtype::kTypeLastRadialDim, LongPoint{}, 0, LongPoint{});
            radial->SetRecordPoints(points);
            dim = std::move(radial);
        } else {
            auto linear =
                std::make_unique<CQVLineDim>(standard, format, 6, 6, type - recordtype::kTypeFirstLinearDim,
                                             record.I32(CZ55Context::kHeaderRotation));
            linear->SetRecordPoints(points);
            dim = std::move(linear);
        }
    }
    CQVDimStr& text = *dim->GetDimStr();
    text.font = m_context.GetTextParams(record.I16(50), record.I16(52), 0);
    BringFontHeightIntoRange(text.font);
    // Strings with a count byte in fields of fixed size. A count of 200 in the 24-byte field is
    // cut to 23, so a wrong count cannot pull in the next field. The three fields follow one
    // another at 200, 224 and 236.
    const auto counted = [&](std::size_t at, std::size_t field) {
        const std::size_t n = std::min<std::size_t>(record.U8(at), field - 1);
        return TextFromFile(record.Bytes().subspan(at + 1, n));
    };
    text.value = counted(200, 24);
    text.tolerance1 = counted(224, 12);
    text.tolerance2 = counted(236, 12);
    // Uses the font and the three strings set above, so it has to follow them, and it measures by
    // the dimension's own standard.
    LayOutText(text, &dim->standard);
    // The text's point, angle and placement are not stored: the layout gives them again.
    if (const auto* units = dynamic_cast<const CDocZoomSource*>(m_context.GetDocument()))
        dim->RestoreTextLayout(CDocMapper(units));
    else
        dim->RestoreTextLayout(CMapper());
    return dim;
}

std::unique_ptr<CQVShape> CZ55LayerReader::ReadDimText(CRecord& record)
{
    const std::uint32_t ownerId = record.U32(74);
    std::unique_ptr<CQVDimStr> text;
    std::uint32_t areaOwner = 0;
    // The owner is an area label waiting for its text or a dimension line, and it must have been
    // read already; otherwise the text is dropped. Taking the area label out of the table means
    // that a second text cannot claim it.
    if (auto area = m_areaLabelsById.find(ownerId); area != m_areaLabelsById.end()) {
        areaOwner = area->second.ownerId;
        text = std::move(area->second.label);
        m_areaLabelsById.erase(area);
    } else if (auto line = m_dimLinesById.find(ownerId); line != m_dimLinesById.end()) {
        text = std::make_unique<CQVDimStr>((record.U8(48) & 1) != 0, line->second);
    } else {
        return nullptr;
    }
    // Saved because the assignment below replaces the whole font; an area label gets back the
    // character set it was constructed with.
    const std::uint8_t charSet = text->font.lfCharSet;
    text->font = m_context.GetTextParams(record.I16(50), record.I16(52), 0);
    BringFontHeightIntoRange(text->font);
    if (dynamic_cast<CQVArea*>(text.get()) != nullptr)
        text->font.lfCharSet = charSet;
    // The position is the sum of two stored points: (100, 200) and (5, -10) give (105, 190).
    text->anchor = record.Point(56) + record.Point(66);
    text->rotation = NormalizeAngle(record.I32(CZ55Context::kHeaderRotation));
    // The count at 78 and 23 characters end exactly at 102, the length checked for this type.
    const std::uint8_t n = std::min<std::uint8_t>(record.U8(78), 23);
    text->value = TextFromFile(record.Bytes().subspan(79, n));
    LayOutText(*text);

    // A shape takes one label; a second one for it is dropped.
    if (auto* area = dynamic_cast<CQVArea*>(text.get())) {
        const auto owner = m_shapesById.find(areaOwner);
        // The labelled shape may come later in the layer, so the label is noted and ReadLayer
        // tries again at the end. It is returned all the same and becomes part of the layer's list
        // meanwhile.
        if (owner == m_shapesById.end())
            m_unattached.emplace_back(area, areaOwner);
        else if (owner->second->GetAttachedLabel() == nullptr)
            owner->second->SetAreaLabel(area);
        else
            return nullptr;
    } else {
        // The lookup cannot fail: a text that is not an area label was made from a line found
        // under this very id.
        CQVDimLine* line = m_dimLinesById.at(ownerId);
        if (line->GetAttachedLabel() != nullptr)
            return nullptr;
        if (line->role == CQVDimLine::kBelow)
            text->placement = kTextBelow;
        else if (line->role == CQVDimLine::kAbove)
            text->placement = kTextAbove;
        // The placement has to be set before this, and the line takes the label only when it is
        // laid out.
        text->Layout();
        line->SetAreaLabel(text.get());
    }
    return text;
}

void CZ55LayerReader::LayOutText(CQVDimStr& text, const DimStandard* standard) const
{
    LayOutReadText(text, m_context.GetDocument(), standard);
}

void LayOutReadText(CQVDimStr& text, const CShapeDocument* document, const DimStandard* standard)
{
    CDC dc;
    // Text is measured through a memory device context that matches the screen. If there is none
    // to be had, the function returns early and the strings stay as read, without a layout.
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    const auto* units = dynamic_cast<const CDocZoomSource*>(document);
    CMapper plain;
    // Both mappers are declared in front of the drawing context, which keeps a pointer to one of
    // them, so they outlive it. The plain mapper serves when the document supplies no units.
    std::unique_ptr<CDocMapper> docMapper = units ? std::make_unique<CDocMapper>(units) : nullptr;
    CDrawContext context(&dc, docMapper ? docMapper.get() : &plain);
    context.dimStandard = standard;
    text.SetStrings(&context, text.value, text.tolerance1, text.tolerance2);
}

void CZ55LayerReader::Assemble(CLayer& layer)
{
    std::unordered_set<const CQVShape*> groups, metaPolys;
    for (const auto& [id, group] : m_groupsById)
        groups.insert(group);
    for (const auto& [id, meta] : m_metaPolysById)
        metaPolys.insert(meta);

    // Membership by parent id: a meta-polygon of the layer first, then a group. A parent
    // that is the shape itself or one of its descendants is refused, so that no shape comes
    // to contain itself; the shape then stays a shape of the layer. Ancestry is tracked in a
    // union-find forest whose roots are the topmost accepted ancestors.
    std::unordered_map<const CQVShape*, CQVShape*> forest;
    const auto root = [&forest](CQVShape* s) {
        CQVShape* r = s;
        for (auto it = forest.find(r); it != forest.end(); it = forest.find(r))
            r = it->second;
        // Shortens the path just walked. For A under B under C, the root is C; A is then pointed
        // at C, the walk goes on to B, and it stops at C. Later searches from A take one step.
        while (s != r)
            s = std::exchange(forest[s], r);
        return r;
    };
    // A label goes wherever the shape it labels goes, whatever parent its own record names, so
    // that neither ends up inside a group the other is not in.
    std::unordered_map<const CQVShape*, std::uint32_t> parentIdOf;
    for (const Entry& e : m_read)
        parentIdOf.emplace(e.shape, e.parentId);
    const auto isLabel = [](const CQVShape* s) { return dynamic_cast<const CQVDimStr*>(s) != nullptr; };
    const auto parentIdFor = [&](const Entry& e) -> std::uint32_t {
        if (!isLabel(e.shape))
            return e.parentId;
        const CQVShape* owner = static_cast<const CQVDimStr*>(e.shape)->owner;
        const auto it = owner ? parentIdOf.find(owner) : parentIdOf.end();
        return it == parentIdOf.end() ? 0 : it->second;
    };
    // The direct parents are kept apart from the forest, whose shortened paths no longer show how
    // deep a shape is nested.
    std::unordered_map<const CQVShape*, CQVShape*> parentOf;
    std::unordered_map<const CQVShape*, std::vector<CQVShape*>> parts, members;
    for (const Entry& e : m_read) {
        const std::uint32_t parentId = parentIdFor(e);
        if (parentId == 0)
            continue;
        CQVShape* parent = nullptr;
        bool metaPoly = false;
        if (const auto m = m_metaPolysById.find(parentId); m != m_metaPolysById.end()) {
            parent = m->second;
            metaPoly = true;
        } else if (const auto g = m_groupsById.find(parentId); g != m_groupsById.end()) {
            parent = g->second;
        }
        // A parent id that matches no group or meta-polygon is ignored, and the shape stays
        // directly in the layer.
        if (parent == nullptr || parent == e.shape)
            continue;
        // Parts give up their edges and are deleted: groups, meta-polygons, closed shapes,
        // labels and labelled shapes are not taken as parts.
        if (metaPoly && (groups.count(e.shape) != 0 || metaPolys.count(e.shape) != 0 || e.shape->IsClosed() ||
                         isLabel(e.shape) || e.shape->GetAttachedLabel() != nullptr))
            continue;
        // If groups 1 and 2 name each other, 1 goes into 2 first; for 2 the root of 1 is then 2
        // itself, so the request is refused and 2 stays in the layer. A shape gets its parent only
        // once, so it is still its own root here and this single comparison finds any cycle.
        if (root(parent) == e.shape)
            continue;
        forest[e.shape] = parent;
        parentOf[e.shape] = parent;
        (metaPoly ? parts : members)[parent].push_back(e.shape);
    }

    // Shapes that leave the layer's list, and those of them that are deleted; both are
    // taken out of the list in one pass.
    std::unordered_set<const CQVShape*> leaving;
    std::vector<CQVShape*> toDelete;
    // A deleted shape takes its label with it: the label would point at a deleted shape.
    const auto remove = [&](CQVShape* s) {
        // Goes from the shape to its label and stops at a shape already marked, so nothing is put
        // on the delete list twice. The label is detached first, so that neither points at the
        // other when they are deleted.
        for (CQVShape* gone = s; gone != nullptr && leaving.insert(gone).second;) {
            toDelete.push_back(gone);
            CQVDimStr* label = gone->DetachAreaLabel();
            gone = label;
        }
    };

    // 1. Meta-polygons take the edges of their parts, pass after pass while a pass takes
    // any; the parts taken are deleted, the others stay shapes of the layer. A meta-polygon
    // that took no edges leaves the layer.
    for (const Entry& e : m_read) {
        if (metaPolys.count(e.shape) == 0)
            continue;
        auto* meta = static_cast<CQVMetaPolyShape*>(e.shape);
        std::vector<CQVShape*>& list = parts[meta];
        // A part refused in one pass may fit once another part's edges are in, whatever order they
        // were written in. A further pass needs at least one part taken in the last, so the list
        // shrinks each time and the loop ends.
        for (bool progress = true; progress && !list.empty();) {
            progress = false;
            for (auto it = list.begin(); it != list.end();) {
                if (meta->AppendShapeEdges(*it)) {
                    remove(*it);
                    it = list.erase(it);
                    progress = true;
                } else {
                    ++it;
                }
            }
        }
        // Marking it as leaving also keeps the group that names it from counting it as a member in
        // the next step.
        if (meta->GetNumShapeEdges() == 0)
            remove(meta);
        else
            meta->UpdateExtents();
    }

    // 2. Groups take their members in the order written, innermost groups first, so that
    // an empty group is known before its own group counts its members. A group left without
    // members leaves the layer.
    std::unordered_map<const CQVShape*, std::size_t> depth;
    // Climbs until it meets a known depth or a shape without a parent, then numbers the chain from
    // the top down. For G3 in G2 in G1, it gives G1 0, G2 1 and G3 2. The climb ends because
    // cycles were refused above, and being a loop it does not use up the stack on deep nesting.
    const auto depthOf = [&](CQVShape* s) {
        std::vector<const CQVShape*> chain;
        std::size_t d = 0;
        for (const CQVShape* at = s;;) {
            if (const auto known = depth.find(at); known != depth.end()) {
                d = known->second + 1;
                break;
            }
            chain.push_back(at);
            const auto up = parentOf.find(at);
            if (up == parentOf.end())
                break;
            at = up->second;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depth[*it] = d++;
        return depth[s];
    };
    std::vector<std::pair<std::size_t, CQVGroupShape*>> order;
    for (const Entry& e : m_read)
        if (groups.count(e.shape) != 0)
            order.emplace_back(depthOf(e.shape), static_cast<CQVGroupShape*>(e.shape));
    // The deepest groups come first, and the stable sort keeps groups of equal depth in the order
    // of their records.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<std::pair<CQVGroupShape*, std::vector<CQVShape*>>> filled;
    for (const auto& [d, group] : order) {
        std::vector<CQVShape*> list;
        for (CQVShape* m : members[group])
            if (leaving.count(m) == 0)
                list.push_back(m);
        // If G2 lies in G1 and has no members, it is removed first; G1 then finds its only member
        // leaving and is removed as well.
        if (list.empty()) {
            remove(group);
            continue;
        }
        // Members are marked as leaving but are not put on the delete list: they only move from
        // the layer's list to their group's.
        for (CQVShape* m : list)
            leaving.insert(m);
        filled.emplace_back(group, std::move(list));
    }

    // The list is cleaned before anything is deleted, so it never holds a pointer to a deleted
    // shape.
    std::erase_if(layer.m_shapes, [&](CQVShape* s) { return leaving.count(s) != 0; });
    for (CQVShape* s : toDelete) {
        // Links are looked up by the shape, so they go while it still exists.
        layer.m_links.RemoveShapeLinks(s);
        delete s;
    }
    // 3. Members join their groups; each group's extents, and its datum, which the record
    // does not hold, follow its members.
    for (auto& [group, list] : filled) {
        for (CQVShape* m : list)
            group->AddTail(m);
        // Inner groups were put in first, so their extents are up to date when an outer group
        // measures its members.
        group->UpdateExtents();
        // A free datum keeps the point from the record; another kind is set again, now that the
        // members give the group its size.
        if (group->datumType != kDatumFree)
            group->SetDatumType(group->datumType);
    }
}
