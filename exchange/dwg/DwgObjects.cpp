#include "exchange/dwg/DwgObjects.h"

#include "exchange/dwg/DwgStrings.h"
#include "geometry/Angle.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Fails unless count items of at least minBits each fit the bits left: checked before any
// list is reserved, so a damaged count cannot ask for memory the object cannot hold.
void NeedItems(const CDwgBitCursor& c, std::uint64_t count, std::uint64_t minBits)
{
    if (count > c.BitsLeft() / minBits)
        ThrowDwgDamaged(c.Position() / 8);
}

std::uint64_t Count(CDwgBitCursor& c, std::uint64_t minBits)
{
    const std::int32_t n = c.BL();
    if (n < 0)
        ThrowDwgDamaged(c.Position() / 8);
    NeedItems(c, static_cast<std::uint64_t>(n), minBits);
    return static_cast<std::uint64_t>(n);
}

DxfPoint P(const DwgPoint3& p)
{
    return {p.x, p.y, p.z};
}

// The smallest a bit-coded value can take: BD, BS and BL two bits, 3BD six, a handle a byte.
constexpr std::uint64_t kMinBd = 2, kMin3Bd = 6, kMinHandle = 8;

std::uint64_t AbsoluteHandle(CDwgBitCursor& handles, std::uint64_t own)
{
    return handles.H().Absolute(own);
}

// The count of owned objects (its handles are checked against the handle bits when read).
std::uint64_t OwnedCount(CDwgBitCursor& d)
{
    const std::int32_t n = d.BL();
    if (n < 0)
        ThrowDwgDamaged(d.Position() / 8);
    return static_cast<std::uint64_t>(n);
}

// The owned objects' handles of an R2004 and later block, polyline or reference, count first
// checked against the handle bits left.
std::vector<std::uint64_t> OwnedHandles(CDwgBitCursor& handles, std::uint64_t own, std::uint64_t count)
{
    NeedItems(handles, count, kMinHandle);
    std::vector<std::uint64_t> owned;
    owned.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        owned.push_back(AbsoluteHandle(handles, own));
    return owned;
}

// From R2004 on a bit after the reactor count tells that no extension dictionary is stored;
// from R2013 another follows, set when the object keeps data in the file's data store.
bool ReadNoDictionary(CDwgBitCursor& d)
{
    const bool noDictionary = d.Version() >= DwgVersion::R2004 && d.B();
    if (d.Version() >= DwgVersion::R2013)
        (void)d.B();
    return noDictionary;
}

// Skips the owner, the reactors and the extension dictionary at the start of a handle stream.
std::uint64_t SkipObjectHandles(CDwgBitCursor& handles, std::uint64_t own, std::uint64_t reactors, bool owner,
                                bool noDictionary)
{
    std::uint64_t ownerHandle = 0;
    if (owner)
        ownerHandle = AbsoluteHandle(handles, own);
    NeedItems(handles, reactors, kMinHandle);
    for (std::uint64_t i = 0; i < reactors; ++i)
        handles.H();
    if (!noDictionary)
        handles.H(); // extension dictionary
    return ownerHandle;
}

DwgEntityCommon ReadCommon(CDwgBitCursor& d, CDwgBitCursor& h, std::uint64_t own, std::uint64_t& reactors)
{
    DwgEntityCommon c;
    const bool r2000 = d.Version() >= DwgVersion::R2000;
    const bool r2004 = d.Version() >= DwgVersion::R2004;
    c.mode = d.BB();
    const std::int32_t count = d.BL();
    if (count < 0)
        ThrowDwgDamaged(d.Position() / 8);
    reactors = static_cast<std::uint64_t>(count);
    const bool noDictionary = ReadNoDictionary(d);
    bool byLayerLineType = true;
    if (!r2000)
        byLayerLineType = d.B();
    // From R2004 on owners list what they own: no links, and no bit for them.
    c.noLinks = r2004 || d.B();
    const DwgColor color = d.ENC();
    c.color = color.index;
    if ((color.flags & kDwgColorRgb) && !(color.flags & kDwgColorBook))
        c.trueColor = static_cast<std::int32_t>(color.rgb & 0xFFFFFF);
    c.lineTypeScale = d.BD();
    bool plotStyleHandle = false, materialHandle = false;
    int visualStyles = 0; // R2010 and later: full, face and edge visual style handles stored
    if (r2000) {
        c.lineType = static_cast<DwgLineTypeRef>(d.BB());
        plotStyleHandle = d.BB() == 3;
        if (d.Version() >= DwgVersion::R2007) {
            materialHandle = d.BB() == 3;
            (void)d.RC(); // shadow flags
        }
        if (d.Version() >= DwgVersion::R2010)
            for (int i = 0; i < 3; ++i)
                visualStyles += d.B() ? 1 : 0;
    } else {
        c.lineType = byLayerLineType ? DwgLineTypeRef::ByLayer : DwgLineTypeRef::ByHandle;
    }
    c.invisible = (d.BS() & 1) != 0;
    if (r2000)
        c.lineWeight = DwgLineWeightFromIndex(d.RC()).value_or(kDxfWeightByLayer);
    else
        c.lineWeight = kDxfWeightByLayer;

    // Handles: owner (when the mode says so), reactors, extension dictionary, then layer, line
    // type and the links in the release's order.
    c.owner = SkipObjectHandles(h, own, reactors, c.mode == 0, noDictionary);
    auto links = [&] {
        if (!c.noLinks) {
            c.previous = AbsoluteHandle(h, own);
            c.next = AbsoluteHandle(h, own);
        }
    };
    if (!r2000) {
        c.layer = AbsoluteHandle(h, own);
        if (c.lineType == DwgLineTypeRef::ByHandle)
            c.lineTypeHandle = AbsoluteHandle(h, own);
        links();
    } else {
        links();
        if (color.flags & kDwgColorBook)
            (void)h.H(); // the colour's book entry
        c.layer = AbsoluteHandle(h, own);
        if (c.lineType == DwgLineTypeRef::ByHandle)
            c.lineTypeHandle = AbsoluteHandle(h, own);
        if (materialHandle)
            (void)h.H();
        if (plotStyleHandle)
            (void)h.H();
        for (int i = 0; i < visualStyles; ++i)
            (void)h.H(); // the kind's own handles follow these
    }
    return c;
}

void ApplyCommon(DxfEntity& e, const DwgEntityCommon& c)
{
    e.color = c.color;
    e.trueColor = c.trueColor;
    e.lineWeight = c.lineWeight;
    e.invisible = c.invisible;
    e.paperSpace = c.mode == 1;
    switch (c.lineType) {
    case DwgLineTypeRef::ByLayer:
        e.lineType = "BYLAYER";
        break;
    case DwgLineTypeRef::ByBlock:
        e.lineType = "BYBLOCK";
        break;
    case DwgLineTypeRef::Continuous:
        e.lineType = "CONTINUOUS";
        break;
    case DwgLineTypeRef::ByHandle:
        e.lineType.clear(); // named by the caller from the handle
        break;
    }
}

