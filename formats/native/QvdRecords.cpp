/*
 * Turns one object record from file order into the wider native form. The head is swapped first,
 * since the type word in it decides how BodyToNative swaps what follows. The pen, fill and
 * parallel attributes are then copied into a zeroed buffer at their wider positions, and the rest
 * of the body moves up behind them. Bitmaps and rounded rectangles finally get pairs of values
 * exchanged. The work is done on copies, so the caller's bytes stay as they were.
 */
#include "formats/native/QvdRecords.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVCenterDim.h"
#include "formats/native/QvdHeader.h"
#include "formats/native/RecordTypes.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "shapes/records/SwapCursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kQvdHead = 40;
// Two bytes more than kQvdHead: the pen record's growth from 8 to 10 bytes.
constexpr std::size_t kZ55Head = 42;

// Reads a count while the body is still in file order, because a cursor program needs the number
// before it reaches and swaps that field. The offset counts from the start of the record, not of
// the body.
std::uint16_t BigU16(const std::vector<std::uint8_t>& r, std::size_t at)
{
    if (at + 2 > r.size())
        throw CArchiveException(CArchiveException::endOfFile);
    return ReadBig16(r.data() + at);
}

// The body of a record (behind its head) into native order, by its type's program; a body
// the reader does not look into stays as it is.
void BodyToNative(std::vector<std::uint8_t>& r, std::uint16_t type)
{
    CSwapCursor c(r.data(), r.size());
    c.Skip(kQvdHead);
    switch (type) {
    case recordtype::kTypeLine:
        c.SwapShorts(1).SwapPointsAfterShort(2);
        break;
    case recordtype::kTypeParallelLine:
        c.SwapShorts(2).SwapLongs(1).SwapShorts(2).SwapPointsAfterShort(6);
        break;
    case recordtype::kTypeFreehand:
    case recordtype::kTypePolygon: {
        const std::size_t n = BigU16(r, 46);
        c.SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(n);
        break;
    }
    case recordtype::kTypeSmoothFreehand:
    case recordtype::kTypeSmoothPolygon: {
        // Covers both the closed flag at 44 and the count at 46 and 47. The flag is a single byte
        // and needs no swapping.
        if (r.size() < 48)
            throw CArchiveException(CArchiveException::endOfFile);
        const bool closed = r[44] != 0;
        const std::size_t f = BigU16(r, 46);
        // With f = 4, the points to swap are 3 * 4 + 1 + 4 = 17 for a closed shape, 18 for an open
        // freehand and 19 for an open polygon.
        const std::size_t n = closed ? f : f + (type == recordtype::kTypeSmoothFreehand ? 1 : 2);
        c.SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(3 * f + 1 + n);
        break;
    }
    case recordtype::kTypeBezier:
    case recordtype::kTypeCubic: {
        const std::size_t s = BigU16(r, 46);
        c.SwapShorts(2).Skip(2).SwapShorts(1).SwapPointsAfterShort(3 * s + 1);
        break;
    }
    case recordtype::kTypeRectangle:
    case recordtype::kTypeCorneredRectangle:
        c.SwapShorts(2).SwapPointsAfterShort(4);
        break;
    case recordtype::kTypeRndRectangle:
        c.SwapShorts(2).SwapPointsAfterShort(4).Skip(4).SwapLongs(2);
        break;
    case recordtype::kTypeCircle:
        c.SwapShorts(2).Skip(2).SwapShorts(1).SwapPoints(1).SwapLongs(1).SwapPointsAfterShort(3);
        break;
    case recordtype::kTypeRadialArc:
    case recordtype::kTypeThreePointArc:
        c.SwapShorts(2).Skip(4).SwapPoints(1).SwapLongs(3).SwapPointsAfterShort(3);
        break;
    case recordtype::kTypeEllipticalArc:
        c.SwapShorts(2).Skip(4).SwapPoints(1).SwapLongs(4).SwapPointsAfterShort(3);
        break;
    case recordtype::kTypeEllipse:
        c.SwapShorts(2).Skip(4).SwapPoints(1).SwapLongs(2);
        break;
    case recordtype::kTypeText:
        c.SwapShorts(2).Skip(14).SwapShorts(1).SwapPointsAfterShort(4);
        break;
    case recordtype::kTypeBitmap:
        c.SwapShorts(2).SwapPointsAfterShort(4).SwapShorts(5);
        break;
    case recordtype::kTypeMetaPoly:
        // The member ids are not read: members name their parent.
        c.SwapShorts(2).SwapPoints(1).Skip(2).SwapShorts(3);
        break;
    case recordtype::kTypeDimText:
        c.SwapShorts(5).SwapPointsAfterShort(2).SwapLongs(1);
        break;
    case recordtype::kTypeParallelPolygon: {
        const std::size_t n = BigU16(r, 56);
        c.SwapShorts(4).SwapLongs(1).SwapShorts(1).Skip(2).SwapShorts(1).SwapPointsAfterShort(3 * n);
        break;
    }
    case recordtype::kTypeAreaLabel:
        c.SwapShorts(2).Skip(10).SwapLongs(2);
        break;
    case recordtype::kTypeDimLine:
        c.SwapShorts(1).SwapPointsAfterShort(2).SwapShorts(1).Skip(12).SwapLongs(1);
        break;
    case recordtype::kTypeGroup:
        // Its count stays in file order, where the record reader takes it.
        break;
    default:
        // The range runs from 0x8051 to 0x8058. A type outside it and without a case above keeps
        // its body in file order.
        if (type >= recordtype::kTypeFirstLinearDim && type <= recordtype::kTypeAngularDim) {
            // The common dimension part, then the class's body.
            CQVAssocDim::SwapQvdDimensionBody(c);
            if (type == recordtype::kTypeCenterDim)
                CQVCenterDim::SwapRecordBody(c);
            else if (type == recordtype::kTypeAngularDim)
                CQVAngularDim::SwapRecordBody(c);
            else
                CQVAssocDim::SwapPointItems(c);
        }
        break;
    }
}

