/*
 * Makes a set of shapes behave as one: operations are passed to the members, nested groups among
 * them, and the group's own extents and datum follow. The group owns its members and deletes them
 * unless Ungroup has handed them over. The front of the list lies on top, so drawing walks it from
 * the back and the search for a shape walks it from the front. The group's pen and fill are
 * summaries computed when asked for. A resize changes just the rectangle in the tracking context
 * until TrackComplete maps the members into it.
 */
#include "shapes/QVGroupShape.h"

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/StrokeRect.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/images/DibUtilities.h"
#include "shapes/DimensionServices.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "shapes/records/LinkVertexContext.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int16_t kQvdGroupType = std::int16_t(0x8033);
constexpr std::size_t kQvdGroupHead = 42;
// The most member identifiers a record with a 16-bit length can hold.
constexpr std::size_t kQvdMaxGroupMembers = (0xFFFF - kQvdGroupHead) / 4;
constexpr std::int16_t kZ55GroupType = std::int16_t(0x8033);
constexpr std::size_t kZ55GroupHead = 44;
// 65535 less the head, divided by four: 16372 members here, 16373 in the other format.
constexpr std::size_t kZ55MaxGroupMembers = (0xFFFF - kZ55GroupHead) / 4;

// While it lives, the records written name the group as their parent (members are never
// meta-polygon parts); the enclosing parent comes back afterwards, also on an exception.
class CParentScope {
public:
    // The enclosing parent is read in the initialisers, before the body replaces it; the other
    // order would save the group itself.
    CParentScope(CRecordContext& context, const CQVShape* group)
        : m_context(context), m_parent(context.GetParentId()), m_metaPoly(context.IsParentMetaPoly())
    {
        context.SetParentId(context.ObjectId(group));
        context.SetParentMetaPoly(false);
    }
    ~CParentScope()
    {
        m_context.SetParentId(m_parent);
        m_context.SetParentMetaPoly(m_metaPoly);
    }
    CParentScope(const CParentScope&) = delete;
    CParentScope& operator=(const CParentScope&) = delete;

private:
    CRecordContext& m_context;
    std::uint32_t m_parent;
    bool m_metaPoly;
};

// Writes the members in member order (head first: the reader appends them in the order they
// come) with the group as their parent; the ids of those that wrote a record go to written.
// The number of records written.
template <class Context>
int WriteMembers(Context& context, const CQVShape& group, const std::deque<CQVShape*>& members,
                 int (CQVShape::*write)(Context&), std::vector<std::uint32_t>& written)
{
    int sum = 0;
    // The scope ends with this function, so the group's own record, written after the members,
    // names the enclosing parent again.
    CParentScope scope(context, &group);
    for (CQVShape* member : members) {
        const int n = (member->*write)(context);
        // A member without a record gets no id, so the group names none that is absent. A nested
        // group of three single-record shapes adds 4 to the sum and one id to the list.
        if (n > 0) {
            written.push_back(context.ObjectId(member));
            sum += n;
        }
    }
    return sum;
}

// String ids of the Show Size row.
constexpr int kGroupTitle = 607;

bool SamePenValue(const PenModel& a, const PenModel& b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == kAttrBitmap)
        return CompareBitmaps(a.bitmap.get(), b.bitmap.get()) == 0;
    return a.value == b.value;
}

} // namespace

CQVGroupShape::CQVGroupShape() = default;

CQVGroupShape::CQVGroupShape(const std::vector<CQVShape*>& shapes)
{
    for (CQVShape* s : shapes)
        AddTail(s);
}

CQVGroupShape::CQVGroupShape(CQVShape* shape)
{
    AddTail(shape);
}

CQVGroupShape::~CQVGroupShape()
{
    while (!members.empty()) {
        // Each member leaves the list before it is deleted, so the list never holds a dangling
        // pointer.
        CQVShape* m = members.front();
        members.pop_front();
        delete m;
    }
}

