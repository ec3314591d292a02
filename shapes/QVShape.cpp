/*
 * Supplies the default behaviour of a shape, written almost wholly in terms of its handles. Moves,
 * scales, maps, turns and mirrors read each handle through GetShapeHandle, transform it and write
 * it back through SetShapeHandle, then bring rotation, datum and extents into line. A derived
 * class that provides its handles therefore gets these edits, and overrides them where its
 * geometry needs more. Queries a plain shape cannot answer return false, zero or a shared default
 * object. Info texts and the label pointer sit in a separately allocated block, and copies are
 * made by a round trip through Serialize.
 */
#include "shapes/QVShape.h"

#include "document/links/LinkVertex.h"
#include "geometry/Angle.h"
#include "geometry/Edge.h"
#include "geometry/EndMarks.h"
#include "geometry/MapCoordinate.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"
#include "shapes/DimensionServices.h"
#include "shapes/ReportRowValues.h"
#include "shapes/ShapePool.h"
#include "shapes/ShowSize.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The links see shapes only through pointers; give them the locked flag and the object.
const bool g_linkServicesInstalled = [] {
    // The flag exists only so that its initialiser runs during static initialisation and registers
    // these functions. The dynamic_cast makes fromObject answer null for an object that is not a
    // shape.
    LinkShapeServices services;
    services.isLocked = [](const CQVShape* shape) { return shape->locked; };
    services.asObject = [](const CQVShape* shape) -> const CObject* { return shape; };
    services.fromObject = [](CObject* object) { return dynamic_cast<CQVShape*>(object); };
    services.shapeClass = RUNTIME_CLASS(CQVShape);
    SetLinkShapeServices(services);
    return true;
}();

// Half the width is added to the left edge instead of halving the sum of both edges, which could
// wrap for large coordinates. Edges 10 and 21 give 10 + 5 = 15.
LongPoint ExtentsCentre(const LongRect& r)
{
    return {WrapAdd(r.left, WrapSub(r.right, r.left) >> 1), WrapAdd(r.top, WrapSub(r.bottom, r.top) >> 1)};
}

// The mirror image lies as far beyond the foot of the perpendicular as the point lies before it,
// so it is twice the foot minus the point: (3,4) with foot (3,0) becomes (3,-4). If no foot can be
// found, the point stays where it is.
LongPoint Reflect(const LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    LongPoint foot;
    if (!PerpendicularFoot(p, a, b, &foot))
        return p;
    return {WrapSub(WrapAdd(foot.x, foot.x), p.x), WrapSub(WrapAdd(foot.y, foot.y), p.y)};
}

