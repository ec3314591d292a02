/*
 * Stores, compares and paints one gradient. It has two record forms, one streamed through an
 * archive and one packed for raw files, and both readers check the stop count before sizing an
 * array from it. Painting turns the stops into a colour list from 0 to 1, places an axis or circle
 * in whole pixels and hands both to a brush. The device-context and swatch entry points only set
 * up a graphics object for those same fills.
 */
#include "geometry/GradientPack.h"

#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kStopBytes = 12;  // double position, uint32 colour
constexpr std::size_t kTrailBytes = 24; // angle, centre x, centre y

void PutLE(std::vector<BYTE>& out, const void* value, std::size_t size)
{
    // The records are little-endian like the hosts we build for; keep the copy explicit.
    const auto* bytes = static_cast<const BYTE*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

void ReadExact(CFile& file, void* buffer, std::size_t count)
{
    if (file.Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile);
}

// A position at or past the end gives 0, because the unsigned subtraction would otherwise wrap to
// a huge remainder and defeat the check in CheckCount.
std::uint64_t BytesLeft(const CFile& file)
{
    const std::uint64_t length = file.GetLength();
    const std::uint64_t position = file.GetPosition();
    return position < length ? length - position : 0;
}

// Must run before a count from a file sizes an array. The trailing angle and centre are included
// in the demand: 2 stops need 2 * 12 + 24 = 48 bytes after the count, and 47 raise endOfFile.
void CheckCount(std::int32_t count, std::uint64_t bytesLeft, const std::string& archiveName)
{
    if (count < 0 || count > CGradientPack::kMaxStops)
        throw CArchiveException(CArchiveException::genericException, archiveName);
    if (std::uint64_t(count) * kStopBytes + kTrailBytes > bytesLeft)
        throw CArchiveException(CArchiveException::endOfFile, archiveName);
}

std::uint32_t ToArgb(std::uint32_t colour, BYTE alpha)
{
    return ColorRefToARGB(colour, alpha);
}

} // namespace

CGradientPack& CGradientPack::operator=(const CGradientPack& other)
{
    if (this == &other)
        return *this;
    radial = other.radial;
    positions = other.positions;
    colours = other.colours;
    angle = other.angle;
    centreX = other.centreX;
    centreY = other.centreY;
    return *this;
}

// The tests are written as !(difference < limit) so that a NaN makes the packs unequal. Angles are
// compared as plain numbers, so 359.9 and 0 differ although they point almost the same way.
bool CGradientPack::operator==(const CGradientPack& other) const
{
    if (radial != other.radial || !(std::fabs(angle - other.angle) < 0.5) ||
        !(std::fabs(centreX - other.centreX) < 0.001) || !(std::fabs(centreY - other.centreY) < 0.001))
        return false;
    if (positions.size() != other.positions.size() || colours.size() != other.colours.size())
        return false;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!(std::fabs(positions[i] - other.positions[i]) < 0.001))
            return false;
    return colours == other.colours;
}

void CGradientPack::Clear()
{
    positions.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    positions.shrink_to_fit();
    colours.clear();
    colours.shrink_to_fit();
    radial = false;
    angle = 0;
    centreX = 0;
    centreY = 0;
}

int CGradientPack::GetStopCount() const
{
    return int(std::min(positions.size(), colours.size()));
}

CArchive& operator<<(CArchive& ar, const CGradientPack& gradient)
{
    const int count = gradient.GetStopCount();
    ar << std::int32_t(gradient.radial ? 1 : 0) << std::int32_t(count);
    for (int i = 0; i < count; ++i)
        ar << gradient.positions[i] << gradient.colours[i];
    ar << gradient.angle << gradient.centreX << gradient.centreY;
    return ar;
}

