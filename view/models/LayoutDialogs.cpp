/*
 * Turns the drawing's page layout and the place of its shapes into values for dialogs, and the
 * user's choices back into page counts or an offset. GetDrawingSizeValues takes the values out,
 * CDrawingSizeGrid changes the page counts in its own copy by mouse, and StoreDrawingSizeValues
 * puts values back and notifies the views. CPositionModel reads the extents once, on construction,
 * and checks typed positions against the largest drawing. Page sizes are in points, 72 to the
 * inch; extents are fixed point, 65536 to the point.
 */
#include "view/models/LayoutDialogs.h"

#include "document/DocObserver.h"
#include "document/DrawingSize.h"
#include "document/ZandrelDoc.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr UINT kInchesLabel = 679;
constexpr UINT kCentimetresLabel = 668;
constexpr UINT kInchesText = 12800; // the unit after the drawing's size in inches

// Rounds up, so a partly covered page counts: 1440 over 612 gives 3. A divisor of zero or less
// gives 1.
int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 1;
}

std::string SizeText(double width, double height, const std::string& unit)
{
    return FormatFixedPoint(width, 2) + " x " + FormatFixedPoint(height, 2) + " " + unit;
}

} // namespace

DrawingSizeValues GetDrawingSizeValues(const CZandrelDoc& document)
{
    const CDrawingSize& size = document.m_size;
    DrawingSizeValues values;
    values.pageWidth = size.pageWidth;
    values.pageHeight = size.pageHeight;
    values.across = size.pagesAcross;
    values.down = size.pagesDown;
    values.printOrder = size.printOrder;
    values.lastPageFirst = size.lastPageFirst != 0;
    values.registrationMarks = size.registrationMarks != 0;
    LongRect extents;
    document.GetExtents(extents, true);
    if (!extents.IsInverted() && values.pageWidth > 0 && values.pageHeight > 0) {
        // The page that holds the far edge of the shapes must stay: an edge at 700 points on pages
        // 612 wide gives 700 / 612 + 1 = 2.
        values.minAcross = CDrawingSize::RoundToPoints(extents.right) / values.pageWidth + 1;
        values.minDown = CDrawingSize::RoundToPoints(extents.bottom) / values.pageHeight + 1;
    }
    return values;
}

void StoreDrawingSizeValues(CZandrelDoc& document, const DrawingSizeValues& values)
{
    CDrawingSize& size = document.m_size;
    size.printOrder = values.printOrder;
    size.lastPageFirst = values.lastPageFirst ? 1 : 0;
    size.registrationMarks = values.registrationMarks ? 1 : 0;
    size.pagesAcross = values.across;
    size.pagesDown = values.down;
    // Runs after the new page counts are stored, as does the hint to the views, so both find the
    // new size.
    document.UpdateMaxZoom();
    document.UpdateAllViews(nullptr, kHintDrawingSize);
    document.SetModifiedFlag(true);
}

CDrawingSizeGrid::CDrawingSizeGrid(const DrawingSizeValues& values) : m_values(values)
{
    // Gives the cells a size of 1 and sets the page limits, so ApplyPoint can divide even before
    // the control's real size is known.
    Resize(0, 0);
}

void CDrawingSizeGrid::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    const int pageWidth = std::max(1, m_values.pageWidth);
    const int pageHeight = std::max(1, m_values.pageHeight);
    // A page far smaller than the control still gets a pixel, so points map to cells.
    m_cellWidth = std::max(1, int(std::int64_t(width - 10) * pageWidth / CDrawingSize::kMaxWidth));
    m_cellHeight = std::max(1, int(std::int64_t(height - 10) * pageHeight / CDrawingSize::kMaxHeight));
    m_maxAcross = CeilDiv(CDrawingSize::kMaxWidth, pageWidth);
    m_maxDown = CeilDiv(CDrawingSize::kMaxHeight, pageHeight);
}

bool CDrawingSizeGrid::ApplyPoint(int x, int y)
{
    // With cells 20 wide, x = 45 falls in the third column, 45 / 20 + 1 = 3. The upper limit is
    // applied last, so it wins over minAcross if the two conflict.
    const int across = std::min(std::max(x / m_cellWidth + 1, m_values.minAcross), m_maxAcross);
    const int down = std::min(std::max(y / m_cellHeight + 1, m_values.minDown), m_maxDown);
    if (across == m_values.across && down == m_values.down)
        return false;
    m_values.across = across;
    m_values.down = down;
    return true;
}

