/*
 * Finds the shapes near a place by filing each one's reach in the cells of a uniform grid. Build
 * measures the shapes, sizes the grid to their bounds and fills the cells; Query gathers
 * candidates from the cells under a rectangle, adds the wide and the changed shapes, and tests
 * each against its current reach. Update only renews a reach and lists the shape as changed,
 * leaving the grid alone, so a lookup stays right between builds. Positions refer to the list
 * given to the last Build.
 */
#include "document/ShapeIndex.h"

#include "geometry/Mapper.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A shape reaching over more cells than this is tested on every lookup instead.
constexpr std::int64_t kWideCells = 16;
// Grid sides stay within this many cells.
constexpr int kMaxGridSide = 4096;
// Shapes that changed are tested from a list; past this share of the layer a full build is
// cheaper.
constexpr std::size_t kMovedShare = 8;
// The floor for small layers: with 200 shapes an eighth is only 25, so 64 applies.
constexpr std::size_t kMovedMinimum = 64;

// Works on a reach that starts inverted, with the largest values at left and top and the smallest
// at right and bottom: the first call then replaces all four sides.
void Grow(ShapeReach& r, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    r.left = std::min(r.left, x0);
    r.top = std::min(r.top, y0);
    r.right = std::max(r.right, x1);
    r.bottom = std::max(r.bottom, y1);
}

void GrowByRect(ShapeReach& r, const LongRect& b)
{
    if (!b.IsInverted())
        Grow(r, std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
             std::max(b.top, b.bottom));
}

void GrowByPoint(ShapeReach& r, const LongPoint& p)
{
    Grow(r, p.x, p.y, p.x, p.y);
}

// The full width of the pen in document units, rounded up to whole points: a pen aligned
// inside or outside lies entirely on one side of the outline.
std::int64_t PenMargin(const CQVShape& shape)
{
    // The low five bits plus one give whole points in 16.16 fixed point: a masked value of 3 gives
    // 4 points, or 262144.
    return (std::int64_t(shape.pen.widthCode & 0x1F) + 1) << 16;
}

} // namespace

ShapeReach CShapeIndex::ReachOf(CQVShape& shape)
{
    std::vector<CQVShape*> parts;
    return ReachOf(shape, parts, nullptr);
}

// Joins what can be found of the shape and its members, then widens the result once by the largest
// pen margin among them. The parts list is cleared first, so a caller can pass the same one for
// many shapes.
ShapeReach CShapeIndex::ReachOf(CQVShape& shape, std::vector<CQVShape*>& parts, std::bitset<256>* penCodes)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    ShapeReach r{kMax, kMax, kMin, kMin};
    parts.clear();
    shape.CollectShapes(parts);
    // A group may collect only its members; adding the shape itself makes its own extents, handles
    // and pen count as well.
    if (std::find(parts.begin(), parts.end(), &shape) == parts.end())
        parts.push_back(&shape);
    std::int64_t margin = 0;
    for (CQVShape* part : parts) {
        // The cached extents may differ from those calculated now, so both are covered, the latter
        // with and without the pen.
        GrowByRect(r, *part->GetExtents());
        LongRect fresh;
        part->CalcExtents(&fresh);
        if (!fresh.IsInverted()) {
            GrowByRect(r, fresh);
            part->ExtendForPen(&fresh);
            GrowByRect(r, fresh);
        }
        LongPoint p;
        for (int i = 0, n = part->GetNumShapeHandles(); i < n; ++i)
            GrowByPoint(r, *part->GetShapeHandle(&p, i));
        for (int i = 0, n = part->GetNumShapePoints(); i < n; ++i)
            GrowByPoint(r, *part->GetShapePoint(&p, i));
        margin = std::max(margin, PenMargin(*part));
        if (penCodes != nullptr)
            penCodes->set(part->pen.widthCode);
    }
    // Must come before the margin is applied: subtracting from the untouched extreme values would
    // overflow.
    if (r.IsEmpty()) {
        LongPoint datum;
        GrowByPoint(r, *shape.GetDatum(&datum));
    }
    r.left -= margin;
    r.top -= margin;
    r.right += margin;
    r.bottom += margin;
    return r;
}

// Places beyond the grid fall into its edge cells. With origin 0 and cells 100 wide, 250 gives
// column 2 and -5 gives column 0. Larger x never gives a smaller column, so two reaches that meet
// share a cell even when a rectangle lies outside the bounds. Needs a grid of at least one column,
// which Build makes.
int CShapeIndex::CellX(std::int64_t x) const
{
    const std::int64_t c = x < m_originX ? 0 : (x - m_originX) / m_cellWidth;
    return int(std::min<std::int64_t>(c, m_columns - 1));
}

int CShapeIndex::CellY(std::int64_t y) const
{
    const std::int64_t c = y < m_originY ? 0 : (y - m_originY) / m_cellHeight;
    return int(std::min<std::int64_t>(c, m_rows - 1));
}