std::unique_ptr<DxfEntity> ReadLine(CDwgBitCursor& d)
{
    auto line = std::make_unique<DxfLine>();
    if (d.Version() >= DwgVersion::R2000) {
        const bool zZero = d.B();
        line->start.x = d.RD();
        line->end.x = d.DD(line->start.x);
        line->start.y = d.RD();
        line->end.y = d.DD(line->start.y);
        if (!zZero) {
            line->start.z = d.RD();
            line->end.z = d.DD(line->start.z);
        }
    } else {
        line->start = P(d.ThreeBD());
        line->end = P(d.ThreeBD());
    }
    (void)d.BT();
    line->extrusion = P(d.BE());
    return line;
}

std::unique_ptr<DxfEntity> ReadCircleOrArc(CDwgBitCursor& d, bool arc)
{
    std::unique_ptr<DxfCircle> circle;
    if (arc)
        circle = std::make_unique<DxfArc>();
    else
        circle = std::make_unique<DxfCircle>();
    circle->center = P(d.ThreeBD());
    circle->radius = d.BD();
    (void)d.BT();
    circle->extrusion = P(d.BE());
    if (arc) {
        auto* a = static_cast<DxfArc*>(circle.get());
        a->startAngle = d.BD() * kDegreesPerRadian;
        a->endAngle = d.BD() * kDegreesPerRadian;
    }
    return circle;
}

std::unique_ptr<DxfEntity> ReadEllipse(CDwgBitCursor& d)
{
    auto ellipse = std::make_unique<DxfEllipse>();
    ellipse->center = P(d.ThreeBD());
    ellipse->majorAxis = P(d.ThreeBD());
    ellipse->extrusion = P(d.ThreeBD());
    ellipse->ratio = d.BD();
    ellipse->startParam = d.BD();
    ellipse->endParam = d.BD();
    return ellipse;
}

std::unique_ptr<DxfEntity> ReadSpline(CDwgBitCursor& d)
{
    auto spline = std::make_unique<DxfSpline>();
    std::int32_t scenario = d.BL();
    if (d.Version() >= DwgVersion::R2013) {
        // From R2013 the flags and the knot parameterisation decide: fit data (flag 1) without
        // custom knots (15) gives the fit points, anything else the control points.
        const std::int32_t flags = d.BL();
        const std::int32_t knots = d.BL();
        scenario = (flags & 1) && knots != 15 ? 2 : 1;
    }
    spline->degree = d.BL();
    if (scenario == 2) {
        (void)d.BD();      // fit tolerance
        (void)d.ThreeBD(); // start tangent
        (void)d.ThreeBD(); // end tangent
        const std::uint64_t fits = Count(d, kMin3Bd);
        spline->fitPoints.reserve(fits);
        for (std::uint64_t i = 0; i < fits; ++i)
            spline->fitPoints.push_back(P(d.ThreeBD()));
        return spline;
    }
    if (scenario != 1)
        ThrowDwgDamaged(d.Position() / 8);
    const bool rational = d.B();
    const bool closed = d.B();
    const bool periodic = d.B();
    spline->flags = (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0);
    (void)d.BD(); // knot tolerance
    (void)d.BD(); // control point tolerance
    const std::int32_t knots = d.BL();
    const std::int32_t controls = d.BL();
    const bool weighted = d.B();
    if (knots < 0 || controls < 0)
        ThrowDwgDamaged(d.Position() / 8);
    NeedItems(d, static_cast<std::uint64_t>(knots), kMinBd);
    spline->knots.reserve(static_cast<std::size_t>(knots));
    for (std::int32_t i = 0; i < knots; ++i)
        spline->knots.push_back(d.BD());
    NeedItems(d, static_cast<std::uint64_t>(controls), kMin3Bd + (weighted ? kMinBd : 0));
    spline->controlPoints.reserve(static_cast<std::size_t>(controls));
    for (std::int32_t i = 0; i < controls; ++i) {
        spline->controlPoints.push_back(P(d.ThreeBD()));
        if (weighted)
            spline->weights.push_back(d.BD());
    }
    return spline;
}

std::unique_ptr<DxfEntity> ReadLwPolyline(CDwgBitCursor& d)
{
    auto poly = std::make_unique<DxfLwPolyline>();
    const int flags = static_cast<std::uint16_t>(d.BS());
    if (flags & 4)
        poly->constantWidth = d.BD();
    if (flags & 8)
        poly->elevation = d.BD();
    if (flags & 2)
        (void)d.BD(); // thickness
    if (flags & 1)
        poly->extrusion = P(d.ThreeBD());
    // The stored flags: 0x200 closed, 0x100 line-type generation (DXF 1 and 128).
    poly->flags = ((flags & 0x200) ? 1 : 0) | ((flags & 0x100) ? 128 : 0);
    const std::int32_t points = d.BL();
    const std::int32_t bulges = (flags & 16) ? d.BL() : 0;
    const std::int32_t widths = (flags & 32) ? d.BL() : 0;
    if (points < 0 || bulges < 0 || widths < 0)
        ThrowDwgDamaged(d.Position() / 8);
    const bool r2000 = d.Version() >= DwgVersion::R2000;
    // A point is at least two DDs (R2000) or two raw doubles; check all lists before reserving.
    const std::uint64_t pointBits = r2000 ? 4 : 128;
    NeedItems(d, static_cast<std::uint64_t>(points), pointBits);
    const std::uint64_t need = std::uint64_t(points) * pointBits + std::uint64_t(bulges) * kMinBd +
                               std::uint64_t(widths) * 2 * kMinBd;
    if (need > d.BitsLeft())
        ThrowDwgDamaged(d.Position() / 8);
    poly->vertices.resize(static_cast<std::size_t>(points));
    for (std::int32_t i = 0; i < points; ++i) {
        DxfLwVertex& v = poly->vertices[static_cast<std::size_t>(i)];
        if (r2000 && i > 0) {
            v.x = d.DD(poly->vertices[static_cast<std::size_t>(i - 1)].x);
            v.y = d.DD(poly->vertices[static_cast<std::size_t>(i - 1)].y);
        } else {
            const DwgPoint2 p = d.TwoRD();
            v.x = p.x;
            v.y = p.y;
        }
    }
    for (std::int32_t i = 0; i < bulges; ++i) {
        const double bulge = d.BD();
        if (i < points)
            poly->vertices[static_cast<std::size_t>(i)].bulge = bulge;
    }
    for (std::int32_t i = 0; i < widths; ++i) {
        const double start = d.BD();
        const double end = d.BD();
        if (i < points) {
            poly->vertices[static_cast<std::size_t>(i)].startWidth = start;
            poly->vertices[static_cast<std::size_t>(i)].endWidth = end;
        }
    }
    return poly;
}