void CQVGroupShape::Serialize(CArchive& ar)
{
    CQVShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(members.size());
        for (CQVShape* m : members)
            ar.WriteOwnedObject(m);
        return;
    }

    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        // A new shape, or one read before that nobody owns yet: the archive refuses a shape
        // owned already, the group itself or one around it among them.
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CQVShape));
        // A null entry is refused because the other methods use members without a test.
        if (object == nullptr)
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        members.push_back(static_cast<CQVShape*>(object));
    }
}

std::int16_t CQVGroupShape::GetDefaultDatumType() const
{
    return kDatumFree;
}

LongPoint* CQVGroupShape::CalcDefaultDatum(LongPoint* out) const
{
    // The rearmost member that is not a group supplies the datum; with nested groups alone, or no
    // members, it is corner 0 of the extents.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (dynamic_cast<const CQVGroupShape*>(*it) == nullptr)
            return (*it)->GetDatum(out);
    *out = extents.GetCorner(0);
    return out;
}

LongPoint* CQVGroupShape::CalcCenterDatum(LongPoint* out) const
{
    *out = HalfwayPoint(extents.GetCorner(0), extents.GetCorner(2));
    return out;
}

LongRect* CQVGroupShape::CalcExtents(LongRect* out) const
{
    out->SetEmptyBounds();
    for (CQVShape* m : members) {
        LongRect r;
        m->CalcExtents(&r);
        m->ExtendForPen(&r);
        out->Union(r);
    }
    return out;
}

// CalcExtents has already widened each member's box for its pen; widening the union again would
// count the pen twice.
LongRect* CQVGroupShape::ExtendForPen(LongRect* rect) const
{
    return rect;
}

// The returned pen is the group's own summary, rebuilt on each call; writing to it reaches no
// member, for which ApplyPenModel is there.
PenModel* CQVGroupShape::GetPenModel()
{
    GetCommonPen();
    return &pen;
}

bool CQVGroupShape::ApplyPenModel(const PenModel& p, BYTE mask)
{
    for (CQVShape* m : members)
        if (!m->locked)
            m->ApplyPenModel(p, mask);
    // Pen width is part of the extents, so a new pen can change them.
    UpdateExtents();
    return true;
}

FillModel* CQVGroupShape::GetFillModel()
{
    GetCommonFill();
    return &commonFill;
}

void CQVGroupShape::SetFillModel(const FillModel& f)
{
    for (CQVShape* m : members)
        if (!m->locked)
            m->SetFillModel(f);
}

void CQVGroupShape::ApplyFillModel(const FillModel& f, int mask)
{
    for (CQVShape* m : members)
        if (!m->locked)
            m->ApplyFillModel(f, mask);
}

void CQVGroupShape::SetFillOpacity(int opacity)
{
    for (CQVShape* m : members)
        if (!m->locked)
            m->SetFillOpacity(opacity);
}

// False with -1 in out means there is no common value: a member has no opacity, two differ, or no
// member is unlocked. Opacities 80 and 80 give 80; 80 and 50 give -1.
bool CQVGroupShape::GetFillOpacity(int* out) const
{
    *out = -1;
    bool any = false;
    int common = 0;
    for (CQVShape* m : members) {
        if (m->locked)
            continue;
        int value = 0;
        if (!m->GetFillOpacity(&value))
            return false;
        if (any && value != common)
            return false;
        common = value;
        any = true;
    }
    if (!any)
        return false;
    *out = common;
    return true;
}

int CQVGroupShape::CommonFillOpacity()
{
    // The result flag can be ignored because a failed query leaves -1 behind.
    int opacity = -1;
    GetFillOpacity(&opacity);
    commonFill.opacity = opacity;
    return opacity;
}

int CQVGroupShape::GetCommonFill()
{
    const FillModel* first = nullptr;
    bool same = true;
    for (CQVShape* m : members) {
        if (m->locked)
            continue;
        const FillModel* f = m->GetFillModel();
        if (f == nullptr) {
            same = false;
            break;
        }
        // Opacity takes no part in this comparison: members of one colour with different opacities
        // keep the colour and get -1 as the opacity.
        if (first == nullptr)
            first = f;
        else if (f->kind != first->kind || f->value != first->value)
            same = false;
    }
    // The model is assigned before the opacity is worked out, because the assignment overwrites
    // the opacity too.
    commonFill = same && first ? *first : FillModel();
    return CommonFillOpacity();
}