void CShapeIndex::Build(const std::vector<CQVShape*>& shapes)
{
    const std::size_t count = shapes.size();
    m_reach.assign(count, {});
    m_shapes = shapes;
    m_positions.Clear();
    m_positionsBuilt = false;
    m_penCodes.reset();
    m_wide.clear();
    m_moved.clear();
    m_isMoved.assign(count, false);
    ShapeReach bounds{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
                      std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    // One list of parts for every shape: most shapes are their only part.
    std::vector<CQVShape*> parts;
    for (std::size_t i = 0; i < count; ++i) {
        m_reach[i] = ReachOf(*shapes[i], parts, &m_penCodes);
        Grow(bounds, m_reach[i].left, m_reach[i].top, m_reach[i].right, m_reach[i].bottom);
    }

    // About one cell per shape, shaped like the drawing.
    if (count == 0) {
        // With no shapes the bounds are still inverted, and the subtraction below would overflow.
        bounds = {0, 0, 0, 0};
    }
    const double width = double(bounds.right - bounds.left) + 1;
    const double height = double(bounds.bottom - bounds.top) + 1;
    const double cells = double(std::max<std::size_t>(count, 1));
    // For 100 shapes in a space 400 by 100 this gives sqrt(400) = 20 columns and then 5 rows, with
    // cells 20 by 20.
    m_columns = int(std::clamp(std::ceil(std::sqrt(cells * width / height)), 1.0, double(kMaxGridSide)));
    m_rows = int(std::clamp(std::ceil(cells / m_columns), 1.0, double(kMaxGridSide)));
    m_originX = bounds.left;
    m_originY = bounds.top;
    m_cellWidth = std::max<std::int64_t>(1, std::int64_t(std::ceil(width / m_columns)));
    m_cellHeight = std::max<std::int64_t>(1, std::int64_t(std::ceil(height / m_rows)));

    // Two passes: count the shapes of each cell, then place them.
    const std::size_t cellCount = std::size_t(m_columns) * std::size_t(m_rows);
    // The extra element closes the last cell. Counts go one place to the right, so the running sum
    // turns them into starts: counts 2, 0, 3 become 0, 2, 2, 5.
    m_cellStart.assign(cellCount + 1, 0);
    std::vector<bool> wide(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const ShapeReach& r = m_reach[i];
        const int x0 = CellX(r.left), x1 = CellX(r.right), y0 = CellY(r.top), y1 = CellY(r.bottom);
        // A reach of 4 by 4 cells is still filed; one of 5 by 4 goes to the wide list.
        if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > kWideCells) {
            wide[i] = true;
            m_wide.push_back(int(i));
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++m_cellStart[std::size_t(y) * std::size_t(m_columns) + std::size_t(x) + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cells.assign(std::size_t(m_cellStart[cellCount]), 0);
    // A separate copy of the starts moves forward as shapes are placed, leaving m_cellStart intact
    // for Query. This pass must visit the same cells and skip the same wide shapes as the counting
    // pass, or entries would spill into the next cell.
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (wide[i])
            continue;
        const ShapeReach& r = m_reach[i];
        const int x0 = CellX(r.left), x1 = CellX(r.right), y0 = CellY(r.top), y1 = CellY(r.bottom);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_cells[std::size_t(fill[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)]++)] =
                    int(i);
    }
}

bool CShapeIndex::Update(CQVShape* shape)
{
    const int at = PositionOf(shape);
    if (at < 0)
        return false;
    std::vector<CQVShape*> parts;
    // Pen codes are only added here; one no longer used stays set until the next Build, so the
    // widest pen may be overstated but not missed.
    m_reach[std::size_t(at)] = ReachOf(*shape, parts, &m_penCodes);
    // Its old cells still name it: the lookup checks the reach of now.
    if (!m_isMoved[std::size_t(at)]) {
        m_isMoved[std::size_t(at)] = true;
        m_moved.push_back(at);
    }
    // The new reach is already stored when this gives false for too many changes.
    return !TooManyMoved(m_moved.size(), m_reach.size());
}

bool CShapeIndex::TooManyMoved(std::size_t moved, std::size_t shapes)
{
    // With 1000 shapes the limit is 125, so the 126th changed shape calls for a build.
    return moved > std::max(kMovedMinimum, shapes / kMovedShare);
}

int CShapeIndex::PositionOf(const CQVShape* shape) const
{
    // Made on the first look-up: a build after every undo step would otherwise file a
    // whole drawing that is rarely looked up by shape before the next build.
    if (!m_positionsBuilt) {
        // Fills mutable members inside a const method, so even a lookup writes to the index the
        // first time after a build.
        m_positions.Reserve(m_shapes.size());
        for (std::size_t i = 0; i < m_shapes.size(); ++i)
            m_positions.Insert(m_shapes[i], std::uint32_t(i));
        m_positionsBuilt = true;
    }
    const std::uint32_t* at = m_positions.Find(shape);
    return at == nullptr ? -1 : int(*at);
}

void CShapeIndex::Query(const ShapeReach& rect, std::vector<int>& out) const
{
    out.clear();
    if (m_reach.empty() || rect.IsEmpty())
        return;
    // The emptiness test above must come first: before any Build there are no columns, and the
    // cell number would be -1.
    const int x0 = CellX(rect.left), x1 = CellX(rect.right), y0 = CellY(rect.top), y1 = CellY(rect.bottom);
    const auto take = [&](int i) {
        if (m_reach[std::size_t(i)].Meets(rect))
            out.push_back(i);
    };
    // Once there are more cells than shapes, walking the shapes costs less. That walk covers wide
    // and changed shapes too and is already in order, so it needs no sorting.
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_reach.size())) {
        // A lookup as large as the drawing: every shape once.
        for (int i = 0; i < int(m_reach.size()); ++i)
            take(i);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = std::size_t(y) * std::size_t(m_columns) + std::size_t(x);
            for (int k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k)
                take(m_cells[std::size_t(k)]);
        }
    for (int i : m_wide)
        take(i);
    for (int i : m_moved)
        take(i);
    // A shape can turn up from several cells and again from the changed list; sorting restores
    // layer order and brings the repeats together for removal.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int CShapeIndex::WidestPenPixels(const CMapper& mapper) const
{
    // Goes through the 256 possible codes rather than the shapes, so the cost does not grow with
    // the layer. The answer is at least 1, even for an empty index.
    int widest = 1;
    for (std::size_t code = 0; code < m_penCodes.size(); ++code)
        if (m_penCodes.test(code))
            widest = std::max(widest, mapper.PenWidthToView(std::int16_t(code)));
    return widest;
}
