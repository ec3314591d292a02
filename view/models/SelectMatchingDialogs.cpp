/*
 * Keeps the choices of the Select Special dialog and its object-information part, and paints the
 * dialog's swatches. Clicks, list choices and picker commands all end up in one
 * SelectMatchingCriteria, and the checked, enabled and marked states are worked out from it on
 * demand, so no second copy has to be kept in step. ChooseFromPicker turns a command id into a
 * stored value and GetMarkedId turns the value back into an id, so both must count from the same
 * bases.
 */
#include "view/models/SelectMatchingDialogs.h"

#include "view/controls/LineStyleMenu.h"
#include "view/controls/PickerCells.h"

#include "geometry/drawing/DrawDocument.h"
#include "platform/commands/ListCommandIds.h"
#include "platform/drawing/DC.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>

namespace SC = SelectMatchingControl;

namespace {

// Both ends count, so 497 to 500 gives four rows. A sub-kind is stored as a row number in such a
// list, so the string ids of a range must stay consecutive and in row order.
std::vector<std::string> Strings(UINT first, UINT last)
{
    std::vector<std::string> texts;
    for (UINT id = first; id <= last; ++id)
        texts.push_back(LoadString(id));
    return texts;
}

} // namespace

std::vector<std::string> CSelectMatchingDlgModel::KindTexts()
{
    return Strings(497, 500);
}

void CSelectMatchingDlgModel::ChooseKind(int kind)
{
    m_criteria.kind = kind;
    // Clearing first leaves the list empty for the kinds without sub-kinds, which IsSubKindShown
    // reads as hidden.
    m_subKinds.clear();
    if (kind == 2)
        m_subKinds = Strings(191, 205);
    else if (kind == 3)
        m_subKinds = Strings(211, 219);
    // -1 goes with an empty list. Choosing a kind again, even the same one, puts the sub-kind back
    // to row 0.
    m_criteria.subKind = m_subKinds.empty() ? -1 : 0;
}

// A row outside the list, such as the -1 of an empty selection, changes nothing, so subKind keeps
// naming an existing row.
void CSelectMatchingDlgModel::ChooseSubKind(int row)
{
    if (row >= 0 && row < static_cast<int>(m_subKinds.size()))
        m_criteria.subKind = row;
}

void CSelectMatchingDlgModel::Click(int controlId, bool checked)
{
    SelectMatchingCriteria& c = m_criteria;
    switch (controlId) {
    case SC::kPenOn:
        c.penOn = checked;
        break;
    case SC::kFillOn:
        c.fillOn = checked;
        break;
    case SC::kWeightOn:
        c.weightOn = checked;
        break;
    case SC::kDashOn:
        c.dashOn = checked;
        break;
    case SC::kPenColor:
    case SC::kPenPattern:
        // Each pair of radio buttons shares one flag. Only the button being switched on sets it;
        // the message of the one going off is ignored, so the order of the two does not matter.
        if (checked)
            c.penPattern = controlId == SC::kPenPattern;
        break;
    case SC::kFillColor:
    case SC::kFillPattern:
        if (checked)
            c.fillPattern = controlId == SC::kFillPattern;
        break;
    default:
        break;
    }
}

bool CSelectMatchingDlgModel::IsChecked(int controlId) const
{
    const SelectMatchingCriteria& c = m_criteria;
    switch (controlId) {
    case SC::kPenOn:
        return c.penOn;
    case SC::kFillOn:
        return c.fillOn;
    case SC::kWeightOn:
        return c.weightOn;
    case SC::kDashOn:
        return c.dashOn;
    case SC::kPenColor:
        return !c.penPattern;
    case SC::kPenPattern:
        return c.penPattern;
    case SC::kFillColor:
        return !c.fillPattern;
    case SC::kFillPattern:
        return c.fillPattern;
    default:
        return false;
    }
}

