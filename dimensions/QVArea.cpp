#include "dimensions/QVArea.h"

#include "geometry/Angle.h"
#include "platform/text/Edition.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

namespace {

constexpr std::int16_t kAreaType = std::int16_t(0x805E);
constexpr std::size_t kQvdAreaLength = 62;
constexpr std::size_t kZ55AreaLength = 64;

// The foot F of the perpendicular from p on the line ab gives 2F - p.
LongPoint MirrorPoint(const LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    const double dx = FixedToDouble(WrapSub(b.x, a.x));
    const double dy = FixedToDouble(WrapSub(b.y, a.y));
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0)
        return p;
    const double px = FixedToDouble(WrapSub(p.x, a.x));
    const double py = FixedToDouble(WrapSub(p.y, a.y));
    const double t = (px * dx + py * dy) / length2;
    const double fx = t * dx, fy = t * dy;
    return {WrapAdd(a.x, DoubleToFixed(2 * fx - px)), WrapAdd(a.y, DoubleToFixed(2 * fy - py))};
}

} // namespace

CQVArea::CQVArea() = default;

CQVArea::CQVArea(bool shownFlag, CQVShape* ownerShape) : CQVDimStr(shownFlag, ownerShape)
{
    font.lfCharSet = ANSI_CHARSET;
    font.lfFaceName[0] = 0;
}

CQVArea::~CQVArea() = default;

void CQVArea::DoShapeRotate(Fixed, std::int16_t, const LongPoint*)
{
}

template <class Move> void CQVArea::MoveAnchor(const LongPoint& p, Move move)
{
    SetShapeHandle(0, p);
    LongPoint newDatum = datum;
    if (datumType >= 0)
        GetShapeHandle(&newDatum, datumType);
    else
        newDatum = move(datum);
    SetDatum(newDatum);
    UpdateExtents();
}

void CQVArea::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    auto mirror = [&](const LongPoint& p) { return MirrorPoint(p, a, b); };
    MoveAnchor(mirror(anchor), mirror);
}

void CQVArea::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    const LongPoint sums =
        doubledCentre ? *doubledCentre
                      : LongPoint{WrapAdd(extents.left, extents.right), WrapAdd(extents.top, extents.bottom)};
    auto flip = [&](LongPoint p) {
        if (vertical)
            p.y = WrapSub(sums.y, p.y);
        else
            p.x = WrapSub(sums.x, p.x);
        return p;
    };
    MoveAnchor(flip(anchor), flip);
}

int CQVArea::WriteQvd(CQvdContext& context)
{
    // Neither record is a shape of the layer to a reader: the label counts no shape number.
    const CUncountedScope uncounted(context);
    const std::uint32_t id = context.ObjectId(this);
    {
        CShapeRecord record(kQvdAreaLength);
        {
            const CRecordScope scope(context, record);
            CQVFillShape::WriteQvd(context);
        }
        record.PutShort(4, kAreaType);
        record.PutShort(40, shown ? 1 : 0);
        record.PutLong(54, std::int32_t(context.ObjectId(owner)));
        record.PutLong(58, std::int32_t(id + 1));
        record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(10).SwapLongs(2);
        context.WriteRecord(record);
        WriteQvdExtras(context);
    }
    WriteQvdTextRecord(context, id + 1, shown ? 7 : 6, id);
    return 2;
}

int CQVArea::WriteZ55(CZ55Context& context)
{
    const CUncountedScope uncounted(context);
    const std::uint32_t id = context.ObjectId(this);
    {
        CShapeRecord record(kZ55AreaLength);
        {
            const CRecordScope scope(context, record);
            CQVFillShape::WriteZ55(context);
        }
        record.PutShort(CZ55Context::kHeaderType, kAreaType);
        // The shown flag takes the fill kind's place; index and opacity stay in native order.
        record.PutShort(42, shown ? 1 : 0);
        record.PutLong(56, std::int32_t(context.ObjectId(owner)));
        record.PutLong(60, std::int32_t(id + 1));
        SwapZ55Head(record).SwapShorts(1).Skip(12).SwapLongs(2);
        context.WriteRecord(record);
        WriteZ55Extras(context);
    }
    WriteZ55TextRecord(context, id + 1, shown ? 7 : 6, id);
    return 2;
}