CArchive& operator>>(CArchive& ar, CGradientPack& gradient)
{
    std::int32_t radial = 0;
    std::int32_t count = 0;
    ar >> radial >> count;
    // The fields below are filled straight from the archive, so an exception after this point
    // leaves the gradient partly replaced.
    CheckCount(count, ar.GetBytesLeft(), ar.m_strFileName);
    gradient.radial = radial != 0;
    gradient.positions.assign(std::size_t(count), 0.0);
    gradient.colours.assign(std::size_t(count), 0);
    for (std::int32_t i = 0; i < count; ++i)
        ar >> gradient.positions[i] >> gradient.colours[i];
    ar >> gradient.angle >> gradient.centreX >> gradient.centreY;
    return ar;
}

void CGradientPack::WriteRaw(CFile& file) const
{
    const std::int32_t count = GetStopCount();
    std::vector<BYTE> out;
    out.reserve(1 + 4 + count * kStopBytes + kTrailBytes);
    const BYTE flag = radial ? 1 : 0;
    PutLE(out, &flag, 1);
    PutLE(out, &count, 4);
    for (std::int32_t i = 0; i < count; ++i) {
        PutLE(out, &positions[i], 8);
        PutLE(out, &colours[i], 4);
    }
    PutLE(out, &angle, 8);
    PutLE(out, &centreX, 8);
    PutLE(out, &centreY, 8);
    file.Write(out.data(), out.size());
}

void CGradientPack::ReadRaw(CFile& file)
{
    BYTE flag = 0;
    std::int32_t count = 0;
    ReadExact(file, &flag, 1);
    ReadExact(file, &count, 4);
    CheckCount(count, BytesLeft(file), {});
    // The whole body is read before the first member changes, so a short file raises its exception
    // with the old gradient still intact.
    std::vector<BYTE> body(count * kStopBytes + kTrailBytes);
    ReadExact(file, body.data(), body.size());

    radial = flag != 0;
    positions.resize(std::size_t(count));
    colours.resize(std::size_t(count));
    const BYTE* p = body.data();
    for (std::int32_t i = 0; i < count; ++i, p += kStopBytes) {
        std::memcpy(&positions[i], p, 8);
        std::memcpy(&colours[i], p + 8, 4);
    }
    std::memcpy(&angle, p, 8);
    std::memcpy(&centreX, p + 8, 8);
    std::memcpy(&centreY, p + 16, 8);
}

std::vector<GradientBlendEntry> CGradientPack::BuildBlend(int opacity) const
{
    const int n = GetStopCount();
    std::vector<GradientBlendEntry> blend;
    if (n == 0)
        return blend;
    const BYTE alpha = BYTE(opacity);
    blend.push_back({0.0f, ToArgb(colours[0], alpha)});
    for (int i = 0; i < n; ++i) {
        // A first stop exactly at 0 or a last one exactly at 1 is already covered by the entries
        // added around the loop. Stops at 0.25 and 1 give positions 0, 0.25 and 1 with the first
        // colour twice, then the last.
        if ((i == 0 && positions[i] == 0.0) || (i == n - 1 && positions[i] == 1.0))
            continue;
        blend.push_back({float(positions[i]), ToArgb(colours[i], alpha)});
    }
    blend.push_back({1.0f, ToArgb(colours[n - 1], alpha)});
    return blend;
}

