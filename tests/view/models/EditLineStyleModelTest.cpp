#include "view/models/EditLineStyleModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace editLineStyleModelTest {

namespace {

constexpr int kHeight = 40;
constexpr int kGapY = 5;   // upper half: gaps
constexpr int kDashY = 30; // lower half: dashes

CEditLineStyleModel::Row RowOf(const std::vector<int>& lengths)
{
    CEditLineStyleModel::Row row;
    row.fill(255);
    row[0] = BYTE(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        row[i + 1] = BYTE(lengths[i]);
    return row;
}

std::vector<int> Lengths(const CEditLineStyleModel& model)
{
    const CEditLineStyleModel::Row row = model.GetRow();
    std::vector<int> lengths(row.begin() + 1, row.begin() + 1 + row[0]);
    for (std::size_t i = row[0] + 1u; i < row.size(); ++i)
        EXPECT_EQ(row[i], 255) << "byte " << i;
    return lengths;
}

// Presses at point `from` in the half of y, drags through to point `to` and releases.
void Drag(CEditLineStyleModel& model, int from, int to, int y)
{
    const int px = CEditLineStyleModel::kPixelsPerPoint;
    model.MouseMove(from * px + 1, y, kHeight);
    model.ButtonDown();
    const int step = to > from ? 1 : -1;
    for (int p = from; p != to; p += step)
        model.MouseMove((p + step) * px + 1, y, kHeight);
    model.ButtonUp();
}

TEST(EditLineStyleModel, DragsInsertAndRemoveAtThePress)
{
    const struct {
        std::vector<int> row;
        int from, to, y;
        std::vector<int> expected;
    } cases[] = {
        {{6, 2}, 3, 5, kGapY, {3, 2, 3, 2}},             // a gap splits the dash
        {{6, 2}, 3, 5, kDashY, {8, 2}},                  // a dash stretches it
        {{6, 2, 1, 2}, 8, 5, kDashY, {6, 2}},            // removing merges the two dashes
        {{6, 2}, 4, 4, kGapY, {6, 2}},                   // back where it started
        {{}, 0, 5, kDashY, {5}},                         // solid: one dash
        {{}, 0, 5, kGapY, {0, 5}},                       // solid: a zero dash, then a gap
        {{250, 2}, 100, 110, kDashY, {254, 2}},          // no length beyond 254
        {{6, 2}, 8, 12, kGapY, {6, 6}},                  // at the end, the gap grows
    };
    for (const auto& c : cases) {
        const CEditLineStyleModel::Row row = RowOf(c.row);
        CEditLineStyleModel model(row.data());
        Drag(model, c.from, c.to, c.y);
        EXPECT_EQ(Lengths(model), c.expected) << "from " << c.from << " to " << c.to << " y " << c.y;
        EXPECT_EQ(model.CanRevert(), c.expected != c.row);
    }
}

TEST(EditLineStyleModel, AReleasedPatternKeepsAtMostFourteenLengths)
{
    const CEditLineStyleModel::Row row = RowOf({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    CEditLineStyleModel model(row.data());
    // A gap in the middle of the first dash splits it: 16 lengths while dragging.
    model.MouseMove(1 * 3 + 1, kGapY, kHeight);
    model.ButtonDown();
    model.MouseMove(2 * 3 + 1, kGapY, kHeight);
    EXPECT_EQ(model.GetWorking()[0], 16);
    model.ButtonUp();
    EXPECT_EQ(Lengths(model), (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));

    model.Revert();
    EXPECT_FALSE(model.CanRevert());
    EXPECT_EQ(model.GetTotal(), 28);
}

// Revert puts the editor back as it opened, its cursor too: at the start, drawing dashes, not
// where the drag left it, past the end of the shorter pattern it goes back to.
TEST(EditLineStyleModel, RevertPutsTheCursorBackAtTheStart)
{
    const CEditLineStyleModel::Row row = RowOf({6, 2});
    CEditLineStyleModel model(row.data());
    EXPECT_EQ(model.GetPosition(), 1);
    Drag(model, 3, 12, kGapY);
    EXPECT_EQ(model.GetTotal(), 17);
    EXPECT_EQ(model.GetPosition(), 12);
    EXPECT_TRUE(model.IsGapMode());

    model.Revert();
    EXPECT_EQ(Lengths(model), (std::vector<int>{6, 2}));
    EXPECT_EQ(model.GetTotal(), 8);
    EXPECT_EQ(model.GetPosition(), 1);
    EXPECT_FALSE(model.IsGapMode());
    EXPECT_FALSE(model.IsDragging());
}

TEST(EditLineStyleModel, PositionStaysOnThePatternUntilADragLeavesIt)
{
    const CEditLineStyleModel::Row solid = RowOf({});
    CEditLineStyleModel flat(solid.data());
    flat.MouseMove(60, kDashY, kHeight);
    EXPECT_EQ(flat.GetPosition(), 0);

    const CEditLineStyleModel::Row row = RowOf({6, 2});
    CEditLineStyleModel model(row.data());
    model.MouseMove(0, kDashY, kHeight);
    EXPECT_EQ(model.GetPosition(), 1); // nothing goes before the first dash
    model.MouseMove(300, kGapY, kHeight);
    EXPECT_EQ(model.GetPosition(), 8);
    EXPECT_TRUE(model.IsGapMode());
    model.ButtonDown();
    model.MouseMove(300, kDashY, kHeight);
    EXPECT_EQ(model.GetPosition(), 100);
    EXPECT_TRUE(model.IsGapMode()); // the kind is fixed while dragging
}

} // namespace

} // namespace editLineStyleModelTest