int CQVGroupShape::GetCommonPen()
{
    const PenModel* first = nullptr;
    bool same = true;
    for (CQVShape* m : members) {
        if (m->locked)
            continue;
        // A nested group answers with the summary of its own members, so the comparison works
        // across levels.
        const PenModel* p = m->GetPenModel();
        if (first == nullptr)
            first = p;
        else if (!SamePenValue(*p, *first) || p->opacity != first->opacity)
            same = false;
    }
    PenModel common;
    // The kind travels with the value: a fill-list index is no colour.
    if (same && first)
        common.CopyMasked(*first, 0x01 | 0x80);
    pen = common;
    return CommonFillOpacity();
}

int CQVGroupShape::GetNumShapePoints() const
{
    return 8;
}

LongPoint* CQVGroupShape::GetShapePoint(LongPoint* out, int index) const
{
    // Any index is folded into 0 to 7: -1 becomes 7 and 9 becomes 1. Points 0 to 3 are corners and
    // 4 to 7 edge midpoints, 4 between corners 0 and 1 and 7 between 3 and 0.
    const int i = ((index % 8) + 8) % 8;
    *out =
        i < 4 ? extents.GetCorner(i) : HalfwayPoint(extents.GetCorner(i % 4), extents.GetCorner((i + 1) % 4));
    return out;
}

void CQVGroupShape::Draw(CDrawContext& dc)
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        (*it)->Draw(dc);
}

void CQVGroupShape::DrawShapeOutline(CDrawContext& dc)
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        (*it)->DrawShapeOutline(dc);
}

bool CQVGroupShape::PtOnShape(POINT pt, const CMapper& mapper)
{
    return std::any_of(members.begin(), members.end(), [&](CQVShape* m) { return m->PtOnShape(pt, mapper); });
}

bool CQVGroupShape::PtInFill(POINT pt, const CMapper& mapper)
{
    return std::any_of(members.begin(), members.end(), [&](CQVShape* m) { return m->PtInFill(pt, mapper); });
}

void CQVGroupShape::DoShapeOffset(const LongPoint& delta)
{
    CQVShape::DoShapeOffset(delta);
    for (CQVShape* m : members)
        m->DoShapeOffset(delta);
}

void CQVGroupShape::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor)
{
    for (CQVShape* m : members)
        m->DoShapeScale(numerator, denominator, factor);
    CQVShape::DoShapeScale(numerator, denominator, factor);
}

void CQVGroupShape::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement)
{
    // The reference lets a replacement take over the slot of the old member, so the stacking order
    // is kept.
    for (CQVShape*& m : members) {
        CQVShape* replaced = nullptr;
        m->DoShapeMap(from, to, &replaced);
        if (replaced != nullptr && replaced != m) {
            // The old member stays alive until its links have been copied.
            RecordReplacement(m, replaced);
            QueueForDeletion(m);
            m = replaced;
        }
    }
    CQVShape::DoShapeMap(from, to, replacement);
}

void CQVGroupShape::DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot)
{
    // The pivot is settled before any member turns, and all members get it as a fixed point. With
    // kPivotCentre passed on, each would turn about its own centre and the arrangement would fall
    // apart.
    LongPoint centre;
    switch (pivotKind) {
    case kPivotCentre:
        CalcCenterDatum(&centre);
        break;
    case kPivotDatum:
        centre = datum;
        break;
    case kPivotPoint:
        centre = pivot ? *pivot : LongPoint{};
        break;
    default:
        break;
    }
    for (CQVShape* m : members)
        m->DoShapeRotate(angle, kPivotPoint, &centre);
    CQVShape::DoShapeRotate(angle, pivotKind, pivot);
    SetDatumType(datumType);
    RefreshDatum();
}

