/*
 * Turns presses on two 3 x 3 grids into side masks, and the choice into string ids for a sentence.
 * ClickCell toggles a cell and then rewrites the edge bits of that side's mask from its grid,
 * leaving the datum bit alone. Problem judges the masks and the mode, and both Description and
 * Hint ask it first. DescriptionWords reads the cells instead of the edge bits, so a change to a
 * grid has to reach its mask as well.
 */
#include "view/models/AlignmentOptionsModel.h"

#include "platform/text/StringTable.h"

namespace {

// Added to a Word value to make its string id; the message and hint ids below are used as they
// are.
constexpr int kWordBase = 20500;
constexpr int kStrChooseSelection = 17;
constexpr int kStrChooseReference = 18;
constexpr int kStrImpossible = 19;
constexpr int kStrPickObjectAfter = 20;
constexpr int kStrPickPointAfter = 21;

enum Word {
    kDatumPoint = 1,
    kCentreWord = 2,
    kTop = 3,
    kLeft = 4,
    kBottom = 5,
    kRight = 6,
    kHorizontal = 7,
    kVertical = 8,
    kCentreAfter = 9,
    kCorner = 10,
    kEdge = 11,
    kAnd = 12,
    kSelectionStart = 13,
    kReferenceStart = 14,
    kToAPoint = 15,
    kToTheGrid = 16
};

constexpr int kTopMiddle = 1;
constexpr int kMiddleLeft = 3;
constexpr int kMiddleRight = 5;
constexpr int kBottomMiddle = 7;

bool IsCorner(int cell)
{
    return cell == 0 || cell == 2 || cell == 6 || cell == 8;
}

} // namespace

int CAlignmentGrid::GetCriteria(int criteria) const
{
    // Only the edge bits are rebuilt from the cells; the datum bit passes through.
    criteria &= ~kAlignEdges;
    if (m_cells[kCentre])
        return criteria | kAlignEdges;
    for (int cell = 0; cell < 9; ++cell) {
        if (!m_cells[std::size_t(cell)])
            continue;
        // A corner adds two bits and an edge middle one: cell 6 is row 2, column 0 and gives
        // bottom and left (0x0C), cell 1 is row 0, column 1 and gives top alone.
        const int row = cell / 3;
        const int column = cell % 3;
        if (row == 0)
            criteria |= kAlignTop;
        if (row == 2)
            criteria |= kAlignBottom;
        if (column == 0)
            criteria |= kAlignLeft;
        if (column == 2)
            criteria |= kAlignRight;
    }
    return criteria;
}

void CAlignmentGrid::SetCriteria(int criteria)
{
    const int edges = criteria & kAlignEdges;
    // Different cells can stand for the same bits: the top and left middles together give the same
    // mask as corner 0. Returning here keeps the cells the user set instead of swapping them for
    // the corner.
    if (edges == GetCriteria(0))
        return;
    m_cells.fill(false);
    const bool top = (edges & kAlignTop) != 0;
    const bool bottom = (edges & kAlignBottom) != 0;
    const bool left = (edges & kAlignLeft) != 0;
    const bool right = (edges & kAlignRight) != 0;
    if (edges == kAlignEdges) {
        m_cells[kCentre] = true;
    } else if (top && left) {
        m_cells[0] = true;
    } else if (top && right) {
        m_cells[2] = true;
    } else if (bottom && left) {
        m_cells[6] = true;
    } else if (bottom && right) {
        m_cells[8] = true;
    } else {
        // No top or bottom bit is paired with a left or right bit here, so this sets a single
        // edge, an opposite pair or, for an empty mask, nothing.
        m_cells[kTopMiddle] = top;
        m_cells[kBottomMiddle] = bottom;
        m_cells[kMiddleLeft] = left;
        m_cells[kMiddleRight] = right;
    }
}

void CAlignmentGrid::Toggle(int cell)
{
    if (cell < 0 || cell >= 9)
        return;
    bool& c = m_cells[std::size_t(cell)];
    c = !c;
    // Clearing a cell cannot create a conflict, so the others stay as they are.
    if (!c)
        return;
    if (cell == kCentre || IsCorner(cell)) {
        m_cells.fill(false);
        m_cells[std::size_t(cell)] = true;
        return;
    }
    // Must come before the corners and centre are cleared below. Four middles mean the same as the
    // centre cell, and folding them into it means that the four are never left set together.
    if (m_cells[kTopMiddle] && m_cells[kBottomMiddle] && m_cells[kMiddleLeft] && m_cells[kMiddleRight]) {
        m_cells.fill(false);
        m_cells[kCentre] = true;
        return;
    }
    // An edge middle excludes the centre and the corners but not the other middles, so top and
    // bottom can stand together for the vertical centre.
    for (int other : {0, 2, kCentre, 6, 8})
        m_cells[std::size_t(other)] = false;
}

CAlignmentOptionsModel::CAlignmentOptionsModel(const AlignmentSettings& settings) : m_settings(settings)
{
    if (m_settings.mode == kAlignNone)
        m_settings.mode = kAlignToObject;
    // The grids start empty and are filled from the stored masks, as the masks do not record which
    // cells were pressed.
    m_selectionGrid.SetCriteria(m_settings.selected);
    m_referenceGrid.SetCriteria(m_settings.reference);
}