std::unique_ptr<DxfPolyline> ReadPolyline(CDwgBitCursor& d, int type)
{
    int flags = 0;
    auto poly = std::make_unique<DxfPolyline>(DxfKind::Polyline2d);
    switch (type) {
    case DwgType::kPolyline2d:
        flags = static_cast<std::uint16_t>(d.BS());
        poly->curveType = d.BS();
        poly->defaultStartWidth = d.BD();
        poly->defaultEndWidth = d.BD();
        (void)d.BT();
        poly->elevation = d.BD();
        poly->extrusion = P(d.BE());
        break;
    case DwgType::kPolyline3d: {
        const int curve = d.RC();
        const int closed = d.RC();
        flags = 8 | ((closed & 1) ? 1 : 0);
        if (curve & 1)
            poly->curveType = 5;
        else if (curve & 2)
            poly->curveType = 6;
        if (curve & 3)
            flags |= 4;
        break;
    }
    case DwgType::kPolylinePFace:
        flags = 64;
        poly->meshM = d.BS(); // vertex count (DXF 71)
        poly->meshN = d.BS(); // face count (DXF 72)
        break;
    default: // mesh
        flags = static_cast<std::uint16_t>(d.BS()) | 16;
        poly->curveType = d.BS();
        poly->meshM = d.BS();
        poly->meshN = d.BS();
        (void)d.BS(); // densities
        (void)d.BS();
        break;
    }
    poly->flags = flags;
    poly->kind = DxfPolyline::KindForFlags(flags);
    return poly;
}

DxfVertex ReadVertex(CDwgBitCursor& d, int type)
{
    DxfVertex v;
    switch (type) {
    case DwgType::kVertex2d: {
        v.flags = d.RC();
        v.position = P(d.ThreeBD());
        const double start = d.BD();
        if (start < 0) {
            v.startWidth = v.endWidth = -start;
        } else {
            v.startWidth = start;
            v.endWidth = d.BD();
        }
        v.bulge = d.BD();
        if (d.Version() >= DwgVersion::R2010)
            (void)d.BL(); // vertex id
        (void)d.BD();     // tangent direction
        break;
    }
    case DwgType::kVertexPFaceFace:
        v.flags = 128;
        for (int& index : v.faceIndices)
            index = d.BS();
        break;
    default: {
        // DXF marks the kinds in the vertex flags: 32 a 3D polyline's, 64 a mesh's, 64 + 128 a
        // polyface's vertex.
        const int kindFlags = type == DwgType::kVertex3d ? 32 : type == DwgType::kVertexMesh ? 64 : 192;
        v.flags = d.RC() | kindFlags;
        v.position = P(d.ThreeBD());
        break;
    }
    }
    return v;
}

std::unique_ptr<DxfEntity> ReadFace(CDwgBitCursor& d, int type)
{
    const DxfKind kind = type == DwgType::kSolid   ? DxfKind::Solid
                         : type == DwgType::kTrace ? DxfKind::Trace
                                                   : DxfKind::Face;
    auto face = std::make_unique<DxfFace>(kind);
    face->hasCorner3 = true;
    if (kind != DxfKind::Face) {
        (void)d.BT();
        const double elevation = d.BD();
        for (DxfPoint& corner : face->corners) {
            const DwgPoint2 p = d.TwoRD();
            corner = {p.x, p.y, elevation};
        }
        face->extrusion = P(d.BE());
        return face;
    }
    if (d.Version() >= DwgVersion::R2000) {
        const bool noFlags = d.B();
        const bool zZero = d.B();
        face->corners[0].x = d.RD();
        face->corners[0].y = d.RD();
        if (!zZero)
            face->corners[0].z = d.RD();
        for (int i = 1; i < 4; ++i) {
            const DxfPoint& prev = face->corners[i - 1];
            face->corners[i] = {d.DD(prev.x), d.DD(prev.y), d.DD(prev.z)};
        }
        if (!noFlags)
            face->invisibleEdges = d.BS();
    } else {
        for (DxfPoint& corner : face->corners)
            corner = P(d.ThreeBD());
        face->invisibleEdges = d.BS();
    }
    return face;
}

std::unique_ptr<DxfEntity> ReadPoint(CDwgBitCursor& d)
{
    auto point = std::make_unique<DxfPointEntity>();
    point->position = P(d.ThreeBD());
    (void)d.BT();
    point->extrusion = P(d.BE());
    (void)d.BD(); // x-axis angle
    return point;
}

DxfPoint Flat(const DwgPoint2& p, double z)
{
    return {p.x, p.y, z};
}

// TEXT, ATTRIB and ATTDEF share the text's fields. R2000 leaves out whatever its data flags
// mark as default: an absent alignment point stays absent, as in an exchange file without it.
void ReadTextFields(CDwgBitCursor& d, DxfText& text)
{
    if (d.Version() >= DwgVersion::R2000) {
        const int flags = d.RC();
        const double elevation = (flags & 0x01) ? 0.0 : d.RD();
        const DwgPoint2 insertion = d.TwoRD();
        text.position = Flat(insertion, elevation);
        if (!(flags & 0x02)) {
            const double x = d.DD(insertion.x);
            const double y = d.DD(insertion.y);
            text.alignPoint = {x, y, elevation};
            text.hasAlignPoint = true;
        }
        text.extrusion = P(d.BE());
        (void)d.BT();
        if (!(flags & 0x04))
            text.oblique = d.RD() * kDegreesPerRadian;
        if (!(flags & 0x08))
            text.rotation = d.RD() * kDegreesPerRadian;
        text.height = d.RD();
        if (!(flags & 0x10))
            text.widthFactor = d.RD();
        text.text = d.T();
        if (!(flags & 0x20))
            text.generation = d.BS();
        if (!(flags & 0x40))
            text.horizontal = d.BS();
        if (!(flags & 0x80))
            text.vertical = d.BS();
        return;
    }
    const double elevation = d.BD();
    text.position = Flat(d.TwoRD(), elevation);
    text.alignPoint = Flat(d.TwoRD(), elevation);
    text.extrusion = P(d.ThreeBD());
    (void)d.BD(); // thickness
    text.oblique = d.BD() * kDegreesPerRadian;
    text.rotation = d.BD() * kDegreesPerRadian;
    text.height = d.BD();
    text.widthFactor = d.BD();
    text.text = d.T();
    text.generation = d.BS();
    text.horizontal = d.BS();
    text.vertical = d.BS();
    // Stored always before R2000, as the origin where unused: it counts where the alignment
    // uses it, as exchange files write it.
    text.hasAlignPoint = text.horizontal != 0 || text.vertical != 0;
}

std::unique_ptr<DxfEntity> ReadMText(CDwgBitCursor& d, bool& appHandle);

// From R2018 a multi-line attribute or definition holds a paragraph text in place of its
// single-line fields: that text's own entity data and fields (their handles after the
// attribute's style), its annotation data, then the tag, flags and lock.
void ReadMultiLineAttribute(CDwgBitCursor& d, CDwgBitCursor& h, std::uint64_t own, DxfText& text)
{
    std::uint64_t reactors = 0;
    (void)ReadCommon(d, h, own, reactors);
    bool appHandle = false;
    const std::unique_ptr<DxfEntity> paragraph = ReadMText(d, appHandle);
    // The attribute's own text field is empty then: the paragraph text holds what it says.
    if (text.text.empty())
        text.text = static_cast<const DxfMText&>(*paragraph).contents;
    (void)h.H();                   // the paragraph text's style
    if (appHandle)
        (void)h.H();
    const auto annotation = static_cast<std::uint16_t>(d.BS());
    if (annotation > 0) {
        (void)d.Bytes(annotation);
        (void)h.H(); // its application
        (void)d.BS();
    }
    text.tag = d.T();
    (void)d.BS();
    text.attributeFlags = d.RC();
    (void)d.B(); // locked in place
}