LinearGradientGeometry CGradientPack::LinearGeometry(const RECT& rect, double angle)
{
    const double pi = 4 * std::atan(1.0);
    // Folds the turned angle into 0 up to 360. The added 360 lifts a negative remainder before the
    // second fmod; an angle of -90 gives 180, and 90 gives 0.
    const double a = std::fmod(std::fmod(angle + 270, 360) + 360, 360);
    const auto rad = [pi](double degrees) { return degrees * pi / 180; };
    const double t = std::tan(rad(a));

    const double w = double(rect.right) - rect.left;
    const double h = double(rect.bottom) - rect.top;
    const double x0 = rect.left - 1.0;
    const double y0 = rect.top - 1.0;
    const double bw = w + 2;
    const double bh = h + 2;
    const double cx = x0 + bw / 2;
    const double cy = y0 + bh / 2;

    double dx = 0;
    double dy = 0;
    // Horizontal axes are set directly because their perpendicular is vertical and has no finite
    // slope. For a 100 x 50 rectangle at (0, 0) and angle 90, a is 0 and dx is 102 / 2 = 51, so
    // the axis runs from (101, 25) to (-1, 25).
    if (a == 180) {
        dx = -bw / 2;
    } else if (a == 0) {
        dx = bw / 2;
    } else {
        // The foot of the perpendicular from the corner furthest along the direction.
        double kx, ky, t2;
        if (a < 90) {
            kx = bw / 2, ky = bh / 2, t2 = std::tan(rad(a + 90));
        } else if (a < 180) {
            kx = -bw / 2, ky = bh / 2, t2 = std::tan(rad(a - 90));
        } else if (a <= 270) {
            kx = -bw / 2, ky = -bh / 2, t2 = std::tan(rad(a + 270));
        } else {
            kx = bw / 2, ky = -bh / 2, t2 = std::tan(rad(a - 270));
        }
        // Intersects the axis y = t * x with the perpendicular through the corner, y = ky + t2 *
        // (x - kx), both measured from the centre. The other end of the axis is the mirror image.
        dx = (ky - kx * t2) / (t - t2);
        dy = dx * t;
    }

    LinearGradientGeometry g{};
    g.start = {TruncToInt32(cx + dx), TruncToInt32(cy + dy)};
    g.end = {TruncToInt32(cx - dx), TruncToInt32(cy - dy)};
    const LONG w32 = rect.right - rect.left;
    const LONG h32 = rect.bottom - rect.top;
    // The painted area also takes in the axis ends, so it can exceed rect: the 100 x 50 example
    // paints from (-1, 0) to (101, 50).
    g.paint.left = std::min({rect.left, g.start.x, g.end.x});
    g.paint.top = std::min({rect.top, g.start.y, g.end.y});
    g.paint.right = std::max({g.paint.left + w32, g.start.x, g.end.x});
    g.paint.bottom = std::max({g.paint.top + h32, g.start.y, g.end.y});
    return g;
}

RadialGradientGeometry CGradientPack::RadialGeometry(const RECT& rect) const
{
    const double cx = std::clamp(centreX, -100.0, 100.0);
    const double cy = std::clamp(centreY, -100.0, 100.0);
    const double w = double(rect.right) - rect.left;
    const double h = double(rect.bottom) - rect.top;
    // The radius reaches the corner farthest from the gradient's centre, and m widens it by about
    // 5 percent. A 100 x 100 rectangle at (0, 0) with a middle centre gives r = 70.71, m = 3, x =
    // y = -23, side = 147 and the centre point (50, 50).
    const double r =
        std::sqrt(std::pow((std::fabs(cy) + 0.5) * h, 2) + std::pow((std::fabs(cx) + 0.5) * w, 2));
    const double m = std::trunc(r * 0.05);
    const LONG x = TruncToInt32((cx + 0.5) * w + rect.left - r - m);
    const LONG y = TruncToInt32((cy + 0.5) * h + rect.top - r - m);
    const LONG side = TruncToInt32(2 * m + 2 * r);
    RadialGradientGeometry g{};
    g.circle = {x, y, x + side, y + side};
    g.centre = {TruncToInt32(x + side / 2.0), TruncToInt32(y + side / 2.0)};
    return g;
}

void CGradientPack::Fill(CGraphics& graphics, const RECT& rect, int opacity) const
{
    if (radial)
        FillRadial(graphics, rect, opacity);
    else
        FillLinear(graphics, rect, angle, opacity);
}