// Case-insensitive comparison that leaves double-byte characters of the edition's code page
// as they are.
bool EqualNoCaseMultibyte(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The second byte of a pair can have the value of an ASCII letter, and folding its case
        // would make different characters equal, so both bytes must match exactly. A lead byte at
        // the very end has no partner and is compared as a single character.
        if (IsDBCSLeadByte(BYTE(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace

// Allocated only for a shape that has an info text or a label, which keeps the others small. The
// label pointer does not own the label.
struct CQVShape::Extras {
    InfoStrings info;
    CQVDimStr* areaLabel = nullptr;
};

CQVShape::CQVShape() = default;

CQVShape::~CQVShape() = default;

void* CQVShape::operator new(std::size_t size)
{
    CShapePool* pool = CShapePool::ForThisThread();
    return pool != nullptr ? pool->Allocate(size) : ::operator new(size);
}

void CQVShape::operator delete(void* block, std::size_t size) noexcept
{
    // A shape made while the thread had a pool may go after the pool has gone: its block is
    // an ordinary heap block either way.
    if (CShapePool* pool = CShapePool::ForThisThread())
        pool->Release(block, size);
    else
        ::operator delete(block);
}

// Without extras the reference goes to a shared empty set. Otherwise it points into m_extras and
// dies when DropEmptyExtras frees that block, so don't hold it across a setter.
const CQVShape::InfoStrings& CQVShape::GetInfo() const
{
    static const InfoStrings none;
    return m_extras ? m_extras->info : none;
}

// index must lie within the info array. Setting an empty text on a shape without extras allocates
// nothing, and clearing the last text frees the block if no label is attached.
void CQVShape::SetInfo(int index, const std::string& text)
{
    if (!m_extras) {
        if (text.empty())
            return;
        m_extras = std::make_unique<Extras>();
    }
    m_extras->info[std::size_t(index)] = text;
    DropEmptyExtras();
}

void CQVShape::SetValueStrings(const InfoStrings& strings)
{
    if (!m_extras) {
        if (std::all_of(strings.begin(), strings.end(), [](const std::string& s) { return s.empty(); }))
            return;
        m_extras = std::make_unique<Extras>();
    }
    m_extras->info = strings;
    DropEmptyExtras();
}

bool CQVShape::HasInfo() const
{
    const InfoStrings& info = GetInfo();
    return std::any_of(info.begin(), info.end(), [](const std::string& s) { return !s.empty(); });
}

CQVDimStr* CQVShape::GetAttachedLabel() const
{
    return m_extras ? m_extras->areaLabel : nullptr;
}

// Null detaches the label without deleting it. The label's own link back to its shape is not
// touched here; Serialize sets that separately through SetLabelOwner.
void CQVShape::SetAttachedLabel(CQVDimStr* label)
{
    if (!m_extras) {
        if (label == nullptr)
            return;
        m_extras = std::make_unique<Extras>();
    }
    m_extras->areaLabel = label;
    DropEmptyExtras();
}

// Keeps the rule that m_extras exists only while it holds a non-empty text or a label. Each setter
// that can clear something ends with this call.
void CQVShape::DropEmptyExtras()
{
    if (m_extras && m_extras->areaLabel == nullptr && !HasInfo())
        m_extras.reset();
}

// Both branches must handle the same fields in the same order: pen, rotation, datum type and
// datum, extents, lock byte, info texts, label. A change to one side has to be made on the other.
void CQVShape::Serialize(CArchive& ar)
{
    CDimensionServices* dims = GetDimensionServices();
    if (ar.IsStoring()) {
        WritePenModel(ar, pen);
        ar << std::int32_t(rotation) << datumType << datum;
        ar << extents.left << extents.top << extents.right << extents.bottom;
        ar << std::uint8_t(locked ? 1 : 0);
        if (!m_extras) {
            // Most shapes: no info (empty strings, one length byte each) and no label (null).
            static constexpr std::uint8_t kNoExtras[kInfoStrings + 2] = {};
            // These zero bytes are what the long path below would write for empty texts and a null
            // label, so loading needs no separate case.
            ar.Write(kNoExtras, sizeof kNoExtras);
            return;
        }
        for (const std::string& s : GetInfo())
            ar << s;
        ar.WriteObject(GetAttachedLabelShape());
    } else {
        ReadPenModel(ar, pen);
        ar >> rotation >> datumType >> datum;
        ar >> extents.left >> extents.top >> extents.right >> extents.bottom;
        std::uint8_t lockedByte = 0;
        ar >> lockedByte;
        // Only the value 1 locks the shape; any other byte loads as unlocked.
        locked = lockedByte == 1;
        InfoStrings info;
        for (std::string& s : info)
            ar >> s;
        // Goes through the setter so that a set of empty texts allocates no extras.
        SetValueStrings(info);
        const CRuntimeClass* labelClass = dims ? dims->GetLabelClass() : nullptr;
        // The label is a shape of the layer, which owns it; the shape only points at it.
        CObject* object = ar.ReadReference(labelClass ? labelClass : RUNTIME_CLASS(CQVShape));
        if (object != nullptr) {
            CQVDimStr* label = dims ? dims->ObjectAsLabel(object) : nullptr;
            // Without the label classes there is nothing to hold it (the archive frees it).
            if (label == nullptr)
                throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
            // The link is set in both directions: the shape points at the label, and the label is
            // told which shape it belongs to.
            SetAttachedLabel(label);
            dims->SetLabelOwner(label, this);
        }
    }
}

bool CQVShape::IsClosed() const
{
    return false;
}

std::int16_t CQVShape::GetDefaultDatumType() const
{
    return 0;
}

LongPoint* CQVShape::CalcDefaultDatum(LongPoint* out) const
{
    return GetShapeHandle(out, 0);
}

// The mean of the handles, summed in double so that large coordinates cannot overflow. Handles
// (0,0), (10,0), (10,5) and (0,5) in raw units give (5, 2), the half being dropped. A shape
// without handles gets the zero point.
LongPoint* CQVShape::CalcCenterDatum(LongPoint* out) const
{
    const int count = GetNumShapeHandles();
    if (count <= 0) {
        *out = kZeroPoint;
        return out;
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        GetShapeHandle(&p, i);
        sumX += p.x;
        sumY += p.y;
    }
    const double scale = 1.0 / count;
    out->x = TruncToInt32(sumX * scale);
    out->y = TruncToInt32(sumY * scale);
    return out;
}

LongPoint* CQVShape::GetDatum(LongPoint* out) const
{
    *out = datum;
    return out;
}

// Placing the datum by hand makes it free, so it is no longer derived from a handle or the centre.
// Code that has to keep the type writes the datum field directly.
void CQVShape::SetDatum(const LongPoint& p)
{
    datum = p;
    datumType = kDatumFree;
}

// A type of 0 or more names a handle, and the datum is taken from it. Asking for type 7 on a shape
// with four handles falls back to the default type; if that is 0, the datum lands on handle 0.
// Without handles a type of 0 is stored but the datum keeps its value.
void CQVShape::SetDatumType(std::int16_t type)
{
    const int count = GetNumShapeHandles();
    // Types below -3 are not defined; they ask for the default like -3 does.
    if (type == kDatumFree || type <= kDatumDefault || type >= count) {
        type = GetDefaultDatumType();
        if (type == kDatumFree)
            CalcDefaultDatum(&datum);
    }
    if (type == kDatumCentre)
        CalcCenterDatum(&datum);
    else if (type >= 0 && type < count)
        GetShapeHandle(&datum, type);
    datumType = type;
}

// Bounds the handles alone, without pen width or end marks, which ExtendForPen adds. With no
// handles the result stays at kEmptyBounds.
LongRect* CQVShape::CalcExtents(LongRect* out) const
{
    *out = kEmptyBounds;
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        GetShapeHandle(&p, i);
        out->UnionPoint(p);
    }
    return out;
}

// Grows the given rectangle by what the pen paints beyond the geometry. Border value 0 adds
// nothing, 1 adds half the pen width and other values the full width: width code 3 gives 1.5 for
// border 1 and 3.0 for border 2.
LongRect* CQVShape::ExtendForPen(LongRect* rect) const
{
    const int border = (pen.style & kPenBorderMask) >> 4;
    if (border != 0) {
        Fixed margin;
        switch (pen.widthCode) {
        case kWidthHairline:
            margin = 0;
            break;
        case kWidthHalfPoint:
            margin = 0x8000;
            break;
        case kWidthThreeQuarterPoint:
            margin = 0xC000;
            break;
        default:
            margin = (pen.widthCode & 0x1F) * kFixedOne;
            break;
        }
        if (border == 1)
            margin >>= 1;
        rect->left = WrapSub(rect->left, margin);
        rect->top = WrapSub(rect->top, margin);
        rect->right = WrapAdd(rect->right, margin);
        rect->bottom = WrapAdd(rect->bottom, margin);
    }
    // A closed outline has no ends and so no end marks to allow for.
    if (IsClosed())
        return rect;

    // The end points are looked up only for a mark: most shapes have none, and repaints ask
    // this of every shape.
    const auto growForMark = [&](int kind, bool atStart) {
        if (kind == 0)
            return;
        LongPoint at;
        if (atStart)
            GetStartPoint(&at);
        else
            GetEndPoint(&at);
        // The mark may point in any direction, so a square of its length on each side of the end
        // point is included, with one unit more on the right and bottom.
        const Fixed h = GetEndMarkRow(kind, pen.widthCode & 0x1F).length * kFixedOne;
        rect->UnionPoint({WrapSub(at.x, h), WrapSub(at.y, h)});
        rect->UnionPoint({WrapAdd(at.x, h + kFixedOne), WrapAdd(at.y, h + kFixedOne)});
    };
    // The low four bits hold the mark at the start and the next four the mark at the end: 0x21
    // means kind 1 at the start and kind 2 at the end.
    growForMark(pen.endMarks & 0x0F, true);
    growForMark((pen.endMarks >> 4) & 0x0F, false);
    return rect;
}

void CQVShape::UpdateExtents()
{
    CalcExtents(&extents);
}

LongRect* CQVShape::GetExtents()
{
    return &extents;
}

void CQVShape::SetExtents(const LongRect& r)
{
    extents = r;
}

PenModel* CQVShape::GetPenModel()
{
    return &pen;
}

void CQVShape::SetPenModel(const PenModel& p)
{
    ApplyPenModel(p, 0xFF);
}

// Closed, radial and parallel shapes and associative dimensions refuse the two bits 0x0C. The
// remaining bits are still applied, so false means partly refused, not unchanged: a mask of 0xFF
// on a closed shape is applied as 0xF3.
bool CQVShape::ApplyPenModel(const PenModel& p, BYTE mask)
{
    bool accepted = true;
    if ((mask & 0x0C) != 0) {
        const CDimensionServices* dims = GetDimensionServices();
        if (IsClosed() || IsRadial() || IsParallel() || (dims && dims->IsAssociativeDimension(this))) {
            mask = BYTE(mask & ~0x0C);
            accepted = false;
        }
    }
    if (mask != 0) {
        pen.CopyMasked(p, mask);
        UpdateExtents();
    }
    return accepted;
}

// Takes the whole pen as it is, past the refusals of ApplyPenModel, and leaves the extents alone.
void CQVShape::CopyPenModel(const PenModel& p)
{
    pen = p;
}

bool CQVShape::IsFilled() const
{
    return false;
}

// One object serves all shapes that keep this default, so a write through the pointer would show
// up in the others.
FillModel* CQVShape::GetFillModel()
{
    static FillModel noFill;
    return &noFill;
}

void CQVShape::SetFillModel(const FillModel&)
{
}

bool CQVShape::GetFillRegion(CRgn*, CDrawContext&)
{
    return false;
}

// Works on a copy and hands it to SetFillModel, so a derived class sees the change through its
// setter and a shape without a fill ignores it.
void CQVShape::ApplyFillModel(const FillModel& f, int mask)
{
    FillModel result = *GetFillModel();
    result.CopyMasked(f, mask);
    SetFillModel(result);
}

void CQVShape::SetFillOpacity(int)
{
}

bool CQVShape::GetFillOpacity(int*) const
{
    return false;
}

bool CQVShape::IsParallel() const
{
    return false;
}

// Shared between shapes in the same way as the default fill model.
ParallelAttr* CQVShape::GetParallelAttr()
{
    static ParallelAttr noBand(kAttrNone);
    return &noBand;
}

void CQVShape::SetParallelAttr(const ParallelAttr&)
{
}

bool CQVShape::HasTextParams(BYTE) const
{
    return false;
}

TextParams* CQVShape::GetTextParams()
{
    static TextParams defaults;
    return &defaults;
}

void CQVShape::SetTextParams(const TextParams&)
{
}

void CQVShape::ApplyTextParams(const TextParams&, BYTE, CDrawContext*)
{
}

bool CQVShape::IsRadial() const
{
    return false;
}

LongPoint* CQVShape::GetCenter(LongPoint* out) const
{
    *out = kZeroPoint;
    return out;
}

LongPoint* CQVShape::GetRadii(LongPoint* out) const
{
    *out = kZeroPoint;
    return out;
}

// With a count of 0 the handle loops in this class do nothing, so a class whose geometry lies in
// handles must override this together with the getter and setter.
int CQVShape::GetNumShapeHandles() const
{
    return 0;
}

LongPoint* CQVShape::GetShapeHandle(LongPoint* out, int) const
{
    *out = kZeroPoint;
    return out;
}

void CQVShape::SetShapeHandle(int, const LongPoint&)
{
}

// Compares with a tolerance, so rounding in earlier edits does not hide a match. Where handles
// coincide, the lowest index wins.
int CQVShape::FindShapeHandle(const LongPoint& p) const
{
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint h;
        if (PointsNearlyEqual(*GetShapeHandle(&h, i), p))
            return i;
    }
    return -1;
}

LongPoint* CQVShape::GetStartPoint(LongPoint* out) const
{
    return GetShapeHandle(out, 0);
}

// Without handles the index passed is -1, for which the default GetShapeHandle answers the zero
// point.
LongPoint* CQVShape::GetEndPoint(LongPoint* out) const
{
    return GetShapeHandle(out, GetNumShapeHandles() - 1);
}

int CQVShape::GetNumShapePoints() const
{
    return GetNumShapeHandles();
}

LongPoint* CQVShape::GetShapePoint(LongPoint* out, int index) const
{
    return GetShapeHandle(out, index);
}

int CQVShape::GetNumShapeEdges() const
{
    return 0;
}

std::unique_ptr<CEdge> CQVShape::CreateShapeEdge(int) const
{
    return nullptr;
}

// Returns the first edge hit in index order, as a new object owned by the caller. A null from
// CreateShapeEdge is skipped.
std::unique_ptr<CEdge> CQVShape::GetEdgeAtPoint(POINT pt, const CMapper& mapper) const
{
    const int count = GetNumShapeEdges();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CEdge> edge = CreateShapeEdge(i);
        if (edge && edge->HitTest(pt, mapper))
            return edge;
    }
    return nullptr;
}

void CQVShape::Draw(CDrawContext&)
{
}

void CQVShape::DrawFill(CDrawContext&)
{
}

// Goes over the shape points, which can outnumber the handles, as with the edge midpoints of a
// rectangle. HitTestHandle covers the same points.
void CQVShape::DrawHandles(CDrawContext& dc)
{
    const int count = GetNumShapePoints();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        dc.DrawHandle(*GetShapePoint(&p, i), locked);
    }
}