// TEXT, ATTRIB and ATTDEF; their style's handle (the first of the kind's handles) in style.
std::unique_ptr<DxfEntity> ReadText(CDwgBitCursor& d, CDwgBitCursor& h, std::uint64_t own, int type,
                                    std::uint64_t& style)
{
    std::unique_ptr<DxfText> text;
    if (type == DwgType::kAttrib)
        text = std::make_unique<DxfAttrib>();
    else
        text = std::make_unique<DxfText>(type == DwgType::kAttDef ? DxfKind::AttDef : DxfKind::Text);
    ReadTextFields(d, *text);
    style = AbsoluteHandle(h, own);
    if (type == DwgType::kText)
        return text;
    if (d.Version() >= DwgVersion::R2010)
        (void)d.RC(); // the attribute's version
    // R2018: 1 a single line, 2 and 4 multi-line.
    const int kind = d.Version() >= DwgVersion::R2018 ? d.RC() : 1;
    if (kind != 1) {
        ReadMultiLineAttribute(d, h, own, *text);
    } else {
        text->tag = d.T();
        (void)d.BS(); // field length, unused
        text->attributeFlags = d.RC();
        if (d.Version() >= DwgVersion::R2007)
            (void)d.B(); // locked in place
    }
    if (type == DwgType::kAttDef) {
        if (d.Version() >= DwgVersion::R2010)
            (void)d.RC(); // the definition's version
        text->prompt = d.T();
    }
    return text;
}

// R2018 multi-line texts that are not annotative store their column layout after the
// background, and again the fields above (their application's handle among the handles).
// Returns whether that handle is stored.
bool ReadMTextColumns(CDwgBitCursor& d, DxfMTextColumns& columns)
{
    if (!d.B()) // set when not annotative; an annotative text stores nothing more
        return false;
    (void)d.BS();      // version
    (void)d.B();       // default flag
    (void)d.BL();      // attachment
    (void)d.ThreeBD(); // x direction
    (void)d.ThreeBD(); // insertion
    for (int i = 0; i < 4; ++i)
        (void)d.BD(); // reference rectangle and extents
    columns.type = d.BS();
    if (columns.type != 0) {
        const std::uint64_t heights = Count(d, kMinBd);
        columns.count = int(std::min<std::uint64_t>(heights, INT_MAX));
        columns.width = d.BD();
        columns.gutter = d.BD();
        columns.autoHeight = d.B();
        columns.flowReversed = d.B();
        if (!columns.autoHeight && columns.type == 2)
            for (std::uint64_t i = 0; i < heights; ++i)
                columns.heights.push_back(d.BD());
    }
    return true;
}

std::unique_ptr<DxfEntity> ReadMText(CDwgBitCursor& d, bool& appHandle)
{
    auto mtext = std::make_unique<DxfMText>();
    mtext->location = P(d.ThreeBD());
    mtext->extrusion = P(d.ThreeBD());
    mtext->xDirection = P(d.ThreeBD());
    mtext->referenceWidth = d.BD();
    if (d.Version() >= DwgVersion::R2007)
        mtext->definedHeight = d.BD(); // the reference rectangle's height
    mtext->height = d.BD();
    mtext->attachment = d.BS();
    mtext->direction = d.BS();
    mtext->actualHeight = d.BD();
    mtext->actualWidth = d.BD();
    // One string with its format codes; its length is a short, well below the database's cap.
    mtext->contents = d.T();
    if (d.Version() >= DwgVersion::R2000) {
        (void)d.BS(); // line spacing style
        mtext->lineSpacing = d.BD();
        (void)d.B();
    }
    if (d.Version() >= DwgVersion::R2004) {
        // A background fill (from R2018 also a text frame): its scale, colour and transparency.
        const int background = d.BL();
        if ((background & 1) || (d.Version() >= DwgVersion::R2018 && (background & 0x10))) {
            (void)d.BD();
            (void)d.CMC();
            (void)d.BL();
        }
    }
    appHandle = d.Version() >= DwgVersion::R2018 && ReadMTextColumns(d, mtext->columns);
    return mtext;
}

// INSERT, MINSERT and the block reference a table begins with. The scales of R2000 are coded
// by two bits: 3 all one, 1 x one and y, z as changes to one, 2 x stored and y, z equal to it,
// 0 x stored and y, z as changes to x.
bool ReadInsertStart(CDwgBitCursor& d, DxfInsert& insert)
{
    insert.insertion = P(d.ThreeBD());
    if (d.Version() >= DwgVersion::R2000) {
        switch (d.BB()) {
        case 3:
            break;
        case 1:
            insert.scaleY = d.DD(1.0);
            insert.scaleZ = d.DD(1.0);
            break;
        case 2:
            insert.scaleX = insert.scaleY = insert.scaleZ = d.RD();
            break;
        default:
            insert.scaleX = d.RD();
            insert.scaleY = d.DD(insert.scaleX);
            insert.scaleZ = d.DD(insert.scaleX);
            break;
        }
    } else {
        insert.scaleX = d.BD();
        insert.scaleY = d.BD();
        insert.scaleZ = d.BD();
    }
    insert.rotation = d.BD() * kDegreesPerRadian;
    insert.extrusion = P(d.ThreeBD());
    return d.B();
}

// The common part of the seven dimension kinds, up to the kind's own points.
void ReadDimensionStart(CDwgBitCursor& d, DxfDimension& dim, double& elevation)
{
    if (d.Version() >= DwgVersion::R2010)
        (void)d.RC(); // the dimension's version
    dim.extrusion = P(d.ThreeBD());
    const DwgPoint2 middle = d.TwoRD();
    elevation = d.BD();
    dim.textMiddle = Flat(middle, elevation);
    const int flags = d.RC();
    // Bit 0 is the opposite of DXF's 128 (text at its default place), bit 1 DXF's 32.
    dim.flags = ((flags & 1) ? 0 : 128) | ((flags & 2) ? 32 : 0);
    dim.text = d.T();
    (void)d.BD();      // text rotation
    (void)d.BD();      // horizontal direction
    (void)d.ThreeBD(); // scales of the block's insertion
    (void)d.BD();      // rotation of the block's insertion
    if (d.Version() >= DwgVersion::R2000) {
        (void)d.BS(); // attachment
        (void)d.BS(); // line spacing style
        (void)d.BD(); // line spacing factor
        (void)d.BD(); // actual measurement
    }
    if (d.Version() >= DwgVersion::R2007) {
        (void)d.B(); // unknown
        (void)d.B(); // first arrow flipped
        (void)d.B(); // second arrow flipped
    }
    (void)d.TwoRD(); // insertion point of clones
}