void CAlignmentOptionsModel::SetDatum(bool reference, bool on)
{
    int& criteria = Criteria(reference);
    // The grid's cells and the edge bits stay, so clearing the datum brings the earlier choice
    // back.
    criteria = on ? (criteria | kAlignDatum) : (criteria & ~kAlignDatum);
}

void CAlignmentOptionsModel::ClickCell(bool reference, int cell)
{
    CAlignmentGrid& grid = reference ? m_referenceGrid : m_selectionGrid;
    grid.Toggle(cell);
    int& criteria = Criteria(reference);
    criteria = grid.GetCriteria(criteria);
}

int CAlignmentOptionsModel::Problem() const
{
    const int selected = m_settings.selected;
    const int reference = m_settings.reference;
    if (selected == 0)
        return kStrChooseSelection;
    if (m_settings.mode != kAlignToObject)
        return 0;
    if (reference == 0)
        return kStrChooseReference;
    // Empty masks were answered above; they would otherwise count as within both directions. A top
    // edge (0x02) against a left edge (0x04) shares no direction and is impossible. The datum bit
    // lies outside both masks, so a side with the datum passes.
    const auto within = [](int criteria, int mask) { return (criteria & ~mask) == 0; };
    constexpr int kVerticalBits = kAlignTop | kAlignBottom;
    constexpr int kHorizontalBits = kAlignLeft | kAlignRight;
    if ((within(selected, kVerticalBits) && within(reference, kHorizontalBits)) ||
        (within(selected, kHorizontalBits) && within(reference, kVerticalBits)))
        return kStrImpossible;
    return 0;
}

std::vector<int> CAlignmentOptionsModel::DescriptionWords(bool reference) const
{
    std::vector<int> words;
    const auto add = [&words](std::initializer_list<int> list) {
        for (int w : list)
            words.push_back(kWordBase + w);
    };
    if (reference && m_settings.mode == kAlignToPoint) {
        add({kToAPoint});
        return words;
    }
    if (reference && m_settings.mode == kAlignToGrid) {
        add({kToTheGrid});
        return words;
    }
    const CAlignmentGrid& grid = Grid(reference);
    const int start = reference ? kReferenceStart : kSelectionStart;
    // The datum goes first because the cells may still be set underneath it.
    if (HasDatum(reference)) {
        add({start, kDatumPoint});
        return words;
    }
    if (grid.IsSet(CAlignmentGrid::kCentre)) {
        add({start, kCentreWord});
        return words;
    }
    for (int corner : {0, 2, 6, 8}) {
        if (grid.IsSet(corner)) {
            // Corner 6 is not in the top row and 6 % 3 is 0, so it reads bottom, left.
            add({start, corner < 3 ? kTop : kBottom, corner % 3 == 0 ? kLeft : kRight, kCorner});
            return words;
        }
    }
    int centreWord = 0;
    int verticalEdge = 0;   // top or bottom
    int horizontalEdge = 0; // left or right
    const bool top = grid.IsSet(kTopMiddle);
    const bool bottom = grid.IsSet(kBottomMiddle);
    const bool left = grid.IsSet(kMiddleLeft);
    const bool right = grid.IsSet(kMiddleRight);
    // An opposite pair names a centre and leaves its edge word at 0; a lone middle names an edge.
    if (top && bottom)
        centreWord = kVertical;
    else if (top || bottom)
        verticalEdge = top ? kTop : kBottom;
    if (left && right)
        centreWord = kHorizontal;
    else if (left || right)
        horizontalEdge = left ? kLeft : kRight;
    // With a centre word, only the other direction can still supply an edge. Top, bottom and left
    // set on the selection give 20513, 20508, 20509, 20512, 20504, 20511. With no cell set, no
    // branch applies and the list stays empty.
    const int edge = verticalEdge != 0 ? verticalEdge : horizontalEdge;
    if (centreWord != 0 && edge == 0)
        add({start, centreWord, kCentreAfter});
    else if (centreWord != 0)
        add({start, centreWord, kCentreAfter, kAnd, edge, kEdge});
    else if (verticalEdge != 0 && horizontalEdge != 0)
        add({start, verticalEdge, kAnd, horizontalEdge, kEdge});
    else if (edge != 0)
        add({start, edge, kEdge});
    return words;
}

std::string CAlignmentOptionsModel::Description() const
{
    if (const int problem = Problem(); problem != 0)
        return LoadString(UINT(problem));
    std::string text;
    // The texts are joined without a separator, selection first.
    for (bool reference : {false, true})
        for (int word : DescriptionWords(reference))
            text += LoadString(UINT(word));
    return text;
}

std::string CAlignmentOptionsModel::Hint() const
{
    if (Problem() != 0)
        return {};
    if (m_settings.mode == kAlignToObject)
        return LoadString(kStrPickObjectAfter);
    if (m_settings.mode == kAlignToPoint)
        return LoadString(kStrPickPointAfter);
    // Aligning to the grid needs no further pick, so it has no hint.
    return {};
}

AlignmentOptionsDialogRunner& AlignmentOptionsDialog()
{
    // Empty until assigned through the returned reference; calling it before that throws
    // std::bad_function_call.
    static AlignmentOptionsDialogRunner runner;
    return runner;
}