void CQVShape::DrawShapeOutline(CDrawContext&)
{
}

void CQVShape::DrawFillOutline(CDrawContext&)
{
}

bool CQVShape::PtInShape(POINT pt, const CMapper& mapper)
{
    return PtInFill(pt, mapper) || PtOnShape(pt, mapper);
}

bool CQVShape::PtOnShape(POINT, const CMapper&)
{
    return false;
}

bool CQVShape::PtInFill(POINT, const CMapper&)
{
    return false;
}

// The box is half open and ten pixels wide: a handle at x = 100 is hit from 95 to 104.
bool CQVShape::PtNearHandle(POINT pt, POINT handlePoint)
{
    return pt.x >= handlePoint.x - 5 && pt.x < handlePoint.x + 5 && pt.y >= handlePoint.y - 5 &&
           pt.y < handlePoint.y + 5;
}

// Runs backwards because DrawHandles paints in ascending order: where handles overlap, the one on
// top is found first. The result is a shape point index and can exceed the number of handles.
int CQVShape::HitTestHandle(POINT pt, const CMapper& mapper) const
{
    for (int i = GetNumShapePoints() - 1; i >= 0; --i) {
        LongPoint p;
        if (PtNearHandle(pt, mapper.PointToView(*GetShapePoint(&p, i))))
            return i;
    }
    return -1;
}