std::unique_ptr<DxfEntity> ReadDimension(CDwgBitCursor& d, int type)
{
    auto dim = std::make_unique<DxfDimension>();
    double elevation = 0;
    ReadDimensionStart(d, *dim, elevation);
    DxfPoint* const ext1 = &dim->points[0]; // 13
    DxfPoint* const ext2 = &dim->points[1]; // 14
    DxfPoint* const p15 = &dim->points[2];
    switch (type) {
    case DwgType::kDimOrdinate:
        dim->flags |= 6;
        dim->definition = P(d.ThreeBD());
        *ext1 = P(d.ThreeBD());
        *ext2 = P(d.ThreeBD());
        if (d.RC() & 1)
            dim->flags |= 64; // the x coordinate is measured
        break;
    case DwgType::kDimLinear:
    case DwgType::kDimAligned:
        dim->flags |= type == DwgType::kDimAligned ? 1 : 0;
        *ext1 = P(d.ThreeBD());
        *ext2 = P(d.ThreeBD());
        dim->definition = P(d.ThreeBD());
        (void)d.BD(); // extension line rotation
        if (type == DwgType::kDimLinear)
            dim->rotation = d.BD() * kDegreesPerRadian;
        break;
    case DwgType::kDimAngular3Pt:
        dim->flags |= 5;
        dim->definition = P(d.ThreeBD());
        *ext1 = P(d.ThreeBD());
        *ext2 = P(d.ThreeBD());
        *p15 = P(d.ThreeBD());
        break;
    case DwgType::kDimAngular2Ln:
        dim->flags |= 2;
        dim->points[3] = Flat(d.TwoRD(), elevation);
        *ext1 = P(d.ThreeBD());
        *ext2 = P(d.ThreeBD());
        *p15 = P(d.ThreeBD());
        dim->definition = P(d.ThreeBD());
        break;
    case DwgType::kDimRadius:
        dim->flags |= 4;
        dim->definition = P(d.ThreeBD());
        *p15 = P(d.ThreeBD());
        dim->leaderLength = d.BD();
        break;
    default: // diameter
        dim->flags |= 3;
        *p15 = P(d.ThreeBD());
        dim->definition = P(d.ThreeBD());
        dim->leaderLength = d.BD();
        break;
    }
    return dim;
}

std::unique_ptr<DxfEntity> ReadLeader(CDwgBitCursor& d)
{
    auto leader = std::make_unique<DxfLeader>();
    (void)d.B();
    (void)d.BS(); // annotation type
    leader->pathType = d.BS();
    const std::uint64_t points = Count(d, kMin3Bd);
    leader->vertices.reserve(points);
    for (std::uint64_t i = 0; i < points; ++i)
        leader->vertices.push_back(P(d.ThreeBD()));
    (void)d.ThreeBD(); // origin of the leader's plane
    leader->extrusion = P(d.ThreeBD());
    leader->horizontalDirection = P(d.ThreeBD());
    (void)d.ThreeBD(); // offset to the block's insertion
    if (d.Version() >= DwgVersion::R14)
        (void)d.ThreeBD(); // end point projection
    if (d.Version() < DwgVersion::R2000)
        (void)d.BD(); // gap
    // R2010 and later store no annotation box (the samples' leaders go on with the hook flag).
    if (d.Version() < DwgVersion::R2010) {
        leader->textHeight = d.BD();
        leader->textWidth = d.BD();
    }
    leader->hookOnX = d.B();
    leader->arrowhead = d.B();
    // The file stores no hook line of its own: exchange files mark one (and add its start as a
    // vertex) where the writer draws it. The points picked stand as they are.
    leader->hookLine = false;
    (void)d.BS(); // arrowhead type
    if (d.Version() < DwgVersion::R2000) {
        (void)d.BD(); // arrowhead size
        (void)d.B();
        (void)d.B();
        (void)d.BS();
        (void)d.BS(); // colour by block
        (void)d.B();
        (void)d.B();
    } else {
        (void)d.B();
        (void)d.B();
    }
    return leader;
}

// TOLERANCE keeps its insertion point, its x direction and its text.
void ReadTolerance(CDwgBitCursor& d, DxfOtherEntity& tolerance)
{
    if (d.Version() < DwgVersion::R2000) {
        (void)d.BS();
        (void)d.BD(); // height
        (void)d.BD(); // gap
    }
    tolerance.points.push_back(P(d.ThreeBD()));
    tolerance.points.push_back(P(d.ThreeBD()));
    tolerance.extrusion = P(d.ThreeBD());
    tolerance.text = d.T();
}

// RAY and XLINE: the base point and the direction.
std::unique_ptr<DxfEntity> ReadRayOrLine(CDwgBitCursor& d, DxfKind kind)
{
    auto line = std::make_unique<DxfOtherEntity>(kind);
    line->points.push_back(P(d.ThreeBD()));
    line->points.push_back(P(d.ThreeBD()));
    return line;
}

// IMAGE and WIPEOUT keep what their extents need: the insertion, the u and v vectors of a
// pixel and the size in pixels, as the DXF reader holds them.
void ReadImagePlacement(CDwgBitCursor& d, DxfOtherEntity& image)
{
    (void)d.BL(); // class version
    image.points.push_back(P(d.ThreeBD()));
    image.points.push_back(P(d.ThreeBD()));
    image.points.push_back(P(d.ThreeBD()));
    const DwgPoint2 size = d.TwoRD();
    image.points.push_back({size.x, size.y, 0});
}

// MLINE keeps its base point and vertices (its extents); the segment parameters are stepped.
void ReadMLine(CDwgBitCursor& d, DxfOtherEntity& mline)
{
    (void)d.BD(); // scale
    (void)d.RC(); // justification
    mline.points.push_back(P(d.ThreeBD()));
    mline.extrusion = P(d.ThreeBD());
    mline.closed = (d.BS() & 2) != 0; // 1 open, 3 closed
    const int lines = d.RC();
    const auto vertices = static_cast<std::uint16_t>(d.BS());
    NeedItems(d, vertices, 3 * kMin3Bd);
    mline.points.reserve(1 + std::size_t{vertices});
    for (int i = 0; i < vertices; ++i) {
        mline.points.push_back(P(d.ThreeBD()));
        (void)d.ThreeBD(); // direction
        (void)d.ThreeBD(); // mitre direction
        for (int line = 0; line < lines; ++line)
            for (int list = 0; list < 2; ++list) { // segment, then area fill parameters
                const auto count = static_cast<std::uint16_t>(d.BS());
                NeedItems(d, count, kMinBd);
                for (int k = 0; k < count; ++k)
                    (void)d.BD();
            }
    }
}

// The DXF name of a fixed entity type converted or reported here; null for the rest.
const char* FixedTypeName(int type)
{
    switch (type) {
    case DwgType::kLine:
        return "LINE";
    case DwgType::kPoint:
        return "POINT";
    case DwgType::kCircle:
        return "CIRCLE";
    case DwgType::kArc:
        return "ARC";
    case DwgType::kEllipse:
        return "ELLIPSE";
    case DwgType::kSpline:
        return "SPLINE";
    case DwgType::kLwPolyline:
        return "LWPOLYLINE";
    case DwgType::kPolyline2d:
    case DwgType::kPolyline3d:
    case DwgType::kPolylinePFace:
    case DwgType::kPolylineMesh:
        return "POLYLINE";
    case DwgType::kSolid:
        return "SOLID";
    case DwgType::kTrace:
        return "TRACE";
    case DwgType::kFace3d:
        return "3DFACE";
    case DwgType::kRay:
        return "RAY";
    case DwgType::kXLine:
        return "XLINE";
    case DwgType::kRegion:
        return "REGION";
    case DwgType::kSolid3d:
        return "3DSOLID";
    case DwgType::kBody:
        return "BODY";
    case DwgType::kOleFrame:
        return "OLEFRAME";
    case DwgType::kOle2Frame:
        return "OLE2FRAME";
    case DwgType::kTolerance:
        return "TOLERANCE";
    case DwgType::kMLine:
        return "MLINE";
    case DwgType::kHatch:
        return "HATCH";
    case DwgType::kText:
        return "TEXT";
    case DwgType::kAttrib:
        return "ATTRIB";
    case DwgType::kAttDef:
        return "ATTDEF";
    case DwgType::kMText:
        return "MTEXT";
    case DwgType::kInsert:
    case DwgType::kMInsert:
        return "INSERT";
    case DwgType::kLeader:
        return "LEADER";
    default:
        if (type >= DwgType::kDimOrdinate && type <= DwgType::kDimDiameter)
            return "DIMENSION";
        return nullptr;
    }
}