void CQVGroupShape::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    for (CQVShape* m : members)
        m->DoShapeMirror(a, b);
    CQVShape::DoShapeMirror(a, b);
}

void CQVGroupShape::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    // Holds twice the centre, as the sum of opposite edges. Mirroring x about c is 2c - x, so no
    // half unit is lost: edges 10 and 21 give 31, which sends 10 to 21.
    const LongPoint value =
        doubledCentre ? *doubledCentre
                      : LongPoint{WrapAdd(extents.left, extents.right), WrapAdd(extents.top, extents.bottom)};
    for (CQVShape* m : members) {
        m->DoShapeFlip(vertical, &value);
        m->UpdateExtents();
    }
    CQVShape::DoShapeFlip(vertical, &value);
    UpdateExtents();
}

void CQVGroupShape::UpdateMeasure(CShapeView* view)
{
    for (CQVShape* m : members)
        m->UpdateMeasure(view);
}

void CQVGroupShape::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    for (CQVShape* m : members)
        m->ResolvePaletteRefs(document, embedPatterns);
}

void CQVGroupShape::RecalcDim(const CMapper& mapper)
{
    for (CQVShape* m : members)
        m->RecalcDim(mapper);
    UpdateExtents();
}

int CQVGroupShape::FindHandleInRect(LongPoint* out, const LongRect& rect, int flags) const
{
    if ((flags & 0xFFFF) == 0)
        return -1;
    for (CQVShape* m : members)
        if (m->FindHandleInRect(out, rect, flags) >= 0)
            return 0;
    return -1;
}

std::unique_ptr<CTrackContext> CQVGroupShape::TrackCreateContext(int handle, RotateParams* rotate,
                                                                 const CMapper& mapper)
{
    return std::make_unique<CGroupTrackContext>(handle, rotate, extents, mapper);
}

void CQVGroupShape::TrackFeedback(const LongPoint& p, CTrackContext& context)
{
    auto& track = static_cast<CGroupTrackContext&>(context);
    LongRect& r = track.rect;
    const int h = track.handle;
    // Handle -1 moves the whole group, and p is then the offset and not a position.
    if (h == -1) {
        track.offset = p;
        r = LongRect{WrapAdd(extents.left, p.x), WrapAdd(extents.top, p.y), WrapAdd(extents.right, p.x),
                     WrapAdd(extents.bottom, p.y)};
        return;
    }
    if (h < 0 || h > 7)
        return;
    const std::int64_t w = std::int64_t(extents.right) - extents.left;
    const std::int64_t ht = std::int64_t(extents.bottom) - extents.top;
    LongPoint corner = p;
    // A flat group has no proportion to keep: its corners move freely.
    if (h < 4 && !track.altDown && w != 0 && ht != 0) {
        // Flipping bit 1 gives the opposite corner: 0 pairs with 2 and 1 with 3.
        const LongPoint fixed = extents.GetCorner(h ^ 2);
        std::int64_t dx = std::int64_t(p.x) - fixed.x, dy = std::int64_t(p.y) - fixed.y;
        std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
        // For a group 200 wide and 100 high dragged to (300, 120) from the fixed corner, 300 x 100
        // exceeds 120 x 200, so the width leads and the height becomes 100 x 300 / 200 = 150.
        // Comparing products avoids rounding by division.
        const std::int64_t aw = std::llabs(w), ah = std::llabs(ht);
        // The larger relative change wins.
        if (adx * ah > ady * aw)
            ady = ah * adx / aw;
        else
            adx = aw * ady / ah;
        const int nx = (h == 0 || h == 3) ? -1 : 1, ny = (h == 0 || h == 1) ? -1 : 1;
        const int px = dx < 0 ? -1 : 1, py = dy < 0 ? -1 : 1;
        // In the handle's own quadrant or the one diagonally across, the point's signs hold;
        // in the other two the handle's.
        const bool ownSigns = (px == nx && py == ny) || (px == -nx && py == -ny);
        // Dragging corner 2 up and left past the fixed corner turns the box over; dragging it only
        // left of that corner keeps dx positive, so the box stays in the handle's quadrant.
        dx = (ownSigns ? px : nx) * adx;
        dy = (ownSigns ? py : ny) * ady;
        // The lower limit stops one short of the smallest 32-bit value, so the result can still be
        // negated.
        auto clampFixed = [](std::int64_t v) {
            return Fixed(std::clamp<std::int64_t>(v, -0x7FFFFFFF, 0x7FFFFFFF));
        };
        corner = {clampFixed(fixed.x + dx), clampFixed(fixed.y + dy)};
    }
    r.SetHandle(h, h < 4 ? corner : p);
}

