// The dimension text in files: its DXF TEXT entities and frame, and its records of the .qvd
// and .z55 formats.

#include "dimensions/QVDimStr.h"

#include "dimensions/units/DimStandard.h"

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"
#include "shapes/records/DxfTextLine.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <memory>

namespace {

constexpr std::size_t kQvdDimStrLength = 98;
constexpr std::size_t kZ55DimStrLength = 102;
constexpr std::int16_t kTextType = 99;
constexpr std::size_t kValueField = 24;

// The lines are measured at 16 pixels a point: a length and a drop measured at one pixel a
// point would be whole points, up to half a point from where the view draws them at a larger
// zoom. A dimension standard's lengths are in the document's units: one unit is resolution
// (Fixed) points, as the view's mapper has it.
class StandardValueMapper : public CFactorMapper {
public:
    static constexpr double kPixelsPerPoint = 16;
    explicit StandardValueMapper(Fixed resolution)
        : CFactorMapper(kPixelsPerPoint, LongPoint{0, 0}), m_resolution(resolution)
    {
    }
    Fixed ValueToFixed(double x) const override { return TruncToInt32(x * m_resolution + 0.5); }

private:
    Fixed m_resolution;
};

} // namespace

void CQVDimStr::WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                         int, Fixed resolution, const CPalette* palette)
{
    WriteDXFLines(file, layerName, extents, units, resolution, palette, nullptr);
}

void CQVDimStr::WriteDXFLines(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                              Fixed resolution, const CPalette* palette, const DimStandard* standard)
{
    if (file == nullptr)
        return;
    const DxfShapeArgs args{file, layerName, extents, units, 0, palette};
    const int colour = GetDXFColorNumber(pen, palette);
    // Each line where the view draws it, as the text shape writes its lines.
    StandardValueMapper mapper(resolution);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CDrawContext context(&dc, &mapper);
    context.dimStandard = standard;
    // A tolerance's letters are the standard's share of the value's.
    const double toleranceScale = standard != nullptr ? standard->toleranceTextScale / 100.0 : 1.0;
    CDxfText dxf;
    for (const CDrawContext::DimTextLine& line : context.DimTextLines(value, tolerance1, tolerance2, corners, font))
        AppendDxfTextLine(dxf, args,
                          {*line.text, &font, line.start, line.width / 65536.0, line.angle, colour,
                           line.tolerance ? toleranceScale : 1.0});
    if (!dxf.IsEmpty())
        dxf.WriteTo(*file);
}

void CQVDimStr::WriteDXFFrame(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                              int zoomShift, const CPalette* palette)
{
    const DxfShapeArgs args{file, layerName, extents, units, zoomShift, palette};
    const PenModel framePen = pen;
    for (int i = 0; i < 4; ++i)
        WriteDXFLine(args, framePen, corners[i], corners[(i + 1) % 4]);
}

void CQVDimStr::WriteQvdTextRecord(CQvdContext& context, std::uint32_t id, std::int16_t kindWord,
                                   std::uint32_t ownerId)
{
    CShapeRecord record(kQvdDimStrLength);
    {
        const CRecordScope scope(context, record);
        const CUncountedScope uncounted(context);
        CQVFillShape::WriteQvd(context);
    }
    record.PutLong(0, std::int32_t(id));
    record.PutShort(4, kTextType);
    record.PutShort(44, kindWord);
    std::int16_t number = 0, points = 0;
    std::uint8_t face = 0;
    context.PutTextParams(font, &number, &points, &face);
    record.PutShort(46, number);
    record.PutShort(48, points);
    record.PutVertex(50, kQvdPathPoint, anchor);
    record.PutVertex(60, kQvdPathPoint, kZeroPoint);
    record.PutLong(70, std::int32_t(ownerId));
    CQvdContext::PutPascalString(value, record.Span(74, kValueField));
    record.Cursor().SwapShapeHeader().SwapShorts(5).SwapPointsAfterShort(2).SwapLongs(1);
    context.WriteRecord(record);
    WriteQvdExtras(context);
}

int CQVDimStr::WriteQvd(CQvdContext& context)
{
    WriteQvdTextRecord(context, context.ObjectId(this), shown ? 3 : 2, context.ObjectId(owner));
    return 1;
}

void CQVDimStr::WriteZ55TextRecord(CZ55Context& context, std::uint32_t id, std::int16_t kindWord,
                                   std::uint32_t ownerId)
{
    CShapeRecord record(kZ55DimStrLength);
    {
        const CRecordScope scope(context, record);
        const CUncountedScope uncounted(context);
        CQVFillShape::WriteZ55(context);
    }
    record.PutLong(CZ55Context::kHeaderId, std::int32_t(id));
    record.PutShort(CZ55Context::kHeaderType, kTextType);
    record.PutShort(48, kindWord);
    std::int16_t number = 0, points = 0;
    std::uint8_t face = 0;
    context.PutTextParams(font, &number, &points, &face);
    record.PutShort(50, number);
    record.PutShort(52, points);
    record.PutVertex(54, kQvdPathPoint, anchor);
    record.PutVertex(64, kQvdPathPoint, kZeroPoint);
    record.PutLong(74, std::int32_t(ownerId));
    context.PutCountedBytes(value, record.Span(78, kValueField));
    SwapZ55Head(record).SwapShorts(3).SwapShorts(3).SwapPointsAfterShort(2).SwapLongs(1);
    context.WriteRecord(record);
    WriteZ55Extras(context);
}

int CQVDimStr::WriteZ55(CZ55Context& context)
{
    WriteZ55TextRecord(context, context.ObjectId(this), shown ? 3 : 2, context.ObjectId(owner));
    return 1;
}