// The name of an entity kind that is kept only by its name and common data (the import says
// that it leaves such entities out); null for every other type.
const char* NamedOnlyKind(int type, const CDwgFile* classes)
{
    switch (type) {
    case 0x21:
        return "SHAPE";
    case 0x22:
        return "VIEWPORT";
    case DwgType::kProxyEntity:
        return "ACAD_PROXY_ENTITY";
    default:
        break;
    }
    if (type < 500 || classes == nullptr)
        return nullptr;
    const DwgClass* item = classes->FindClass(type);
    return item != nullptr && item->MakesEntities() && !item->dxfName.empty() ? item->dxfName.c_str() : nullptr;
}

DxfKind ReportedKind(int type)
{
    switch (type) {
    case DwgType::kRay:
        return DxfKind::Ray;
    case DwgType::kXLine:
        return DxfKind::XLine;
    case DwgType::kRegion:
        return DxfKind::Region;
    case DwgType::kSolid3d:
        return DxfKind::Solid3d;
    case DwgType::kBody:
        return DxfKind::Body;
    case DwgType::kOleFrame:
    case DwgType::kOle2Frame:
        return DxfKind::OleFrame;
    case DwgType::kTolerance:
        return DxfKind::Tolerance;
    case DwgType::kMLine:
        return DxfKind::MLine;
    case DwgType::kHatch:
        return DxfKind::Hatch;
    default:
        return DxfKind::Other;
    }
}

// A table entry being read: its two cursors and its common start (reactor count, name, flags).
struct CEntryCursors {
    explicit CEntryCursors(const CDwgObjectFrame& frame)
        : s(frame.Strings()), d(frame.Data(s)), h(frame.Handles()), own(frame.handle)
    {
        entry.handle = frame.handle;
        const std::int32_t count = d.BL();
        if (count < 0)
            ThrowDwgDamaged(d.Position() / 8);
        reactors = static_cast<std::uint64_t>(count);
        noDictionary = ReadNoDictionary(d);
        entry.name = d.T();
        entry.referenced = d.B();
        // From R2007 on no external reference index is stored (the samples' entries: the two
        // flags, then the entry's own fields).
        if (d.Version() < DwgVersion::R2007)
            entry.xrefIndex = d.BS() - 1;
        entry.xrefDependent = d.B();
    }
    // The entry with its owner, after the owner, reactors and extension dictionary are read.
    DwgTableEntry Entry()
    {
        entry.owner = SkipObjectHandles(h, own, reactors, true, noDictionary);
        return entry;
    }

    CEntryCursors(const CEntryCursors&) = delete; // d reads its texts from s
    CEntryCursors& operator=(const CEntryCursors&) = delete;

    CDwgBitCursor s, d, h;
    std::uint64_t own;
    std::uint64_t reactors = 0;
    bool noDictionary = false;
    DwgTableEntry entry;
};

} // namespace

std::optional<int> DwgLineWeightFromIndex(int index)
{
    static constexpr std::array<int, 24> kWeights = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                                     53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (index >= 0 && index < static_cast<int>(kWeights.size()))
        return kWeights[static_cast<std::size_t>(index)];
    switch (index) {
    case 29:
        return kDxfWeightByLayer;
    case 30:
        return kDxfWeightByBlock;
    case 31:
        return kDxfWeightDefault;
    default:
        return std::nullopt;
    }
}

std::uint64_t DwgEntityRecord::NextHandle() const
{
    if (common.next)
        return *common.next;
    return handle + 1;
}

DxfKind DwgClassKind(const std::string& dxfName)
{
    if (dxfName == "LWPOLYLINE")
        return DxfKind::LwPolyline;
    if (dxfName == "HATCH")
        return DxfKind::Hatch;
    if (dxfName == "IMAGE")
        return DxfKind::Image;
    if (dxfName == "WIPEOUT")
        return DxfKind::Wipeout;
    if (dxfName == "ACAD_TABLE")
        return DxfKind::Insert;
    return DxfKind::Other;
}