void CQVGroupShape::TrackShowSize(CTrackContext& context)
{
    auto& track = static_cast<CGroupTrackContext&>(context);
    if (!track.view)
        return;
    track.view->SetPanelFieldText(0, 1, WrapSub(track.rect.right, track.rect.left));
    track.view->SetPanelFieldText(1, 2, WrapSub(track.rect.bottom, track.rect.top));
}

void CQVGroupShape::TrackWireFrame(CDrawContext& dc, CTrackContext& context)
{
    auto& track = static_cast<CGroupTrackContext&>(context);
    const CMapper* mapper = track.Mapper();
    if (track.handle == -2 || track.handle == -1) {
        if (!mapper)
            return;
        RotateParams rotate;
        if (track.handle == -2) {
            const RotateParams given = track.rotate ? *track.rotate : RotateParams{};
            rotate.angle = given.angle;
            // The pivot becomes one explicit point for the same reason as in DoShapeRotate: with
            // the original kind, each member would choose its own.
            rotate.pivotKind = kPivotPoint;
            if (given.pivotKind == kPivotCentre)
                CalcCenterDatum(&rotate.pivot);
            else if (given.pivotKind == kPivotDatum)
                rotate.pivot = datum;
            else
                rotate.pivot = given.pivot;
        }
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            std::unique_ptr<CTrackContext> own =
                (*it)->TrackCreateContext(track.handle, track.handle == -2 ? &rotate : nullptr, *mapper);
            if (!own)
                continue;
            own->view = track.view;
            // A move gives each member the group's offset; in a rotation the angle has already
            // gone in with rotate.
            if (track.handle == -1)
                (*it)->TrackFeedback(track.offset, *own);
            (*it)->TrackWireFrame(dc, *own);
        }
        return;
    }
    StrokeRect(dc, track.rect);
}

void CQVGroupShape::TrackComplete(CTrackContext& context)
{
    auto& track = static_cast<CGroupTrackContext&>(context);
    if (track.handle < 0)
        return;
    // DoShapeMap takes its rectangles by reference and the extents can change while it runs, so it
    // gets a copy.
    const LongRect from = extents;
    DoShapeMap(from, track.rect, nullptr);
    // Replaced members are queued for deletion during the mapping, so their links are copied to
    // the replacements now, while the old shapes still exist.
    if (track.view) {
        if (CLinkVertexList* links = track.view->GetActiveLinkList())
            CopyLinksOfClones(*links);
    }
    if (const CMapper* mapper = track.Mapper())
        RecalcDim(*mapper);
    UpdateMeasure(track.view);
}

void CQVGroupShape::RemoveAreaLabel(CShapeView* view)
{
    for (CQVShape* m : members)
        m->RemoveAreaLabel(view);
}

double CQVGroupShape::GetTotalArea(const MeasureScale& scale) const
{
    double sum = 0.0;
    for (CQVShape* m : members)
        sum += m->GetTotalArea(scale);
    return sum;
}

const ShowSizeLayout* CQVGroupShape::GetShowSizeLayout() const
{
    static const ShowSizeLayout layout{kGroupTitle,
                                       3,
                                       {{{kShowSizePercentLabel, kShowSizeInteger},
                                         {kShowSizeWidthLabel, kShowSizeLength},
                                         {kShowSizeHeightLabel, kShowSizeLength}}}};
    return &layout;
}

