/*
 * Reads a little-endian drawing file into a CZandrelDoc. The reader checks the signature and page
 * size, locates the layer, font and bitmap tables, and then fills in the page setup, defaults,
 * layers, dash styles, palette and patterns. Each layer that has objects gets its own
 * CLayerBuilder, which follows a chain of objects linked by offsets, makes shapes of the types it
 * knows and assembles the groups once the chain has ended. Offsets and lengths from the file are
 * followed through CPiece, which raises a format error when they leave the data.
 */
#include "formats/native/KfxReader.h"

#include "dimensions/DimensionClasses.h"
#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "formats/native/PatternList.h"
#include "formats/native/Z55Header.h"
#include "formats/native/Z55LayerReader.h"
#include "geometry/Angle.h"
#include "geometry/Fixed.h"
#include "geometry/PackedDIB.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/ThrowBadFormat.h"
#include "platform/files/File.h"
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
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// The last header field read, at 308, ends at 312, so once this many bytes are present no header
// field can run past the end.
constexpr std::size_t kHeaderSize = 316;
constexpr std::size_t kLayerEntry = 38;
constexpr std::size_t kBlockHead = 18;
constexpr std::size_t kFontEntry = 45;
constexpr std::size_t kBitmapEntry = 12;
// Objects are read up to their common fields at least.
constexpr std::size_t kObjectHead = 64;
constexpr int kPatternsKept = 72;
// A shorter palette is filled up to this many entries with white.
constexpr int kPaletteMinimum = 83;