DwgEntityRecord ReadDwgEntity(const CDwgObjectFrame& frame, const CDwgFile* classes)
{
    // The class-numbered table, read as the block reference it begins with.
    constexpr int kTableType = -1;
    DwgEntityRecord r;
    r.handle = frame.handle;
    r.offset = frame.offset;
    r.type = frame.type;
    CDwgBitCursor s = frame.Strings();
    CDwgBitCursor d = frame.Data(s);
    CDwgBitCursor h = frame.Handles();
    const bool r2004 = d.Version() >= DwgVersion::R2004;
    std::uint64_t reactors = 0;
    r.common = ReadCommon(d, h, frame.handle, reactors);

    int type = frame.type;
    std::string typeName;
    if (type >= 500) {
        const DwgClass* item = classes != nullptr ? classes->FindClass(type) : nullptr;
        const DxfKind kind = item != nullptr ? DwgClassKind(item->dxfName) : DxfKind::Other;
        if (kind == DxfKind::LwPolyline)
            type = DwgType::kLwPolyline;
        else if (kind == DxfKind::Hatch)
            type = DwgType::kHatch;
        else if (kind == DxfKind::Insert)
            type = kTableType;
        else if (kind != DxfKind::Other) {
            auto image = std::make_unique<DxfOtherEntity>(kind);
            image->typeName = item->dxfName;
            ReadImagePlacement(d, *image);
            r.entity = std::move(image);
        }
    }
    if (const char* name = FixedTypeName(type))
        typeName = name;

    switch (type) {
    case DwgType::kLine:
        r.entity = ReadLine(d);
        break;
    case DwgType::kPoint:
        r.entity = ReadPoint(d);
        break;
    case DwgType::kCircle:
    case DwgType::kArc:
        r.entity = ReadCircleOrArc(d, type == DwgType::kArc);
        break;
    case DwgType::kEllipse:
        r.entity = ReadEllipse(d);
        break;
    case DwgType::kSpline:
        r.entity = ReadSpline(d);
        break;
    case DwgType::kLwPolyline:
        r.entity = ReadLwPolyline(d);
        break;
    case DwgType::kPolyline2d:
    case DwgType::kPolyline3d:
    case DwgType::kPolylinePFace:
    case DwgType::kPolylineMesh:
        r.entity = ReadPolyline(d, type);
        if (r2004) {
            r.owned = OwnedHandles(h, frame.handle, OwnedCount(d));
        } else {
            r.firstVertex = AbsoluteHandle(h, frame.handle);
            r.lastVertex = AbsoluteHandle(h, frame.handle);
        }
        r.seqEnd = AbsoluteHandle(h, frame.handle);
        break;
    case DwgType::kVertex2d:
    case DwgType::kVertex3d:
    case DwgType::kVertexMesh:
    case DwgType::kVertexPFace:
    case DwgType::kVertexPFaceFace:
        r.vertex = ReadVertex(d, type);
        break;
    case DwgType::kSolid:
    case DwgType::kTrace:
    case DwgType::kFace3d:
        r.entity = ReadFace(d, type);
        break;
    case DwgType::kText:
    case DwgType::kAttrib:
    case DwgType::kAttDef:
    case DwgType::kMText: {
        if (type != DwgType::kMText) {
            r.entity = ReadText(d, h, frame.handle, type, r.style);
            break;
        }
        bool appHandle = false;
        r.entity = ReadMText(d, appHandle);
        r.style = AbsoluteHandle(h, frame.handle);
        if (appHandle)
            (void)h.H();
        break;
    }
    case DwgType::kInsert:
    case DwgType::kMInsert:
    case kTableType: {
        auto insert = std::make_unique<DxfInsert>();
        const bool hasAttributes = ReadInsertStart(d, *insert);
        const std::uint64_t owned = r2004 && hasAttributes ? OwnedCount(d) : 0;
        if (type == DwgType::kMInsert) {
            insert->columns = static_cast<std::uint16_t>(d.BS());
            insert->rows = static_cast<std::uint16_t>(d.BS());
            insert->columnSpacing = d.BD();
            insert->rowSpacing = d.BD();
            if (insert->columns > 1 || insert->rows > 1)
                insert->kind = DxfKind::MInsert;
        } else if (type == kTableType) {
            // A table is its block's reference; the cells it describes after that are not read,
            // and only the block and the insertion count, as for a table in an exchange file.
            insert->typeName = "ACAD_TABLE";
            insert->scaleX = insert->scaleY = insert->scaleZ = 1;
            insert->rotation = 0;
        }
        r.block = AbsoluteHandle(h, frame.handle);
        if (hasAttributes) {
            if (r2004) {
                r.owned = OwnedHandles(h, frame.handle, owned);
            } else {
                r.firstAttribute = AbsoluteHandle(h, frame.handle);
                r.lastAttribute = AbsoluteHandle(h, frame.handle);
            }
            r.seqEnd = AbsoluteHandle(h, frame.handle);
        }
        r.entity = std::move(insert);
        break;
    }
    case DwgType::kLeader:
        r.entity = ReadLeader(d);
        r.annotation = AbsoluteHandle(h, frame.handle);
        r.style = AbsoluteHandle(h, frame.handle);
        break;
    case DwgType::kMLine: {
        auto mline = std::make_unique<DxfOtherEntity>(DxfKind::MLine);
        ReadMLine(d, *mline);
        (void)h.H(); // the multi-line style
        r.entity = std::move(mline);
        break;
    }
    case DwgType::kRay:
    case DwgType::kXLine:
        r.entity = ReadRayOrLine(d, type == DwgType::kRay ? DxfKind::Ray : DxfKind::XLine);
        break;
    case DwgType::kTolerance: {
        auto tolerance = std::make_unique<DxfOtherEntity>(DxfKind::Tolerance);
        ReadTolerance(d, *tolerance);
        r.style = AbsoluteHandle(h, frame.handle);
        r.entity = std::move(tolerance);
        break;
    }
    default:
        if (type >= DwgType::kDimOrdinate && type <= DwgType::kDimDiameter) {
            r.entity = ReadDimension(d, type);
            r.style = AbsoluteHandle(h, frame.handle);
            r.block = AbsoluteHandle(h, frame.handle);
        } else if (ReportedKind(type) != DxfKind::Other) {
            // Reported kinds keep only their common data.
            r.entity = std::make_unique<DxfOtherEntity>(ReportedKind(type));
        } else if (const char* name = r.entity == nullptr ? NamedOnlyKind(type, classes) : nullptr) {
            // So do the kinds not read at all, under their names.
            r.entity = std::make_unique<DxfOtherEntity>(DxfKind::Other);
            typeName = name;
        }
        break;
    }
    if (r.entity != nullptr) {
        if (!typeName.empty())
            r.entity->typeName = typeName;
        ApplyCommon(*r.entity, r.common);
    }
    r.dataBitsLeft = d.BitsLeft();
    r.handleBitsLeft = h.BitsLeft();
    return r;
}

DwgControlRecord ReadDwgControl(const CDwgObjectFrame& frame)
{
    DwgControlRecord r;
    r.offset = frame.offset;
    CDwgBitCursor s = frame.Strings();
    CDwgBitCursor d = frame.Data(s);
    CDwgBitCursor h = frame.Handles();
    const std::int32_t reactors = d.BL();
    if (reactors < 0)
        ThrowDwgDamaged(d.Position() / 8);
    const bool noDictionary = ReadNoDictionary(d);
    const std::int32_t entries = d.BL();
    if (entries < 0)
        ThrowDwgDamaged(d.Position() / 8);
    const auto count = static_cast<std::uint64_t>(entries);
    (void)SkipObjectHandles(h, frame.handle, static_cast<std::uint64_t>(reactors), true, noDictionary);
    NeedItems(h, count, kMinHandle);
    r.entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        r.entries.push_back(AbsoluteHandle(h, frame.handle));
    // Line types end with BYLAYER and BYBLOCK, blocks with the two layouts' records.
    if (frame.type == DwgType::kLtypeControl || frame.type == DwgType::kBlockControl)
        for (int i = 0; i < 2 && h.BitsLeft() >= kMinHandle; ++i)
            r.extra.push_back(AbsoluteHandle(h, frame.handle));
    return r;
}

DwgLayerRecord ReadDwgLayer(const CDwgObjectFrame& frame)
{
    DwgLayerRecord r;
    CEntryCursors c(frame);
    CDwgBitCursor& d = c.d;
    CDwgBitCursor& h = c.h;
    if (d.Version() >= DwgVersion::R2000) {
        const int values = static_cast<std::uint16_t>(d.BS());
        r.frozen = (values & 1) != 0;
        r.off = (values & 2) != 0; // set for an off layer
        r.locked = (values & 8) != 0;
        r.lineWeight = DwgLineWeightFromIndex((values & 0x03E0) >> 5).value_or(kDxfWeightDefault);
    } else {
        r.frozen = d.B();
        r.off = d.B(); // set for an off layer, as in the later releases' flags
        (void)d.B();   // frozen in new viewports
        r.locked = d.B();
    }
    const DwgColor color = d.CMC();
    r.color = color.index;
    if (color.IsTrueColor())
        r.trueColor = static_cast<std::int32_t>(color.rgb & 0xFFFFFF);
    if (r.color < 0) { // an off layer may store its colour negated as well
        r.color = -r.color;
        r.off = true;
    }
    r.entry = c.Entry();
    (void)h.H(); // external reference block
    if (d.Version() >= DwgVersion::R2000)
        (void)h.H(); // plot style
    if (d.Version() >= DwgVersion::R2007)
        (void)h.H(); // material
    r.lineType = AbsoluteHandle(h, frame.handle);
    return r;
}