void CQVGroupShape::FillShowSize(ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::FillShowSize(values, handle);
    const LongRect bounds = GetMembersBounds();
    // 100 percent means no scaling by percentage: ApplyShowSize then uses the width and height
    // fields.
    values->entries[0].integer = 100;
    values->entries[0].number = 100.0;
    values->entries[1].length = WrapSub(bounds.right, bounds.left);
    values->entries[2].length = WrapSub(bounds.bottom, bounds.top);
}

void CQVGroupShape::ApplyShowSize(const ShowSizeValues* values, std::int32_t handle)
{
    CQVShape::ApplyShowSize(values, handle);
    const LongRect bounds = GetMembersBounds();
    const Fixed w = WrapSub(bounds.right, bounds.left), h = WrapSub(bounds.bottom, bounds.top);
    const int p = values->entries[0].integer;
    const Fixed W = values->entries[1].length, H = values->entries[2].length;
    // Rounds halves away from zero: 50 percent of 201 is 100.5 and becomes 101.
    const auto scaled = [p](Fixed v) { return RoundHalfAway(double(v) * p / 100.0); };
    // Without a valid handle, corner 2 is taken as the moving one and corner 0 stays.
    if (handle < 0 || handle > 7)
        handle = 2;
    Fixed nw = w, nh = h;
    int fixedCorner = 0;
    if (handle < 4) {
        // A percentage other than 100 takes precedence over the width and height fields.
        nw = p == 100 ? W : scaled(w);
        nh = p == 100 ? H : scaled(h);
        fixedCorner = handle ^ 2;
    } else if (handle == 4 || handle == 6) {
        // Handles 4 and 6 are the midpoints of the top and bottom edges, so the width stays and
        // the opposite edge is held.
        nh = p == 100 ? H : scaled(h);
        fixedCorner = handle == 6 ? 0 : 2;
    } else {
        if (p == 100) {
            nw = W;
        } else {
            nw = scaled(w);
            nh = scaled(h);
        }
        fixedCorner = handle == 5 ? 0 : 2;
    }
    const LongPoint c = bounds.GetCorner(fixedCorner);
    // The signs point from the fixed corner into the box. For bounds (0, 0) to (100, 50) with
    // handle 0 and a new width of 200, corner 2 at (100, 50) stays and the opposite one goes to
    // (-100, 0).
    const int sx = (fixedCorner == 0 || fixedCorner == 3) ? 1 : -1;
    const int sy = (fixedCorner == 0 || fixedCorner == 1) ? 1 : -1;
    LongRect target;
    target.SetPoints(c, LongPoint{WrapAdd(c.x, sx * nw), WrapAdd(c.y, sy * nh)});
    DoShapeMap(bounds, target, nullptr);
}

void CQVGroupShape::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents,
                             double units, int zoomShift, Fixed resolution, const CPalette* palette)
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        (*it)->WriteDXF(file, layerName, drawingExtents, units, zoomShift, resolution, palette);
}

int CQVGroupShape::WriteQvd(CQvdContext& context)
{
    // Refused before any member writes: the group's record could not name them all.
    if (members.size() > kQvdMaxGroupMembers)
        throw CQvdLimitException(kQvdGroupHead + 4 * members.size());
    // Members write first, because the group's record lists the ids of those that produced one.
    std::vector<std::uint32_t> written;
    const int sum = WriteMembers(context, *this, members, &CQVShape::WriteQvd, written);
    if (sum == 0)
        return 0;

    const std::size_t n = written.size();
    CShapeRecord record(kQvdGroupHead + 4 * n);
    const CRecordScope scope(context, record);
    CQVShape::WriteQvd(context);
    record.PutShort(4, kQvdGroupType);
    record.PutShort(40, std::int16_t(n));
    for (std::size_t i = 0; i < n; ++i)
        record.PutLong(kQvdGroupHead + 4 * i, std::int32_t(written[i]));
    record.Cursor().SwapShapeHeader().SwapShorts(1).SwapLongs(n);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    // The count covers the members' records and the group's own: two single-record members give 3,
    // with a group record of 42 + 8 = 50 bytes.
    return sum + 1;
}