void CQVShape::DoShapeOffset(const LongPoint& delta)
{
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, *GetShapeHandle(&p, i) + delta);
    }
    // The datum is moved directly so that its type survives; SetDatum would make it free. The
    // extents are shifted along rather than computed again.
    datum += delta;
    extents.left = WrapAdd(extents.left, delta.x);
    extents.right = WrapAdd(extents.right, delta.x);
    extents.top = WrapAdd(extents.top, delta.y);
    extents.bottom = WrapAdd(extents.bottom, delta.y);
}

// target is where the datum is to land: a datum at (10,10) and a target of (25,5) move everything
// by (15,-5). The difference is taken first, because the offset moves the datum, and the label
// then follows by the same amount.
void CQVShape::DoShapeMove(const LongPoint& target)
{
    const LongPoint delta = target - datum;
    DoShapeOffset(delta);
    OffsetAreaLabel(delta, nullptr);
}

// Scales about the document origin, first by the factor unless it is 0.0, then by the ratio. With
// factor 0.0 and 3/2, a handle at (100,40) goes to (150,60).
void CQVShape::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    const auto scale = [&](LongPoint p) {
        if (factor != 0.0)
            p *= factor;
        p.x = MulDiv(p.x, numerator, denominator);
        p.y = MulDiv(p.y, numerator, denominator);
        return p;
    };
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, scale(*GetShapeHandle(&p, i)));
    }
    // Only a free datum needs scaling of its own; the other types are derived again from the
    // scaled handles by RefreshDatum.
    if (datumType == kDatumFree)
        SetDatum(scale(datum));
    // The order matters: RefreshDatum checks a free datum against the extents, which must already
    // be the new ones.
    UpdateExtents();
    RefreshDatum();
}