void CGradientPack::FillLinear(CGraphics& graphics, const RECT& rect, double angle, int opacity) const
{
    // Only the low byte of the opacity counts here.
    const std::vector<GradientBlendEntry> blend = BuildBlend(opacity & 0xFF);
    if (blend.empty())
        return;
    const LinearGradientGeometry g = LinearGeometry(rect, angle);
    CGpLinearGradientBrush brush(GpPointF{float(g.start.x), float(g.start.y)},
                                 GpPointF{float(g.end.x), float(g.end.y)}, blend.front().argb,
                                 blend.back().argb);
    brush.SetWrapMode(WrapMode::Tile);
    std::vector<ARGB> colors;
    std::vector<float> stops;
    for (const GradientBlendEntry& e : blend) {
        colors.push_back(e.argb);
        stops.push_back(e.position);
    }
    brush.SetInterpolationColors(colors.data(), stops.data(), int(colors.size()));
    graphics.FillRectangle(brush, float(g.paint.left), float(g.paint.top),
                           float(g.paint.right - g.paint.left), float(g.paint.bottom - g.paint.top));
}

void CGradientPack::FillRadial(CGraphics& graphics, const RECT& rect, int opacity) const
{
    // Opacity saturates here, unlike in the linear fill: 300 paints as 255, where the linear fill
    // takes 300 & 0xFF = 44.
    const std::vector<GradientBlendEntry> blend = BuildBlend(std::clamp(opacity, 0, 255));
    if (blend.empty())
        return;
    const RadialGradientGeometry g = RadialGeometry(rect);
    CGpPath path;
    path.AddEllipse(float(g.circle.left), float(g.circle.top), float(g.circle.right - g.circle.left),
                    float(g.circle.bottom - g.circle.top));
    CGpPathGradientBrush brush(path);
    brush.SetCenterPoint(GpPointF{float(g.centre.x), float(g.centre.y)});
    // A path gradient runs from the rim at 0 to the centre at 1, so the last stop lies in the
    // middle and the first one at the edge.
    brush.SetCenterColor(blend.back().argb);
    ARGB surround = blend.front().argb;
    int surroundCount = 1;
    brush.SetSurroundColors(&surround, &surroundCount);
    std::vector<ARGB> colors;
    std::vector<float> stops;
    for (const GradientBlendEntry& e : blend) {
        colors.push_back(e.argb);
        stops.push_back(e.position);
    }
    brush.SetInterpolationColors(colors.data(), stops.data(), int(colors.size()));

    const CGraphics::GraphicsState state = graphics.Save();
    // The circle reaches beyond the rectangle, so the clip confines the paint to it; Restore then
    // gives the caller its former clip back.
    graphics.IntersectClip(GpRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
    graphics.FillPath(brush, path);
    graphics.Restore(state);
}

void CGradientPack::Fill(CDC& dc, const RECT& rect, int opacity) const
{
    // Declared before the graphics object that draws through it, so it is destroyed after that
    // object.
    CDC::CairoScope cr(dc);
    CGraphics graphics(cr.get());
    Fill(graphics, rect, opacity);
}

void CGradientPack::FillLinearPreview(CDC& dc, const RECT& rect, double angle, int opacity) const
{
    CDC::CairoScope cr(dc);
    CGraphics graphics(cr.get());
    FillLinear(graphics, rect, angle, opacity);
}

HBITMAP CGradientPack::CreateSwatch(int opacity) const
{
    constexpr int kSide = 32;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(nullptr, kSide, kSide) || bitmap.Data()->surface == nullptr)
        return nullptr;
    cairo_surface_t* surface = bitmap.Data()->surface;
    {
        cairo_t* cr = cairo_create(surface);
        // The white ground shows through wherever the opacity is below 255, and is all there is
        // for a gradient without stops.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        CGraphics graphics(surface);
        Fill(graphics, RECT{0, 0, kSide, kSide}, opacity);
    }
    // Runs after the block has destroyed the graphics object, so that pending drawing reaches the
    // pixels before the bitmap is handed out.
    cairo_surface_flush(surface);
    // Detach passes ownership to the caller; otherwise the local CBitmap would delete the handle
    // on return.
    return bitmap.Detach();
}