// Little-endian values of a bounded piece of the file; reading past it is a format error.
class CPiece {
public:
    CPiece() = default;
    explicit CPiece(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    // Comparing n with what is left after at avoids the sum at + n, which could wrap around for
    // large values. Zero bytes at the very end are allowed.
    bool Has(std::size_t at, std::size_t n) const { return at <= m_bytes.size() && n <= m_bytes.size() - at; }
    // The arguments are signed and 64 bits wide so that a negative offset from the file is refused
    // here instead of turning into a huge size. The result is a view without a copy, so the file's
    // bytes must outlive it.
    CPiece Sub(std::int64_t at, std::int64_t n) const
    {
        if (at < 0 || n < 0 || !Has(std::size_t(at), std::size_t(n)))
            ThrowBadFormat();
        return CPiece(m_bytes.subspan(std::size_t(at), std::size_t(n)));
    }
    CPiece From(std::int64_t at) const
    {
        if (at < 0 || std::size_t(at) > m_bytes.size())
            ThrowBadFormat();
        return CPiece(m_bytes.subspan(std::size_t(at)));
    }
    std::uint8_t U8(std::size_t at) const { return *At(at, 1); }
    std::uint16_t U16(std::size_t at) const { return ReadLittle16(At(at, 2)); }
    std::int16_t I16(std::size_t at) const { return std::int16_t(U16(at)); }
    std::int32_t I32(std::size_t at) const { return ReadLittleSigned32(At(at, 4)); }
    std::uint32_t U32(std::size_t at) const { return std::uint32_t(I32(at)); }
    LongPoint Point(std::size_t at) const { return {I32(at), I32(at + 4)}; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    // The zero-terminated text at an offset, at most max bytes.
    std::string Text(std::size_t at, std::size_t max) const
    {
        std::string out;
        // Unlike the number readers this does not raise: text that reaches the end of the piece
        // stops there, and an offset past the end gives an empty string.
        for (std::size_t i = at; i < m_bytes.size() && out.size() < max && m_bytes[i] != 0; ++i)
            out.push_back(char(m_bytes[i]));
        return out;
    }

private:
    const std::uint8_t* At(std::size_t at, std::size_t n) const
    {
        if (!Has(at, n))
            ThrowBadFormat();
        return m_bytes.data() + at;
    }

    std::span<const std::uint8_t> m_bytes;
};

// Fixed points to whole points, halves away from zero.
std::int32_t RoundedPoints(std::int64_t fixed)
{
    // One point is 65536 units, so 98304 is 1.5 points and becomes 2, and -98304 becomes -2. The
    // clamp keeps any 64-bit input within the range of the cast.
    const double points = double(fixed) / 65536.0;
    return std::int32_t(std::clamp(std::round(points), -1e9, 1e9));
}

std::int32_t PaletteColor(int stored)
{
    // Stored colour numbers count from 1: 5 becomes index 4, and 0 shares index 0 with 1.
    return std::int32_t(kPaletteRef | std::uint32_t(std::max(stored - 1, 0) & 0xFFFF));
}

PenModel ReadPen(std::int32_t width, std::uint16_t a, std::uint16_t b, int storedValue, bool objectPen)
{
    PenModel pen;
    // The low half comes from the top four bits of a, the high half from the low four bits of b: a
    // = 0x3000 and b = 0x0002 give 0x23.
    pen.endMarks = BYTE((a >> 12) | (b & 0x0F) << 4);
    // Bits 4 to 7 of b become the low four bits and bits 8 and 9 of a the two above them: b = 0x50
    // and a = 0x0200 give 0x25.
    pen.style = BYTE(((b >> 4) & 0x0F) | ((a >> 8) & 3) << 4);
    // Bit 0x100 of b overrides the stored width with code 129. Otherwise the width is in whole
    // points from 0 to 31, so a pen of 40 points becomes 31.
    pen.widthCode = (b & 0x100) != 0 ? BYTE(129) : BYTE(std::clamp(RoundedPoints(width), 0, 31));
    const int kind = (a >> 10) & 3;
    // The same two bits mean different things in the two places a pen is stored. Kind 3 is a
    // palette colour in the drawing's default pen but a fill index in an object's pen, so the
    // caller must say which one it passes.
    if (!objectPen) {
        if (kind == 3)
            pen.kind = kAttrColor, pen.value = PaletteColor(storedValue);
        else
            pen.kind = kAttrNone, pen.value = 0;
        return pen;
    }
    switch (kind) {
    case 1:
    case 2:
        pen.kind = kAttrColor, pen.value = PaletteColor(storedValue);
        break;
    case 3:
        pen.kind = kAttrFillIndex, pen.value = std::max(storedValue - 1, 0);
        break;
    default:
        pen.kind = kAttrNone, pen.value = 0;
        break;
    }
    return pen;
}

FillModel ReadFill(std::uint16_t word)
{
    // The low two bits hold the kind and the rest a number counted from 1: the word 22 is 5 * 4 +
    // 2, which gives fill index 4. A number of 0 yields -1 here and is raised to 0 below.
    const int value = int(word / 4) - 1;
    switch (word & 3) {
    case 1:
    case 3:
        return FillModel(kAttrColor, std::int32_t(kPaletteRef | std::uint32_t(std::max(value, 0))));
    case 2:
        return FillModel(kAttrFillIndex, std::max(value, 0));
    default:
        return FillModel(kAttrNone, 0);
    }
}

// The position in the vector is the font number that text runs and labels store, counted from 0.
struct FontTable {
    std::vector<std::string> faces;
};

// Builds the shapes of a single layer. The maps are keyed by offsets within that layer's object
// block, so an instance must not be used for a second block, where the same offsets name other
// objects. It refers to the document, the font table and the file bytes without owning them.
class CLayerBuilder {
public:
    CLayerBuilder(CZandrelDoc& doc, CPiece file, const FontTable& fonts, CPiece bitmaps)
        : m_doc(doc), m_file(file), m_fonts(fonts), m_bitmaps(bitmaps)
    {
    }

    void Read(CPiece block, std::int32_t first, CLayer& layer);

private:
    std::unique_ptr<CQVShape> Build(CPiece object, int type, bool closed);
    std::unique_ptr<CQVShape> BuildText(CPiece object);
    std::unique_ptr<CQVShape> BuildBitmap(CPiece object);
    std::unique_ptr<CQVShape> BuildLabel(CPiece object);
    LOGFONTA FontOf(int index, int size, int style) const;
    void AssembleGroups(CLayer& layer);

    CZandrelDoc& m_doc;
    CPiece m_file;
    const FontTable& m_fonts;
    CPiece m_bitmaps;
    // Shapes made so far, by the offset of their object. BuildLabel looks up a label's owner here,
    // so the owner has to come before its label in the chain.
    std::unordered_map<std::int32_t, CQVShape*> m_byOffset;
    std::unordered_map<std::int32_t, CQVGroupShape*> m_groups;
    std::vector<std::pair<CQVShape*, std::int32_t>> m_memberOf; // in chain order
    std::vector<CQVGroupShape*> m_groupOrder;
};

LOGFONTA CLayerBuilder::FontOf(int index, int size, int style) const
{
    // The default text font supplies whatever is not set below, so an index outside the table
    // keeps its face name.
    LOGFONTA font = TextParams().font;
    if (index >= 0 && std::size_t(index) < m_fonts.faces.size()) {
        const std::string& face = m_fonts.faces[std::size_t(index)];
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        // Long names are cut to LF_FACESIZE - 1 bytes; the cleared last byte stays as the
        // terminator.
        std::memcpy(font.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    }
    // Points become pixels at 96 to the inch: size 12 gives -16, where the minus sign asks for a
    // character height rather than a cell height. A size of 0 or less keeps the default height.
    if (size > 0)
        font.lfHeight = -MulDiv(size, 96, 72);
    font.lfWeight = (style & 2) ? 700 : 400;
    font.lfItalic = (style & 4) ? 1 : 0;
    font.lfUnderline = (style & 8) ? 1 : 0;
    font.lfStrikeOut = (style & 16) ? 1 : 0;
    return font;
}

void CLayerBuilder::Read(CPiece block, std::int32_t first, CLayer& layer)
{
    std::unordered_set<std::int32_t> visited;
    // Offsets count from the start of the block and -1 ends the chain. Any other negative offset
    // is a format error, raised by From.
    for (std::int32_t at = first; at != -1;) {
        // A chain that comes back to an object it visited ends there.
        if (!visited.insert(at).second)
            break;
        const CPiece object = block.From(at);
        if (!object.Has(0, kObjectHead))
            ThrowBadFormat();
        // Taken before the shape is built, so an object that Build turns down is passed over and
        // the chain goes on.
        const std::int32_t next = object.I32(0);
        const std::uint16_t typeWord = object.U16(50);
        // The type is the low byte and the bits above it are flags: 0x3043 is type 67, closed
        // (0x2000) and locked (0x1000).
        const int type = typeWord & 0xFF;
        const bool closed = (typeWord & 0x2000) != 0;
        std::unique_ptr<CQVShape> shape = Build(object, type, closed);
        if (shape) {
            // Shapes without a fill model return null here, and a label does not take the fill
            // word of its object.
            if (shape->GetFillModel() != nullptr && type != 33)
                shape->SetFillModel(ReadFill(object.U16(60)));
            shape->CopyPenModel(
                ReadPen(object.I32(38), object.U16(42), object.U16(44), object.U16(46), true));
            shape->locked = (typeWord & 0x1000) != 0;
            shape->rotation = NormalizeAngle(object.I32(34));
            shape->datum = object.Point(52);
            // This needs the handles that Build has set. A datum that matches none of them is kept
            // as a free point.
            const int handle = shape->FindShapeHandle(shape->datum);
            shape->datumType = std::int16_t(handle >= 0 ? handle : kDatumFree);
            // A group has no members yet, so AssembleGroups computes its extents after adding
            // them.
            if (type != 130)
                shape->UpdateExtents();
            CQVShape* made = shape.release();
            // Each shape goes in at the front, so the chain A, B, C ends up as C, B, A. From here
            // on the layer's list holds the shape by plain pointer, no longer the unique_ptr.
            layer.m_shapes.insert(layer.m_shapes.begin(), made);
            m_byOffset.emplace(at, made);
            if (type == 130) {
                m_groups.emplace(at, static_cast<CQVGroupShape*>(made));
                m_groupOrder.push_back(static_cast<CQVGroupShape*>(made));
            }
            const std::int32_t group = object.I32(8);
            // The group is only noted by its offset, because its object may come later in the
            // chain than this one. Labels are left out even if they name a group.
            if (group != -1 && type != 33)
                m_memberOf.emplace_back(made, group);
        }
        at = next;
    }
    // Needs the whole chain, since only now are all group objects known.
    AssembleGroups(layer);
    layer.BringShapesIntoDrawableRange();
}

void CLayerBuilder::AssembleGroups(CLayer& layer)
{
    // Membership that would make a group contain itself is refused; an object naming no
    // group object stays a shape of the layer.
    std::unordered_map<const CQVShape*, CQVGroupShape*> parentOf;
    std::unordered_map<CQVGroupShape*, std::vector<CQVShape*>> members;
    for (const auto& [shape, groupOffset] : m_memberOf) {
        const auto found = m_groups.find(groupOffset);
        if (found == m_groups.end())
            continue;
        CQVGroupShape* group = found->second;
        bool cycle = false;
        // Climbs from the group through the parents recorded so far. If A is already in B, putting
        // B into A climbs from A to B and finds the shape itself. A group that names itself is
        // caught at the first step. Refusing these keeps parentOf free of loops, which this climb
        // and the depth count below both need in order to end.
        for (const CQVShape* up = group; up != nullptr;) {
            if (up == shape) {
                cycle = true;
                break;
            }
            const auto it = parentOf.find(up);
            up = it == parentOf.end() ? nullptr : it->second;
        }
        if (cycle)
            continue;
        parentOf[shape] = group;
        members[group].push_back(shape);
    }
    // Innermost groups first, so that an empty one is gone before its own group counts it.
    const auto depth = [&](const CQVShape* s) {
        // A group directly in the layer has depth 0 and a group inside it depth 1.
        int d = 0;
        for (auto it = parentOf.find(s); it != parentOf.end(); it = parentOf.find(it->second))
            ++d;
        return d;
    };
    std::vector<CQVGroupShape*> order = m_groupOrder;
    // The stable sort keeps groups of equal depth in chain order.
    std::stable_sort(order.begin(), order.end(),
                     [&](const CQVShape* a, const CQVShape* b) { return depth(a) > depth(b); });
    // Addresses of groups already deleted. They serve for comparison only and must not be
    // followed.
    std::unordered_set<const CQVShape*> gone;
    for (CQVGroupShape* group : order) {
        std::vector<CQVShape*> list;
        for (CQVShape* m : members[group])
            if (gone.count(m) == 0)
                list.push_back(m);
        // Members leave the layer's list because their group holds them from now on, while the
        // group itself stays. A group without members is taken out instead and deleted below.
        std::erase_if(layer.m_shapes, [&](const CQVShape* s) {
            return s == group ? list.empty() : std::find(list.begin(), list.end(), s) != list.end();
        });
        if (list.empty()) {
            gone.insert(group);
            delete group;
            continue;
        }
        // Each member goes to the head of the group in list order.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            group->AddTail(*it);
        // Inner groups were finished earlier, so the extents of a nested group are already up to
        // date here.
        group->UpdateExtents();
    }
}

// Returns null for an unknown type or a point count that is too small or does not fit the data,
// and the caller then skips the object. Fixed fields that lie past the end raise a format error
// instead, which ends the whole read.
std::unique_ptr<CQVShape> CLayerBuilder::Build(CPiece o, int type, bool closed)
{
    // Sets handles 0, 1, 2 and so on from the points at the given offsets, so the order of the
    // list is the order of the handles.
    const auto handles = [&](CQVShape& shape, std::initializer_list<std::size_t> offsets) {
        int i = 0;
        for (const std::size_t at : offsets)
            shape.SetShapeHandle(i++, o.Point(at));
    };
    switch (type) {
    case 1: {
        const int sub = o.I16(62);
        if (sub == 0) {
            auto circle = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
            handles(*circle, {68, 76});
            return circle;
        }
        if (sub == 2) {
            auto circle = std::make_unique<CQVCircle>(CQVCircle::kThreePoint);
            handles(*circle, {76, 84, 92});
            return circle;
        }
        auto circle = std::make_unique<CQVCircle>(CQVCircle::kDiameter);
        handles(*circle, {76, 84});
        return circle;
    }
    case 2: {
        auto ellipse = std::make_unique<CQVEllipse>(CQVRectangle::kCentred);
        const Fixed rx = o.I32(64), ry = o.I32(68);
        const LongPoint c = o.Point(72);
        // The file has only the centre and the two half axes. Centre (100, 50) with 30 and 20
        // gives (70, 30), (130, 30), (130, 70) and (70, 70). The wrapping helpers replace plain
        // sums, whose signed overflow would be undefined.
        const LongPoint corners[4] = {{WrapSub(c.x, rx), WrapSub(c.y, ry)},
                                      {WrapAdd(c.x, rx), WrapSub(c.y, ry)},
                                      {WrapAdd(c.x, rx), WrapAdd(c.y, ry)},
                                      {WrapSub(c.x, rx), WrapAdd(c.y, ry)}};
        for (int i = 0; i < 4; ++i)
            ellipse->SetShapeHandle(i, corners[i]);
        return ellipse;
    }
    case 3:
    case 4:
    case 5: {
        const int sub = o.I16(62);
        if (sub == 2) {
            auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
            handles(*arc, {80, 88, 96});
            return arc;
        }
        if (sub == 3) {
            auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
            handles(*arc, {72, 80, 88});
            const LongPoint c = o.Point(72);
            // The fourth handle is not stored as a point but is the centre moved by both radii:
            // centre (100, 50) with 30 and 20 gives (130, 70).
            arc->SetShapeHandle(3, {WrapAdd(c.x, o.I32(64)), WrapAdd(c.y, o.I32(68))});
            return arc;
        }
        auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
        handles(*arc, {72, 80, 88});
        return arc;
    }
    case 6: {
        auto rect = std::make_unique<CQVRectangle>(CQVRectangle::kCentred);
        handles(*rect, {62, 70, 78, 86});
        return rect;
    }
    case 7: {
        const int code = o.I16(62);
        const std::int32_t corner = code == 1   ? CQVRndRectangle::kScaledCorners
                                    : code == 2 ? CQVRndRectangle::kRoundCorners
                                                : CQVRndRectangle::kEllipticalCorners;
        auto rect = std::make_unique<CQVRndRectangle>(corner);
        handles(*rect, {72, 80, 88, 96});
        // The stored values are full widths of either sign, so -40 becomes a radius of 20. Halving
        // before std::abs matters, as the smallest 32-bit number has no positive counterpart.
        rect->radii = {std::abs(o.I32(64) / 2), std::abs(o.I32(68) / 2)};
        return rect;
    }
    case 8:
        return BuildText(o);
    case 9:
        return BuildBitmap(o);
    case 33:
        return BuildLabel(o);
    case 67:
    case 68: {
        const int n = o.I16(62);
        // Tested before the polygon is made, so a count beyond the data allocates no handles. The
        // n < 2 test also keeps a negative count out of the cast.
        if (n < 2 || !o.Has(64, 8 * std::size_t(n)))
            return nullptr;
        auto polygon =
            std::make_unique<CQVPolygonShape>(type == 67 ? kPolyFreehand : kPolyPolygon, n, closed);
        for (int i = 0; i < n; ++i)
            polygon->SetShapeHandle(i, o.Point(64 + 8 * std::size_t(i)));
        return polygon;
    }
    case 69:
    case 70: {
        const int curve = o.I16(62);
        if (curve < 1)
            return nullptr;
        // The object lists the points of the drawn curve first and the polygon's own vertices
        // behind them, and only the vertices are kept. With 13 curve points, a closed shape has 12
        // / 3 = 4 vertices, an open one 5 for type 69 and 6 for type 70. They start at 64 + 8 * 13
        // = 168.
        const int n = (curve - 1) / 3 + (closed ? 0 : (type == 69 ? 1 : 2));
        const std::size_t first = 64 + 8 * std::size_t(curve);
        if (n < 2 || !o.Has(first, 8 * std::size_t(n)))
            return nullptr;
        auto polygon = std::make_unique<CQVPolygonShape>(
            type == 69 ? kPolySmoothFreehand : kPolySmoothPolygon, n, closed);
        for (int i = 0; i < n; ++i)
            polygon->SetShapeHandle(i, o.Point(first + 8 * std::size_t(i)));
        return polygon;
    }
    case 71:
    case 72: {
        // A closed curve stores one point more than it gets handles: 5 stored points give 4.
        const int n = o.I16(62) - (closed ? 1 : 0);
        if (n < 2 || !o.Has(64, 8 * std::size_t(n)))
            return nullptr;
        std::unique_ptr<CQVShape> curve;
        if (type == 71) {
            auto bezier = std::make_unique<CQVBezierShape>(n);
            bezier->SetClosed(closed);
            curve = std::move(bezier);
        } else {
            curve = std::make_unique<CQVCubicShape>(n, closed);
        }
        for (int i = 0; i < n; ++i)
            curve->SetShapeHandle(i, o.Point(64 + 8 * std::size_t(i)));
        return curve;
    }
    case 129:
        return std::make_unique<CQVLineShape>(o.Point(60), o.Point(68), 0);
    case 130:
        return std::make_unique<CQVGroupShape>();
    case 162:
        // The horizontal role is only a start; BuildLabel sets it anew when the line's label turns
        // up later in the chain.
        return std::make_unique<CQVDimLine>(o.Point(60), o.Point(68), CQVDimLine::kHorizontal);
    default:
        return nullptr;
    }
}

std::unique_ptr<CQVShape> CLayerBuilder::BuildText(CPiece o)
{
    const int runCount = o.I16(122), countA = o.I16(124), countB = o.I16(128), length = o.I16(130);
    if (runCount < 0 || countA < 0 || countB < 0 || length < 0)
        return nullptr;
    // The text follows two tables with entries of 12 and 10 bytes: countA = 3 and countB = 2 put
    // it at 134 + 36 + 20 = 190. Its place depends on countA, while runCount says how many of the
    // 12-byte entries are read as runs.
    const std::size_t textAt = 134 + 12 * std::size_t(countA) + 10 * std::size_t(countB);
    if (!o.Has(134, 12 * std::size_t(runCount)) || !o.Has(textAt, std::size_t(length)))
        return nullptr;

    auto text = std::make_unique<CQVText>(o.I16(66) != 0 ? CQVText::kFrame : CQVText::kAnchor);
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, o.Point(76 + 8 * std::size_t(i)));
    TextParams& params = text->textParams;
    const int h = o.I16(74), v = o.I16(72);
    // Alignment codes other than 1 and 2 fall back to 0.
    params.hAlign = BYTE(h == 1 || h == 2 ? h : 0);
    params.vAlign = BYTE(v == 1 || v == 2 ? v : 0);

    struct Run {
        std::size_t start;
        CStyledTextStyle style;
    };
    std::vector<Run> runs;
    for (int k = 0; k < runCount; ++k) {
        const std::size_t at = 134 + 12 * std::size_t(k);
        const int font = o.U16(at + 4);
        // A font the table does not hold: the object is skipped.
        if (std::size_t(font) >= m_fonts.faces.size())
            return nullptr;
        Run run{o.U16(at), {}};
        std::memset(&run.style, 0, sizeof run.style);
        run.style.font = FontOf(font, o.I16(at + 6), o.U16(at + 8));
        if (o.I16(at + 6) == 0)
            run.style.font.lfHeight = params.font.lfHeight;
        run.style.color = COLORREF(PaletteColor(o.U16(at + 10)));
        runs.push_back(run);
    }
    // The first run's font becomes the font of the whole text and also serves any characters
    // before that run starts, which are drawn in black.
    if (!runs.empty())
        params.font = runs.front().style.font;
    CStyledTextStyle current{};
    current.font = params.font;
    current.color = RGB(0, 0, 0);
    std::size_t next = 0;
    for (int i = 0; i < length; ++i) {
        // Moves on to the last run that starts at or before this character, so of two runs with
        // the same start the later one wins. Runs are taken in stored order, and one with a later
        // start holds back those behind it.
        while (next < runs.size() && runs[next].start <= std::size_t(i))
            current = runs[next++].style;
        const std::uint8_t ch = o.U8(textAt + std::size_t(i));
        // The file ends lines with a carriage return (13), the styled text with a line feed (10).
        text->styledText.AppendChar(ch == 13 ? BYTE(10) : BYTE(ch), current);
    }
    return text;
}

std::unique_ptr<CQVShape> CLayerBuilder::BuildBitmap(CPiece o)
{
    const int index = o.I16(62);
    // Without a bitmap table the piece is empty and the count 0, so every bitmap object is
    // skipped.
    const std::size_t count = m_bitmaps.Size() >= 2 ? m_bitmaps.U16(0) : 0;
    if (index < 0 || std::size_t(index) >= count)
        return nullptr;
    // Entries follow a 2-byte count, so index 2 lies at 2 + 12 * 2 = 26.
    const CPiece entry = m_bitmaps.Sub(2 + kBitmapEntry * std::int64_t(index), kBitmapEntry);
    if (entry.U16(6) == 0)
        return nullptr;
    // This offset counts from the start of the file, not of the object block. Both values are
    // unsigned, so large ones stay positive when widened and fail the bounds check.
    const std::uint32_t size = entry.U32(2), offset = entry.U32(8);
    // Bounded by the file: a size past it allocates nothing.
    const CPiece data = m_file.Sub(offset, size);
    std::unique_ptr<CDib> image = CDib::FromPacked(data.Bytes());
    if (!image)
        return nullptr;
    const RECT source{o.I16(64), o.I16(66), o.I16(68), o.I16(70)};
    const LongRect placement{o.I32(18), o.I32(22), o.I32(26), o.I32(30)};
    const auto clampTo = [](LONG v, LONG limit) { return std::clamp<LONG>(v, 0, limit); };
    // Keeps the source rectangle within the image: a right edge of 300 in an image 200 wide
    // becomes 200.
    const RECT inside{clampTo(source.left, image->Width()), clampTo(source.top, image->Height()),
                      clampTo(source.right, image->Width()), clampTo(source.bottom, image->Height())};
    return std::make_unique<CQVBitmap>(inside, placement, std::move(image));
}

std::unique_ptr<CQVShape> CLayerBuilder::BuildLabel(CPiece o)
{
    // The label names its owner by offset. It is dropped if no shape was made for that offset so
    // far, or if the owner already has a label.
    const auto owner = m_byOffset.find(o.I32(12));
    if (owner == m_byOffset.end() || owner->second->GetAttachedLabel() != nullptr)
        return nullptr;
    const std::uint8_t flags = o.U8(62);
    const bool shown = (flags & 1) != 0;
    const int font = o.I16(64);
    if (font < 0 || std::size_t(font) >= m_fonts.faces.size())
        return nullptr;
    std::unique_ptr<CQVDimStr> text;
    CQVDimLine* line = nullptr;
    if (flags & 2) {
        // Bit 2 marks the label of a dimension line; the cast turns away an owner of any other
        // class.
        line = dynamic_cast<CQVDimLine*>(owner->second);
        if (line == nullptr)
            return nullptr;
        const int position = o.U16(48) & 3;
        // This changes the line that is already in the layer, since the role is stored with the
        // label and not with the line.
        line->role = position == 3   ? CQVDimLine::kHorizontal
                     : position == 2 ? CQVDimLine::kAbove
                                     : CQVDimLine::kAlong;
        text = std::make_unique<CQVDimStr>(shown, line);
    } else {
        text = std::make_unique<CQVArea>(shown, nullptr);
    }
    text->font = FontOf(font, o.I16(66), 0);
    BringFontHeightIntoRange(text->font);
    text->anchor = o.Point(100);
    text->rotation = NormalizeAngle(o.I32(34));
    text->value = o.Text(116, 255);
    if (line != nullptr && line->role == CQVDimLine::kAbove)
        text->placement = kTextAbove;
    // Comes after the font, anchor, rotation, value and placement are set, so that the layout
    // works on the finished text.
    LayOutReadText(*text, &m_doc);
    // The owner is handed a plain pointer, while ownership goes back to the caller, which puts the
    // label in the layer's list.
    owner->second->SetAreaLabel(text.get());
    return text;
}

std::vector<std::uint8_t> ReadWholeFile(CFile& file)
{
    const std::uint64_t length = file.GetLength();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // Seeking to the start makes the result independent of where the caller left the file; a short
    // read raises.
    file.SeekToBegin();
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        throw CArchiveException(CArchiveException::endOfFile);
    return bytes;
}

} // namespace

bool CKfxReader::Read(CFile& file)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
    return Read(bytes);
}