// Carries each handle from its place in one rectangle to the matching place in the other. With x
// from 0-100 to 50-250, 25 goes to 100. This default leaves the replacement argument untouched.
void CQVShape::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape**)
{
    const Fixed toWidth = WrapSub(to.right, to.left);
    const Fixed toHeight = WrapSub(to.bottom, to.top);
    const Fixed fromWidth = WrapSub(from.right, from.left);
    const Fixed fromHeight = WrapSub(from.bottom, from.top);
    // A negative target extent mirrors that axis, so the angle is mirrored as well. When both are
    // negative, 30 degrees becomes -30 and then 210, which is a half turn.
    if (toWidth < 0)
        rotation = NormalizeAngle(WrapNeg(rotation));
    if (toHeight < 0)
        rotation = NormalizeAngle(WrapSub(180 * kFixedOne, rotation));

    const LongPoint fromCorner = from.GetCorner(0);
    const LongPoint toCorner = to.GetCorner(0);
    const auto map = [&](const LongPoint& p) {
        return LongPoint{MapCoordinate(p.x, fromCorner.x, fromWidth, toCorner.x, toWidth),
                         MapCoordinate(p.y, fromCorner.y, fromHeight, toCorner.y, toHeight)};
    };
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, map(*GetShapeHandle(&p, i)));
    }
    if (datumType == kDatumFree)
        SetDatum(map(datum));
    UpdateExtents();
    RefreshDatum();
}