int CQVGroupShape::WriteZ55(CZ55Context& context)
{
    // Refused before any member writes: the group's record could not name them all.
    if (members.size() > kZ55MaxGroupMembers)
        throw CQvdLimitException(kZ55GroupHead + 4 * members.size());
    std::vector<std::uint32_t> written;
    const int sum = WriteMembers(context, *this, members, &CQVShape::WriteZ55, written);
    if (sum == 0)
        return 0;

    const std::size_t n = written.size();
    CShapeRecord record(kZ55GroupHead + 4 * n);
    const CRecordScope scope(context, record);
    CQVShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kZ55GroupType);
    record.PutShort(42, std::int16_t(n));
    for (std::size_t i = 0; i < n; ++i)
        record.PutLong(kZ55GroupHead + 4 * i, std::int32_t(written[i]));
    // The count at 42 is one short and the ids are longs from 44 on; with three ids the record is
    // 56 bytes.
    SwapZ55Head(record).SwapShorts(1).SwapLongs(n);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    return sum + 1;
}

int CQVGroupShape::CountShapes() const
{
    int count = 1;
    for (CQVShape* m : members)
        count += m->CountShapes();
    return count;
}

void CQVGroupShape::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    for (CQVShape* m : members)
        m->MarkUsedPatterns(document, used);
}

void CQVGroupShape::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    for (CQVShape* m : members)
        m->InternPatterns(document, remap);
}

void CQVGroupShape::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    for (CQVShape* m : members)
        m->EmbedPatterns(fillList, remap);
}

void CQVGroupShape::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                        std::span<int> remap)
{
    for (CQVShape* m : members)
        m->RemapCopiedPatterns(destination, source, remap);
}

void CQVGroupShape::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    for (CQVShape* m : members)
        m->MergePatterns(destination, source);
}

void CQVGroupShape::CollectShapes(std::vector<CQVShape*>& out)
{
    // The group leaves itself out and a nested one does the same, so no group ends up in out.
    for (CQVShape* m : members)
        m->CollectShapes(out);
}

void CQVGroupShape::PropagateLinks(CLinkVertexContext* context)
{
    // Each member starts from the shapes moved before the group, not those its siblings moved;
    // what followed any member has moved with the group.
    std::vector<CQVShape*> followed;
    for (CQVShape* m : members) {
        CLinkVertexContext own(*context);
        m->PropagateLinks(&own);
        // The copy starts with the shapes of context, so what lies beyond that count is new: with
        // 3 before and 5 after, entries 3 and 4 are taken. This relies on PropagateLinks adding at
        // the end.
        followed.insert(followed.end(), own.shapes.begin() + std::ptrdiff_t(context->shapes.size()), own.shapes.end());
    }
    context->Add(followed);
}

void CQVGroupShape::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes,
                                      POINT pt, const CMapper& mapper)
{
    for (CQVShape* m : members)
        m->CollectHitHandles(handles, shapes, pt, mapper);
}

bool CQVGroupShape::RemoveLinks(CLinkVertexList& list)
{
    bool any = false;
    // The call stands left of the ||, so each member removes its links even after an earlier one
    // reported true.
    for (CQVShape* m : members)
        any = m->RemoveLinks(list) || any;
    return any;
}

void CQVGroupShape::CopyLinks(CLinkVertexList& list, const CQVShape* source)
{
    const auto* group = dynamic_cast<const CQVGroupShape*>(source);
    if (group == nullptr)
        throw CInvalidArgException("the links of a group are copied from a group");
    // Members are paired by position, so the source must have the same order. Extra members of the
    // source are ignored; too few raise an exception after the earlier links have been copied.
    auto from = group->members.begin();
    for (CQVShape* m : members) {
        if (from == group->members.end())
            throw CInvalidArgException("the source group has fewer members");
        m->CopyLinks(list, *from++);
    }
}