bool CKfxReader::Read(std::span<const std::uint8_t> bytes)
{
    const CPiece file(bytes);
    // False means that the data is not such a drawing or has no usable page, and in both cases the
    // document is still unchanged. Damage found later raises an exception instead.
    if (!file.Has(0, kHeaderSize) || std::memcmp(bytes.data(), "QVDC", 4) != 0 ||
        std::memcmp(bytes.data() + 4, "QVFT", 4) != 0)
        return false;
    const CPiece header = file.Sub(0, kHeaderSize);
    // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in
    // 32 bits.
    const std::int32_t pageWidth = RoundedPoints(std::int64_t(header.I32(88)) - header.I32(80));
    const std::int32_t pageHeight = RoundedPoints(std::int64_t(header.I32(92)) - header.I32(84));
    // An empty page would divide by zero.
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;

    // The tables are located before the drawing changes.
    const int layerCount = std::max<int>(header.I16(160), 0);
    const CPiece layers = file.Sub(header.I32(162), std::int64_t(layerCount) * kLayerEntry);
    FontTable fonts;
    // Offset 0 means that there is no font table. The list then stays empty, and text runs and
    // labels, which need a font from it, make their objects be skipped.
    if (header.I32(292) != 0) {
        const CPiece head = file.Sub(header.I32(292), 2);
        const std::size_t count = head.U16(0);
        // The size ends exactly with the last name: for two fonts it is 45 * 2 + 14 = 104, and the
        // second name covers 32 bytes from 27 + 45 = 72.
        const CPiece table = file.Sub(header.I32(292), std::int64_t(kFontEntry * count + 14));
        for (std::size_t i = 0; i < count; ++i)
            fonts.faces.push_back(table.Sub(std::int64_t(27 + kFontEntry * i), 32).Text(0, 31));
    }
    CPiece bitmaps;
    if (header.I32(178) != 0) {
        const std::size_t count = file.Sub(header.I32(178), 2).U16(0);
        bitmaps = file.Sub(header.I32(178), std::int64_t(2 + kBitmapEntry * count));
    }

    CZandrelDoc& doc = m_doc;
    const std::int64_t drawingWidth = std::int64_t(header.I32(104)) - header.I32(96);
    const std::int64_t drawingHeight = std::int64_t(header.I32(108)) - header.I32(100);
    doc.m_size.pageWidth = pageWidth;
    doc.m_size.pageHeight = pageHeight;
    // The file has no page count, so it follows from the sizes: a drawing 1224 points wide on
    // pages of 612 is 2 pages across.
    doc.m_size.pagesAcross = std::int32_t(std::lround(double(RoundedPoints(drawingWidth)) / pageWidth));
    doc.m_size.pagesDown = std::int32_t(std::lround(double(RoundedPoints(drawingHeight)) / pageHeight));
    doc.m_size.MakeSafe();
    doc.UpdateAllViews(nullptr, kHintDrawingSize);

    doc.m_fill = ReadFill(header.U16(184));
    doc.m_pen = ReadPen(header.I32(186), header.U16(190), header.U16(192), header.U16(194), false);
    doc.m_showRulers = header.I16(206) != 0;
    // Stored the other way round from the flags beside it: 0 turns standard rulers on.
    doc.m_standardRulers = header.I16(216) == 0;
    doc.m_hidePageBreaks = header.I16(218) != 0;
    doc.m_hideGridLines = header.I16(220) != 0;
    doc.m_snapToObject = header.I16(222) != 0;
    doc.m_zoom.SetZoomCodes(header.I16(238), header.I16(236));

    int active = -1;
    // The file's units are not read here; scale indexes are checked against the units the document
    // already has.
    const bool english = doc.m_englishUnits;
    for (int l = 0; l < layerCount; ++l) {
        const CPiece entry = layers.Sub(std::int64_t(l) * kLayerEntry, kLayerEntry);
        CLayer* layer;
        // Layers the document already has are emptied and reused, and further ones are appended;
        // any surplus is removed after the loop.
        if (l < doc.GetLayerCount()) {
            layer = &doc.GetLayer(l);
            layer->RemoveAll();
        } else {
            layer = &doc.AppendLayer(std::make_unique<CLayer>());
        }
        layer->m_name = ToUtf8(entry.Text(0, 15), CP_ACP);
        const std::uint16_t flags = entry.U16(16);
        // Both bits are stored in the opposite sense: a set bit means not hidden, or not greyed.
        layer->m_hidden = (flags & 2) == 0;
        layer->m_greyed = (flags & 0x10) == 0;
        const std::int32_t scale = entry.I16(18) + 1;
        // The stored index is one lower than the document's, so 4 becomes 5. An unusable index, or
        // a stored -2, which becomes -1, gives the default scale.
        layer->m_scaleIndex =
            CZ55Header::IsUsableScaleIndex(english, scale) && scale != -1 ? scale : doc.m_defaultScaleIndex;
        layer->m_kind = entry.I16(20);
        // If several layers carry the active flag, the first one wins.
        if ((flags & 1) != 0 && active < 0)
            active = l;
        if (entry.I32(22) == 0)
            continue;
        const CPiece head = file.Sub(entry.I32(26), kBlockHead);
        // The block's length stands at the start of its 18-byte head, and object offsets count
        // from behind that head: with the head at 1000, offset 0 is byte 1018.
        const CPiece block = file.Sub(std::int64_t(entry.I32(26)) + kBlockHead, head.I32(0));
        CLayerBuilder builder(doc, file, fonts, bitmaps);
        builder.Read(block, entry.I32(30), *layer);
    }
    // A file without layers leaves the document's own layers in place.
    if (layerCount > 0)
        while (doc.GetLayerCount() > layerCount)
            doc.m_layers.pop_back();

    if (header.I32(174) != 0) {
        // Copies 64 bytes, so m_dashStyles must have room for at least that many.
        const CPiece dashes = file.Sub(header.I32(174), 64);
        std::copy(dashes.Bytes().begin(), dashes.Bytes().end(), doc.m_dashStyles.begin());
    }

    const int paletteCount = std::max<int>(header.I16(166), 0);
    if (paletteCount > 0 || header.I32(304) != 0) {
        const CPiece palette = file.Sub(header.I32(304), 3 * std::int64_t(paletteCount));
        std::vector<PALETTEENTRY> entries(std::size_t(std::max(paletteCount, kPaletteMinimum)),
                                          PALETTEENTRY{255, 255, 255, 0});
        // Each colour is stored as blue, green, red, so its bytes are taken in reverse for
        // PALETTEENTRY, which begins with red.
        for (int i = 0; i < paletteCount; ++i)
            entries[std::size_t(i)] =
                PALETTEENTRY{palette.U8(3 * std::size_t(i) + 2), palette.U8(3 * std::size_t(i) + 1),
                             palette.U8(3 * std::size_t(i)), 0};
        doc.m_palette.CreatePalette(entries);
    }

    const int patternCount = std::max<int>(header.I16(168), 0);
    if (patternCount > 0) {
        // Entries differ in length, so the piece runs to the end of the file and each read checks
        // its own bounds.
        CPiece patterns = file.From(header.I32(308));
        std::size_t at = 0;
        for (int p = 0; p < patternCount; ++p) {
            const std::uint16_t kind = patterns.U16(at);
            std::unique_ptr<CDib> bitmap;
            if (kind == 0) {
                // Rows from the top; a set bit is black.
                std::uint8_t rows[8];
                // Each row takes a 16-bit word of which the low byte is kept. The first word goes
                // to rows[7], which turns the order upside down for MakePlainPattern.
                for (std::size_t r = 0; r < 8; ++r)
                    rows[7 - r] = std::uint8_t(patterns.U16(at + 2 + 2 * r));
                bitmap = CPatternList::MakePlainPattern(rows);
                // A 2-byte kind and eight 2-byte rows make 18 bytes.
                at += 18;
            } else {
                const std::size_t colours = patterns.U16(at + 2);
                const CPiece indexes = patterns.Sub(std::int64_t(at + 4), 64);
                const CPiece table = patterns.Sub(std::int64_t(at + 68), 3 * std::int64_t(colours));
                bitmap = std::make_unique<CDib>(8, 8, WORD(32));
                for (LONG y = 0; y < 8; ++y)
                    for (LONG x = 0; x < 8; ++x) {
                        const std::size_t c = indexes.U8(std::size_t(8 * y + x));
                        // A pixel whose index lies outside the colour table becomes black.
                        const std::uint32_t rgb = c < colours ? std::uint32_t(table.U8(3 * c)) << 16 |
                                                                    std::uint32_t(table.U8(3 * c + 1)) << 8 |
                                                                    table.U8(3 * c + 2)
                                                              : 0;
                        bitmap->SetPixel(x, y, rgb);
                    }
                // The kind, the colour count and 64 indexes take 68 bytes, followed by 3 bytes a
                // colour: 16 colours make 116. This has to advance for patterns that are not kept
                // as well, or the next one would be read from the wrong place.
                at += 68 + 3 * colours;
            }
            // Patterns past those the drawing numbers are read and not kept.
            if (p < kPatternsKept) {
                doc.GetPatternSlots()[std::size_t(p)] = CPackedDIB(bitmap->ToPacked());
                // The count only grows, so patterns of the document beyond those in the file stay.
                if (doc.GetPatternCount() <= p)
                    doc.SetPatternCount(p + 1);
                // Has to follow the assignment, so that the hash belongs to the new pattern.
                doc.UpdatePatternHash(p);
            }
        }
    }

    doc.m_activeLayer = active < 0 ? 0 : active;
    // Makes sure there is a layer for the active index 0 when neither the file nor the document
    // had one.
    if (doc.GetLayerCount() == 0)
        doc.AppendLayer(std::make_unique<CLayer>());
    doc.UpdateAllViews(nullptr, kHintRepaintAll);
    // The drawing counts as changed right after loading.
    doc.SetModifiedFlag(true);
    return true;
}

// Has three outcomes: a file that cannot be opened throws its CFileException, data that is not
// such a drawing returns false, and damaged data raises from within the reader.
bool CZandrelDoc::LoadKfx(const std::string& path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error))
        throw error;
    return CKfxReader(*this).Read(file);
}