// Turns the handles and adds the same angle to the stored rotation, so the shape's own frame stays
// in step with its points.
void CQVShape::DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot)
{
    LongPoint centre;
    switch (pivotKind) {
    case kPivotCentre:
        // The centre of a radial shape need not be the middle of its extents, so it is asked for.
        // Other shapes use the stored extents, which must be up to date at this point.
        if (IsRadial())
            GetCenter(&centre);
        else
            centre = ExtentsCentre(extents);
        break;
    case kPivotDatum:
        centre = datum;
        break;
    case kPivotPoint:
        // A missing pivot point means the document origin.
        centre = pivot ? *pivot : kZeroPoint;
        break;
    default:
        centre = kZeroPoint;
        break;
    }
    const Fixed a = NormalizeAngle(angle);
    rotation = NormalizeAngle(WrapAdd(a, rotation));
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, RotatePoint(*GetShapeHandle(&p, i), a, centre));
    }
    // A datum used as the pivot stays where it is. Otherwise it is turned like the handles and
    // keeps its type.
    if (pivotKind != kPivotDatum)
        datum = RotatePoint(datum, a, centre);
    UpdateExtents();
}

void CQVShape::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    const Fixed lineAngle = VectorAngle(b - a);
    // Mirroring at a line of angle L takes a direction r to 2L - r: at a vertical line, 30 degrees
    // becomes 150.
    rotation = NormalizeAngle(WrapSub(WrapAdd(lineAngle, lineAngle), rotation));
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, Reflect(*GetShapeHandle(&p, i), a, b));
    }
    LongPoint newDatum = datum;
    // A datum tied to a handle is read back from the handle already mirrored; a centre or free
    // datum is reflected itself. SetDatum then leaves it free in either case.
    if (datumType < 0)
        newDatum = Reflect(datum, a, b);
    else if (datumType < count)
        GetShapeHandle(&newDatum, datumType);
    SetDatum(newDatum);
    UpdateExtents();
}

void CQVShape::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    // Works with the sum of both edges, twice the centre, so nothing is halved and no rounding
    // creeps in. Between 10 and 31 the sum is 41, and 10 goes exactly to 31.
    const LongPoint sums =
        doubledCentre ? *doubledCentre
                      : LongPoint{WrapAdd(extents.left, extents.right), WrapAdd(extents.top, extents.bottom)};
    rotation = NormalizeAngle(vertical ? WrapSub(180 * kFixedOne, rotation) : WrapNeg(rotation));
    const auto flip = [&](LongPoint p) {
        if (vertical)
            p.y = WrapSub(sums.y, p.y);
        else
            p.x = WrapSub(sums.x, p.x);
        return p;
    };
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        SetShapeHandle(i, flip(*GetShapeHandle(&p, i)));
    }
    LongPoint newDatum = datum;
    if (datumType < 0)
        newDatum = flip(datum);
    else if (datumType < count)
        GetShapeHandle(&newDatum, datumType);
    SetDatum(newDatum);
}

void CQVShape::RecalcDim(const CMapper&)
{
}