bool CDrawingSizeGrid::IsInDragArea(int x, int y) const
{
    // The area reaches one cell past the right and bottom edges, or 2 pixels when a cell is
    // smaller than 3.
    const int growX = m_cellWidth < 3 ? 2 : m_cellWidth;
    const int growY = m_cellHeight < 3 ? 2 : m_cellHeight;
    return x >= 0 && y >= 0 && x < m_width + growX && y < m_height + growY;
}

std::string CDrawingSizeGrid::GetInchesText() const
{
    // The page limits are rounded up, so the last page can overhang the largest drawing; the size
    // shown is capped there. Two pages 612 wide give 1224 points, or 17 inches.
    const double width =
        std::min<std::int64_t>(std::int64_t(m_values.across) * m_values.pageWidth, CDrawingSize::kMaxWidth);
    const double height =
        std::min<std::int64_t>(std::int64_t(m_values.down) * m_values.pageHeight, CDrawingSize::kMaxHeight);
    return SizeText(width / 72, height / 72, LoadString(kInchesText));
}

std::string CDrawingSizeGrid::GetCentimetresText() const
{
    const double width =
        std::min<std::int64_t>(std::int64_t(m_values.across) * m_values.pageWidth, CDrawingSize::kMaxWidth);
    const double height =
        std::min<std::int64_t>(std::int64_t(m_values.down) * m_values.pageHeight, CDrawingSize::kMaxHeight);
    return SizeText(width * 2.54 / 72, height * 2.54 / 72, "cm");
}

CPositionModel::CPositionModel(const CZandrelDoc& document)
{
    document.GetExtents(m_extents, true);
    const bool english = document.IsEnglishUnits();
    // Points per displayed unit, with the centimetre taken as 28 whole points. ComputeOffset uses
    // the same factor, so a position handed back unchanged gives a zero offset.
    m_unitsPerDisplayed = english ? 72 : 28;
    m_label = LoadString(english ? kInchesLabel : kCentimetresLabel);
    if (!m_extents.IsInverted()) {
        m_left = m_extents.left / 65536.0 / m_unitsPerDisplayed;
        m_top = m_extents.top / 65536.0 / m_unitsPerDisplayed;
    }
}

std::optional<LongPoint> CPositionModel::ComputeOffset(double left, double top) const
{
    if (m_extents.IsInverted())
        return LongPoint{};
    const auto offset = [this](double typed, Fixed edge) -> std::optional<std::int64_t> {
        // In inches, a left edge at 72 points and a typed 2 give 2 * 72 - 72 = 72 points, or
        // 4718592 in fixed point.
        const double raw = (typed * m_unitsPerDisplayed - edge / 65536.0) * 65536.0;
        // Refuses NaN, infinity and values too large for llround and the 64-bit sums below.
        if (!std::isfinite(raw) || std::fabs(raw) > 9.0e15)
            return std::nullopt;
        return std::llround(raw);
    };
    const std::optional<std::int64_t> dx = offset(left, m_extents.left);
    const std::optional<std::int64_t> dy = offset(top, m_extents.top);
    if (!dx || !dy)
        return std::nullopt;
    // The moved shapes must stay within the largest drawing.
    const auto inside = [](std::int64_t from, std::int64_t to, std::int64_t limit) {
        return from >= 0 && to <= limit * 65536;
    };
    if (!inside(m_extents.left + *dx, m_extents.right + *dx, CDrawingSize::kMaxWidth) ||
        !inside(m_extents.top + *dy, m_extents.bottom + *dy, CDrawingSize::kMaxHeight))
        return std::nullopt;
    // Narrowed only after the range check, so a huge typed value is refused instead of being cut
    // down to Fixed.
    return LongPoint{Fixed(*dx), Fixed(*dy)};
}

// The runner is created empty on the first call, so it can be installed during static
// initialisation in any order. It is returned by reference for the installer to assign, and must
// be tested before it is called, since calling an empty std::function throws.
ScaleUnitsDialogRunner& ScaleUnitsDialog()
{
    static ScaleUnitsDialogRunner runner;
    return runner;
}

DrawingSizeDialogRunner& DrawingSizeDialog()
{
    static DrawingSizeDialogRunner runner;
    return runner;
}

PositionDialogRunner& PositionDialog()
{
    static PositionDialogRunner runner;
    return runner;
}