// A radio button needs its criterion's check box on, and a colour or pattern swatch also needs its
// own radio button chosen, so at most one swatch of a pair takes clicks. Controls without a rule
// here are enabled.
bool CSelectMatchingDlgModel::IsEnabled(int controlId) const
{
    const SelectMatchingCriteria& c = m_criteria;
    switch (controlId) {
    case SC::kPenColor:
    case SC::kPenPattern:
        return c.penOn;
    case SC::kPenColorSwatch:
        return c.penOn && !c.penPattern;
    case SC::kPenPatternSwatch:
        return c.penOn && c.penPattern;
    case SC::kFillColor:
    case SC::kFillPattern:
        return c.fillOn;
    case SC::kFillColorSwatch:
        return c.fillOn && !c.fillPattern;
    case SC::kFillPatternSwatch:
        return c.fillOn && c.fillPattern;
    case SC::kWeightSwatch:
        return c.weightOn;
    case SC::kDashSwatch:
        return c.dashOn;
    default:
        return true;
    }
}

void CSelectMatchingDlgModel::ChooseFromPicker(int swatchId, UINT commandId)
{
    SelectMatchingCriteria& c = m_criteria;
    const int id = static_cast<int>(commandId);
    const bool pen = swatchId == SC::kPenColorSwatch || swatchId == SC::kPenPatternSwatch;
    // Stays -1 when the command names no colour or pattern, and the old value is then kept.
    int index = -1;
    switch (swatchId) {
    case SC::kPenColorSwatch:
    case SC::kFillColorSwatch:
        if (const auto entry = ListCommandIds::EntryIndex(kSelectMatchingColorBase, commandId))
            index = static_cast<int>(*entry);
        break;
    case SC::kPenPatternSwatch:
    case SC::kFillPatternSwatch:
        // Id 42003 gives index 2. The "none" cell, 42000, gives -1 and is dropped by the test at
        // the end. There is no upper limit here; the painting checks the index against the fill
        // list.
        index = id - static_cast<int>(kSelectMatchingPatternBase) - 1;
        break;
    case SC::kWeightSwatch:
        // Id 7 is cell 6, which stores width code 5. Ids outside the table leave the weight as it
        // was.
        if (const int cell = id - static_cast<int>(kSelectMatchingWeightBase);
            cell >= 0 && cell < static_cast<int>(kWeightCodes.size()))
            c.weightCode = kWeightCodes[std::size_t(cell)];
        // Weight and dash are stored by now, so they leave before the assignment below, which is
        // for pen and fill only.
        return;
    case SC::kDashSwatch:
        if (const int row = id - static_cast<int>(kSelectMatchingDashBase);
            row >= 0 && row < CLineStyleMenu::kDashRows)
            c.dashIndex = row;
        return;
    default:
        return;
    }
    // One value per criterion, read as a colour or a pattern by the chosen kind.
    if (index >= 0)
        (pen ? c.penValue : c.fillValue) = index;
}

UINT CSelectMatchingDlgModel::GetMarkedId(int swatchId) const
{
    const SelectMatchingCriteria& c = m_criteria;
    switch (swatchId) {
    case SC::kPenColorSwatch:
    case SC::kFillColorSwatch: {
        // The colour picker names every colour, past the first 999 too.
        const int value = swatchId == SC::kPenColorSwatch ? c.penValue : c.fillValue;
        return value < 0 ? kSelectMatchingColorBase
                         : ListCommandIds::EntryCommand(kSelectMatchingColorBase, std::size_t(value));
    }
    case SC::kPenPatternSwatch:
        // The reverse of the subtraction in ChooseFromPicker: value 2 marks id 42003.
        return kSelectMatchingPatternBase + 1 + UINT(c.penValue);
    case SC::kFillPatternSwatch:
        return kSelectMatchingPatternBase + 1 + UINT(c.fillValue);
    case SC::kWeightSwatch: {
        const auto at = std::find(kWeightCodes.begin(), kWeightCodes.end(), c.weightCode);
        // The criteria hold the width code, not the cell, so the cell is looked up: code 5 is at
        // position 6 and marks id 7.
        return at == kWeightCodes.end() ? 0 : kSelectMatchingWeightBase + UINT(at - kWeightCodes.begin());
    }
    case SC::kDashSwatch:
        return kSelectMatchingDashBase + UINT(c.dashIndex);
    default:
        return 0;
    }
}