// Whether a fill record stands directly behind the head. The test names the exceptions, so a type
// unknown here counts as having a fill.
bool IsFillRecord(std::uint16_t type)
{
    return type != recordtype::kTypeLine && type != recordtype::kTypeGroup &&
           type != recordtype::kTypeParallelLine && type != recordtype::kTypeDimLine &&
           type != recordtype::kTypeAreaLabel;
}

} // namespace

std::vector<std::uint8_t> WidenQvdRecord(std::span<const std::uint8_t> fileRecord)
{
    std::vector<std::uint8_t> q(fileRecord.begin(), fileRecord.end());
    if (q.size() < kQvdHead)
        throw CArchiveException(CArchiveException::endOfFile);
    // The head has to be native before the type is copied out, and the body before the widening
    // below: WidenQvdFill expects the high byte of the kind at byte 1.
    CSwapCursor(q.data(), q.size()).SwapShapeHeader();
    std::uint16_t type;
    std::memcpy(&type, q.data() + 4, 2);
    BodyToNative(q, type);

    // The head: the pen record gains its opacity.
    std::vector<std::uint8_t> z(q.size() + 8, 0);
    std::memcpy(z.data(), q.data(), 18);
    WidenQvdPen(q.data() + 18, z.data() + 18);
    std::memcpy(z.data() + 28, q.data() + 26, kQvdHead - 26);

    // Read and write positions, which drift apart as records widen. The 8 spare bytes of z cover
    // the largest growth, 6 bytes for a parallel polygon: 2 each for pen, fill and parallel
    // attributes.
    std::size_t from = kQvdHead, to = kZ55Head;
    const auto need = [&](std::size_t bytes) {
        if (from + bytes > q.size())
            throw CArchiveException(CArchiveException::endOfFile);
    };
    if (type == recordtype::kTypeParallelLine) {
        need(10);
        WidenQvdParallel(q.data() + from, z.data() + to);
        // WidenQvdParallel writes 11 bytes but the record takes 12; the last keeps the zero z was
        // made with.
        from += 10, to += 12;
    } else if (IsFillRecord(type) && q.size() >= kQvdHead + 4) {
        WidenQvdFill(q.data() + from, z.data() + to);
        from += 4, to += 6;
        if (type == recordtype::kTypeParallelPolygon) {
            need(10);
            WidenQvdParallel(q.data() + from, z.data() + to);
            from += 10, to += 12;
        }
    }
    z.resize(to + (q.size() - std::min(from, q.size())));
    if (from < q.size())
        std::memcpy(z.data() + to, q.data() + from, q.size() - from);

    // Bitmap source rectangle: top, left, bottom, right here; left, top, right, bottom there.
    if (type == recordtype::kTypeBitmap && z.size() >= 96) {
        // Offset 88 here was 84 in the file record, as pen and fill each grew by 2 bytes. The
        // values 10, 20, 30, 40 become 20, 10, 40, 30.
        std::swap_ranges(z.begin() + 88, z.begin() + 90, z.begin() + 90);
        std::swap_ranges(z.begin() + 92, z.begin() + 94, z.begin() + 94);
    }
    // Rounded rectangle radii: the pair as a point stored y first here, x first there.
    if (type == recordtype::kTypeRndRectangle && z.size() >= 100)
        std::swap_ranges(z.begin() + 92, z.begin() + 96, z.begin() + 96);
    return z;
}