// Handles are tried in index order and the first one inside wins; out is written only on success.
int CQVShape::FindHandleInRect(LongPoint* out, const LongRect& rect, int) const
{
    const int count = GetNumShapeHandles();
    for (int i = 0; i < count; ++i) {
        LongPoint p;
        GetShapeHandle(&p, i);
        if (rect.Contains(p)) {
            *out = p;
            return i;
        }
    }
    return -1;
}

bool CQVShape::CanSmooth() const
{
    return false;
}

void CQVShape::Smooth()
{
}

bool CQVShape::CanUnsmooth() const
{
    return false;
}

void CQVShape::Unsmooth()
{
}

bool CQVShape::CanExplode() const
{
    return false;
}

void CQVShape::Explode(std::vector<std::unique_ptr<CQVShape>>&)
{
}

bool CQVShape::ConvertToPolygon(std::unique_ptr<CQVShape>*)
{
    return false;
}

int CQVShape::InsertVertex(POINT, const CMapper&)
{
    return -1;
}

bool CQVShape::CanRemoveVertex() const
{
    return false;
}

void CQVShape::RemoveVertex(int, std::unique_ptr<CQVShape>*)
{
}

bool CQVShape::HasArea() const
{
    return false;
}

double CQVShape::GetArea(const MeasureScale&) const
{
    return 0.0;
}

// Measures a turned shape by turning a clone upright and taking its extents, which leaves this
// shape alone. The clone costs a full round trip through the archive, and GetLength pays for it
// twice unless a class overrides these methods.
double CQVShape::GetWidth(const MeasureScale& scale) const
{
    if (rotation == 0)
        return GetExtentWidth(scale);
    std::unique_ptr<CQVShape> upright = Clone();
    upright->DoShapeRotate(WrapNeg(rotation), kPivotCentre, nullptr);
    const double width = upright->GetExtentWidth(scale);
    // The clone may have brought a copy of the label that belongs to no layer, so it is deleted
    // before the clone goes.
    upright->DeleteAreaLabel();
    return width;
}

double CQVShape::GetHeight(const MeasureScale& scale) const
{
    if (rotation == 0)
        return GetExtentHeight(scale);
    std::unique_ptr<CQVShape> upright = Clone();
    upright->DoShapeRotate(WrapNeg(rotation), kPivotCentre, nullptr);
    const double height = upright->GetExtentHeight(scale);
    upright->DeleteAreaLabel();
    return height;
}

double CQVShape::GetLength(const MeasureScale& scale) const
{
    return std::max(GetWidth(scale), GetHeight(scale));
}

double CQVShape::GetPerimeter(const MeasureScale& scale) const
{
    return GetLength(scale);
}

// Computes the bounds afresh instead of using the stored extents. The difference is taken in 64
// bits so that it cannot overflow, and the inverted bounds of a shape without handles count as 0.
double CQVShape::GetExtentWidth(const MeasureScale& scale) const
{
    LongRect r;
    CalcExtents(&r);
    return r.IsInverted() ? 0.0 : scale.Length(double(std::int64_t(r.right) - r.left));
}

double CQVShape::GetExtentHeight(const MeasureScale& scale) const
{
    LongRect r;
    CalcExtents(&r);
    return r.IsInverted() ? 0.0 : scale.Length(double(std::int64_t(r.bottom) - r.top));
}

double CQVShape::GetTotalArea(const MeasureScale& scale) const
{
    return GetArea(scale);
}

// Fields 9 to 13 stand for info texts 0 to 4. A character other than a digit or a space makes the
// result 0. Otherwise the first run of digits counts, so "12 7" gives 12.
int CQVShape::GetValueAsNumber(std::int16_t field) const
{
    if (field < 9 || field > 13)
        return 0;
    const std::string& text = GetInfo(field - 9);
    if (text.empty())
        return 0;
    for (char c : text)
        if (c != ' ' && (c < '0' || c > '9'))
            return 0;
    std::size_t i = text.find_first_not_of(' ');
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return int(value);
}

// A criterion from 1 to kInfoStrings selects info text kind - 1, and columns with another kind are
// ignored. An empty cell accepts any text, so a row without usable criteria matches.
bool CQVShape::MatchValues(const CReportRowValues& criteria, const CReportRowValues& row) const
{
    for (int column = 0; column < CReportRowValues::kColumns; ++column) {
        const int kind = criteria.GetCriterion(column);
        if (kind < 1 || kind > kInfoStrings)
            continue;
        const std::string& text = row.GetText(column);
        if (!text.empty() && !EqualNoCaseMultibyte(text, GetInfo(kind - 1)))
            return false;
    }
    return true;
}