void CSelectMatchingDlgModel::SetObjectInfo(const std::array<bool, 5>& on,
                                           const std::array<std::string, 5>& text)
{
    m_criteria.infoOn = on;
    m_criteria.infoText = text;
}

CSelectObjectInfoDlgModel::CSelectObjectInfoDlgModel(const std::array<std::string, 5>& fieldNames,
                                                     const std::array<bool, 5>& on,
                                                     const std::array<std::string, 5>& text)
    : m_on(on)
{
    // The texts are held as UTF-8 while they are edited, and GetTexts converts them back, so
    // SetText must be given UTF-8.
    for (std::size_t i = 0; i < 5; ++i) {
        m_labels[i] = ToUtf8(fieldNames[i]) + ":";
        m_utf8[i] = ToUtf8(text[i]);
    }
}

std::array<std::string, 5> CSelectObjectInfoDlgModel::GetTexts() const
{
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < 5; ++i)
        texts[i] = FromUtf8(m_utf8[i]);
    return texts;
}

void PaintSelectMatchingSwatch(CDC& dc, int swatchId, const RECT& rect, const SelectMatchingCriteria& c,
                               CDrawDocument& document)
{
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    // The two pixels left on each side keep a white border around the sample.
    const RECT inside{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    switch (swatchId) {
    case SC::kPenColorSwatch:
    case SC::kFillColorSwatch: {
        const int index = swatchId == SC::kPenColorSwatch ? c.penValue : c.fillValue;
        dc.FillSolidRect(inside,
                         ResolvePaletteColor(document.GetColorPalette(), COLORREF(kPaletteRef + index)));
        break;
    }
    case SC::kPenPatternSwatch:
    case SC::kFillPatternSwatch: {
        const int index = swatchId == SC::kPenPatternSwatch ? c.penValue : c.fillValue;
        const CPackedItemArray& list = document.GetFillList();
        // Colour and pattern share one value, so a number picked as a colour can lie past the end
        // of the fill list. The swatch then stays white.
        if (index >= 0 && std::size_t(index) < list.size())
            PickerCells::PaintEntry(dc, &list[std::size_t(index)], inside);
        break;
    }
    case SC::kWeightSwatch: {
        // The fractions of a point show as one pixel, whole points as that many, as the
        // swatch's height allows.
        const int code = c.weightCode;
        // The codes of the fractions, 129, 161 and 193, all have bit 0x80 set. The inner max keeps
        // the upper limit of clamp from falling below 1 in a very low swatch, as clamp needs
        // ordered limits.
        const int pixels =
            (code & 0x80) != 0 ? 1 : std::clamp(code, 1, std::max(1, int(inside.bottom - inside.top)));
        // Centres the bar: with the inside from 2 to 18 and 5 pixels, it runs from 7 to 12.
        const int top = (inside.top + inside.bottom - pixels) / 2;
        dc.FillSolidRect(RECT{inside.left, top, inside.right, top + pixels}, RGB(0, 0, 0));
        break;
    }
    case SC::kDashSwatch: {
        const int y = (inside.top + inside.bottom) / 2;
        // The dash table is a run of rows of kDashRowBytes each, so dashIndex must name an
        // existing row; it is not checked here.
        const BYTE* row = document.GetDashTable() + CLineStyleMenu::kDashRowBytes * c.dashIndex;
        for (auto [from, to] : CLineStyleMenu::SampleRuns(row, inside.left, inside.right))
            dc.FillSolidRect(RECT{from, y, to, y + 1}, RGB(0, 0, 0));
        break;
    }
    default:
        break;
    }
}

SelectMatchingDialogRunner& SelectMatchingDialog()
{
    // Created at the first call, so it can be installed during start-up in any order. It is empty
    // until a runner is assigned, and calling an empty std::function throws
    // std::bad_function_call.
    static SelectMatchingDialogRunner runner;
    return runner;
}