DwgLineTypeRecord ReadDwgLineType(const CDwgObjectFrame& frame)
{
    DwgLineTypeRecord r;
    CEntryCursors c(frame);
    CDwgBitCursor& d = c.d;
    r.description = d.T();
    r.patternLength = d.BD();
    (void)d.RC(); // alignment
    const int dashes = d.RC();
    for (int i = 0; i < dashes; ++i) {
        r.dashes.push_back(d.BD());
        (void)d.BS(); // shape number or text index
        (void)d.RD(); // offsets
        (void)d.RD();
        (void)d.BD(); // scale
        (void)d.BD(); // rotation
        (void)d.BS(); // shape flags
    }
    r.entry = c.Entry();
    return r;
}

DwgStyleRecord ReadDwgStyle(const CDwgObjectFrame& frame)
{
    DwgStyleRecord r;
    CEntryCursors c(frame);
    CDwgBitCursor& d = c.d;
    // Two bits, the DXF flags 1 (a shape file) and 4 (vertical text), in that order.
    const bool shapeFile = d.B();
    const bool vertical = d.B();
    r.flags = (shapeFile ? 1 : 0) | (vertical ? 4 : 0);
    r.fixedHeight = d.BD();
    r.widthFactor = d.BD();
    r.oblique = d.BD();
    r.generation = d.RC();
    r.lastHeight = d.BD();
    r.fontFile = d.T();
    r.bigFontFile = d.T();
    r.entry = c.Entry();
    return r;
}

DwgBlockHeaderRecord ReadDwgBlockHeader(const CDwgObjectFrame& frame)
{
    DwgBlockHeaderRecord r;
    CEntryCursors c(frame);
    CDwgBitCursor& d = c.d;
    const bool anonymous = d.B();
    const bool hasAttributes = d.B();
    const bool isXref = d.B();
    const bool overlaid = d.B();
    r.flags = (anonymous ? 1 : 0) | (hasAttributes ? 2 : 0) | (isXref ? 4 : 0) | (overlaid ? 8 : 0) |
              (r.entry.xrefDependent ? 16 : 0);
    if (d.Version() >= DwgVersion::R2000)
        (void)d.B(); // loaded
    const bool r2004 = d.Version() >= DwgVersion::R2004;
    const std::uint64_t owned = r2004 ? OwnedCount(d) : 0;
    r.basePoint = P(d.ThreeBD());
    (void)d.T(); // xref path
    r.entry = c.Entry();
    CDwgBitCursor& h = c.h;
    (void)h.H(); // null
    r.blockEntity = AbsoluteHandle(h, frame.handle);
    if (r2004) {
        r.owned = OwnedHandles(h, frame.handle, owned);
    } else if (!isXref && !overlaid) {
        r.firstEntity = AbsoluteHandle(h, frame.handle);
        r.lastEntity = AbsoluteHandle(h, frame.handle);
    }
    r.endBlk = AbsoluteHandle(h, frame.handle);
    return r;
}

DwgTableEntry ReadDwgTableEntry(const CDwgObjectFrame& frame)
{
    return CEntryCursors(frame).Entry();
}

std::vector<DwgEedItem> ReadDwgExtendedData(const std::uint8_t* file, const DwgExtendedData& eed,
                                            DwgVersion version)
{
    std::vector<DwgEedItem> items;
    CDwgBitCursor c(file, eed.beginBit, eed.beginBit + eed.size * 8, version);
    while (c.BitsLeft() >= 8) {
        DwgEedItem item;
        const int code = c.RC();
        item.code = 1000 + code;
        switch (code) {
        case 0: { // text: length, code page, bytes; from R2007 on a count of UTF-16 units
            if (version >= DwgVersion::R2007) {
                item.text = c.Utf16(static_cast<std::uint16_t>(c.RS()));
                break;
            }
            const int length = c.RC();
            (void)c.RS();
            item.text = c.Bytes(static_cast<std::uint64_t>(length));
            break;
        }
        case 2:
            item.integer = c.RC();
            break;
        case 3:
        case 5:
            item.text = c.Bytes(8);
            break;
        case 4:
            item.text = c.Bytes(c.RC());
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            for (double& v : item.real)
                v = c.RD();
            break;
        case 40:
        case 41:
        case 42:
            item.real[0] = c.RD();
            break;
        case 70:
            item.integer = c.RS();
            break;
        case 71:
            item.integer = c.RL();
            break;
        default:
            // An unknown code leaves the rest unreadable: keep what came before.
            return items;
        }
        items.push_back(std::move(item));
    }
    return items;
}

DwgDictionaryRecord ReadDwgDictionary(const CDwgObjectFrame& frame, bool withDefault)
{
    DwgDictionaryRecord r;
    CDwgBitCursor s = frame.Strings();
    CDwgBitCursor d = frame.Data(s);
    CDwgBitCursor h = frame.Handles();
    const std::uint64_t reactors = Count(d, kMinHandle);
    const bool noDictionary = ReadNoDictionary(d);
    // Each entry takes at least a text's two bits here and a handle's byte there.
    const std::uint64_t count = Count(d, kMinBd);
    if (d.Version() >= DwgVersion::R14)
        d.BS(); // cloning
    if (d.Version() >= DwgVersion::R2000)
        d.RC(); // hard owner flag
    r.owner = SkipObjectHandles(h, frame.handle, reactors, true, noDictionary);
    NeedItems(h, count, kMinHandle);
    r.entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        r.entries.emplace_back(d.T(), 0);
    for (auto& entry : r.entries)
        entry.second = AbsoluteHandle(h, frame.handle);
    if (withDefault)
        r.defaultEntry = AbsoluteHandle(h, frame.handle);
    return r;
}

DwgLayoutRecord ReadDwgLayout(const CDwgObjectFrame& frame)
{
    DwgLayoutRecord r;
    CDwgBitCursor s = frame.Strings();
    CDwgBitCursor d = frame.Data(s);
    CDwgBitCursor h = frame.Handles();
    const std::uint64_t reactors = Count(d, kMinHandle);
    const bool noDictionary = ReadNoDictionary(d);
    // The plot settings: page setup, printer, flags, four margins, paper size, paper name,
    // origin, units, rotation, plot type, window, view name, units, style sheet, scale type,
    // scale, image origin.
    d.T();
    d.T();
    d.BS();
    for (int i = 0; i < 6; ++i)
        d.BD();
    d.T();
    d.TwoBD();
    d.BS();
    d.BS();
    d.BS();
    d.TwoBD();
    d.TwoBD();
    d.T();
    d.BD();
    d.BD();
    d.T();
    d.BS();
    d.BD();
    d.TwoBD();
    r.name = d.T();
    r.tabOrder = d.BL();
    r.owner = SkipObjectHandles(h, frame.handle, reactors, true, noDictionary);
    r.blockRecord = AbsoluteHandle(h, frame.handle);
    r.viewport = AbsoluteHandle(h, frame.handle);
    return r;
}