const ShowSizeLayout* CQVShape::GetShowSizeLayout() const
{
    return nullptr;
}

void CQVShape::FillShowSize(ShowSizeValues* values, std::int32_t)
{
    values->entries[ShowSizeValues::kDatumX].length = datum.x;
    values->entries[ShowSizeValues::kDatumY].length = datum.y;
}

void CQVShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t)
{
    const LongPoint target{values->entries[ShowSizeValues::kDatumX].length,
                           values->entries[ShowSizeValues::kDatumY].length};
    // The entered values are where the datum should be, and the whole shape moves by the
    // difference.
    DoShapeOffset(target - datum);
    UpdateExtents();
    RefreshDatum();
}

int CQVShape::HitTestVertex(POINT pt, const CMapper& mapper) const
{
    return HitTestHandle(pt, mapper);
}

int CQVShape::CountShapes() const
{
    return 1;
}

void CQVShape::CollectShapes(std::vector<CQVShape*>& out)
{
    out.push_back(this);
}

void CQVShape::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                 const CMapper& mapper)
{
    const int handle = HitTestHandle(pt, mapper);
    if (handle >= 0) {
        // The two lists run in parallel: entry i of one belongs to entry i of the other, so both
        // are extended together.
        handles.push_back(unsigned(handle));
        shapes.push_back(this);
    }
}

// Finds an equal edge of this shape, then looks up its ends by position. An edge whose ends do not
// both lie on handles is passed over. The two indices count only when the result is not null,
// since a failed try may leave values in them.
CQVShape* CQVShape::FindEdgeHandles(const CEdge& edge, int* first, int* second)
{
    const int count = GetNumShapeEdges();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CEdge> own = CreateShapeEdge(i);
        if (!own || !edge.IsEqual(*own))
            continue;
        *first = FindShapeHandle(edge.start);
        *second = FindShapeHandle(edge.end);
        if (*first >= 0 && *second >= 0)
            return this;
    }
    return nullptr;
}

bool CQVShape::BringIntoDrawableRange()
{
    return false;
}

// Writes the shape to memory and reads it back, so a copy has exactly what the class's Serialize
// carries; a field left out there is lost in the copy.
std::unique_ptr<CQVShape> CQVShape::Clone() const
{
    CMemFile file(1024);
    {
        CArchive out(&file, CArchive::store, 4096);
        out.WriteObject(this);
        // Closing flushes the archive's buffer into the file before the reading starts.
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load, 4096);
    CQVShape* copy = nullptr;
    in >> copy;
    // Takes ownership at once, so the copy is freed if a later step throws.
    std::unique_ptr<CQVShape> owned(copy);
    // Labels belong to a layer, and a copy has none: the copied labels go with the copies
    // that point at them rather than with the archive. Anything else it read only by
    // reference (the shape a copied label labels) goes with the archive, so a copied label
    // labels nothing.
    if (CDimensionServices* dims = GetDimensionServices()) {
        for (CObject* object : in.GetUnownedObjects())
            if (dims->ObjectAsLabel(object) != nullptr)
                in.ClaimObject(object);
        // Applies when the copied shape is itself a label.
        if (CQVDimStr* label = dims->ObjectAsLabel(copy); label != nullptr && in.HoldsUnownedObjects())
            dims->SetLabelOwner(label, nullptr);
    }
    return owned;
}

void CQVShape::GetValues(std::string& s1, std::string& s2, std::string& s3, std::string& s4,
                         std::string& s5) const
{
    const InfoStrings& info = GetInfo();
    s1 = info[0];
    s2 = info[1];
    s3 = info[2];
    s4 = info[3];
    s5 = info[4];
}

void CQVShape::SetValues(const std::string& s1, const std::string& s2, const std::string& s3,
                         const std::string& s4, const std::string& s5)
{
    SetValueStrings({s1, s2, s3, s4, s5});
}

// A datum tied to a handle or the centre is derived again. A free one stays unless it has fallen
// outside the extents, in which case it returns to the default. The extents must therefore be
// current when this is called.
void CQVShape::RefreshDatum()
{
    if (datumType != kDatumFree)
        SetDatumType(datumType);
    else if (!extents.Contains(datum))
        SetDatumType(kDatumDefault);
}