int CQVGroupShape::FindLink(const CLinkVertexList& list, int vertex, CQVShape** otherShape) const
{
    // A vertex number would not say which member it belongs to, so only -1 is passed on.
    if (vertex != -1)
        return 0;
    for (CQVShape* m : members)
        if (m->FindLink(list, -1, otherShape))
            return 1;
    return 0;
}

CQVShape* CQVGroupShape::FindEdgeHandles(const CEdge& edge, int* first, int* second)
{
    for (CQVShape* m : members)
        if (CQVShape* found = m->FindEdgeHandles(edge, first, second))
            return found;
    return nullptr;
}

bool CQVGroupShape::BringIntoDrawableRange()
{
    bool changed = false;
    // The |= evaluates every call, so one changed member does not keep the rest from being
    // adjusted.
    for (CQVShape* m : members)
        changed |= m->BringIntoDrawableRange();
    if (changed)
        UpdateExtents();
    return changed;
}

void CQVGroupShape::AddHead(CQVShape* shape)
{
    members.push_front(shape);
}

void CQVGroupShape::AddTail(CQVShape* shape)
{
    members.push_back(shape);
}

void CQVGroupShape::Ungroup(std::vector<CQVShape*>& out)
{
    out.insert(out.end(), members.begin(), members.end());
    // Clearing the list passes ownership to the caller; left in place, the shapes would be deleted
    // with the group.
    members.clear();
}

bool CQVGroupShape::ContainsShape(const CQVShape* shape, bool nested) const
{
    for (CQVShape* m : members) {
        // With nested set, a nested group is searched and not itself compared, so asking for that
        // group gives false. Without it, groups are compared like any direct member.
        auto* group = nested ? dynamic_cast<const CQVGroupShape*>(m) : nullptr;
        if (group ? group->ContainsShape(shape, true) : m == shape)
            return true;
    }
    return false;
}

CQVShape* CQVGroupShape::FindShapeAt(POINT pt, const CMapper& mapper, bool nested)
{
    // The first hit from the front is the topmost shape; nested makes the result a shape inside a
    // group, not the group.
    for (CQVShape* m : members) {
        auto* group = nested ? dynamic_cast<CQVGroupShape*>(m) : nullptr;
        if (group) {
            if (CQVShape* found = group->FindShapeAt(pt, mapper, true))
                return found;
        } else if (m->PtInShape(pt, mapper)) {
            return m;
        }
    }
    return nullptr;
}

bool CQVGroupShape::UpdateExtentsIfContains(const CQVShape* shape)
{
    bool found = false;
    for (CQVShape* m : members) {
        if (m == shape) {
            found = true;
        } else if (auto* group = dynamic_cast<CQVGroupShape*>(m);
                   group && group->UpdateExtentsIfContains(shape)) {
            found = true;
        }
        if (found)
            break;
    }
    // An inner group refreshes its extents before it returns true, so the update runs from the
    // innermost group outwards.
    if (found)
        UpdateExtents();
    return found;
}

LongRect CQVGroupShape::GetMembersBounds() const
{
    LongRect shapes, dimensions;
    shapes.SetEmptyBounds();
    dimensions.SetEmptyBounds();
    bool anyShape = false;
    // Associative dimensions are measured apart from the other shapes and count only when there is
    // nothing else; without the services, each member counts as a shape.
    const CDimensionServices* services = GetDimensionServices();
    for (CQVShape* m : members) {
        LongRect r;
        // Recursion instead of CalcExtents keeps the pen widths of nested members out of the
        // bounds.
        if (auto* group = dynamic_cast<const CQVGroupShape*>(m))
            r = group->GetMembersBounds();
        else
            m->CalcExtents(&r);
        if (services && services->IsAssociativeDimension(m)) {
            dimensions.Union(r);
        } else {
            shapes.Union(r);
            anyShape = true;
        }
    }
    return anyShape ? shapes : dimensions;
}
