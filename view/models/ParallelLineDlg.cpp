/*
 * Edits the parallel-line settings of the selected walls, or of the drawing when no unlocked wall
 * is selected, and asks before a wall is broken up. EditParallelOptions merges the walls into one
 * record, hands it to the editor and spreads the result back over them. The mixed values, -1 and
 * kMixedParallelWidth, run through that whole path: merging produces them, the dialog shows them
 * as nothing chosen, and applying skips them. The dialog writes the caller's record only on OK.
 */
#include "view/models/ParallelLineDlg.h"

#include "dimensions/units/DimUnit.h"
#include "document/ZandrelDoc.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeDocument.h"
#include "view/ZandrelView.h"
#include "view/controls/NumberEdit.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace {

constexpr int kUndoParallelAttributes = 527;

// Each group's buttons take consecutive ids from its first: 101 to 103, 104 to 107, 108 and 109. A
// further label would run into the next id.
constexpr int IDC_ALIGNMENT = 101;
constexpr int IDC_END_CAPS = 104;
constexpr int IDC_JOINTS = 108;
constexpr int IDC_WIDTH = 110;
constexpr int IDC_RANGE = 111;

// A row of toggle buttons under its title; texts are string ids.
struct Group {
    UINT title;
    int firstId;
    std::vector<UINT> labels;
};

// The order must match m_choice, which the constructor fills and TransferDataFromWindow reads as
// alignment, end caps, joints.
const Group kGroups[] = {
    {10012, IDC_ALIGNMENT, {12604, 12605, 12606}},
    {12607, IDC_END_CAPS, {12608, 12609, 12610, 12611}},
    {12612, IDC_JOINTS, {12613, 12614}},
};

// Once mixed stays mixed: alignments 0, 1, 0 give 0, then -1, and -1 differs from the last 0 as
// well.
std::int16_t Merged(std::int16_t first, std::int16_t other)
{
    return first == other ? first : std::int16_t(-1);
}

} // namespace

ParallelAttr MergeParallelAttrs(const std::vector<CQVShape*>& walls)
{
    ParallelAttr merged(kAttrColor);
    if (walls.empty())
        return merged;
    merged = *walls.front()->GetParallelAttr();
    for (CQVShape* wall : walls) {
        const ParallelAttr& own = *wall->GetParallelAttr();
        merged.alignment = Merged(merged.alignment, own.alignment);
        merged.endCaps = Merged(merged.endCaps, own.endCaps);
        merged.joints = Merged(merged.joints, own.joints);
        if (merged.width != own.width)
            merged.width = kMixedParallelWidth;
    }
    return merged;
}

void ApplyParallelChoice(ParallelAttr& own, const ParallelAttr& chosen)
{
    // With walls aligned 0 and 2 and only joint 1 pressed, alignment arrives as -1 and each wall
    // keeps its own, while both get joint 1.
    if (chosen.alignment != -1)
        own.alignment = chosen.alignment;
    if (chosen.endCaps != -1)
        own.endCaps = chosen.endCaps;
    if (chosen.joints != -1)
        own.joints = chosen.joints;
    if (chosen.width != kMixedParallelWidth)
        own.width = chosen.width;
}

std::string ParallelRangeText(const CShapeDocument& document)
{
    const CDimUnit& unit = document.GetDimUnit();
    const ScaleRatio scale = document.GetActiveLayerScale();
    return "(" + unit.FormatValue(unit.FixedToValue(scale, 0), false) + " - " +
           unit.FormatValue(unit.FixedToValue(scale, kMaxParallelWidth), false) + ")";
}

CParallelLineDlg::CParallelLineDlg(ParallelAttr& attr, const CShapeDocument& document, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(12600)),
      m_attr(attr), m_choice{attr.alignment, attr.endCaps, attr.joints}, m_range(ParallelRangeText(document))
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    for (std::size_t g = 0; g < 3; ++g) {
        fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(kGroups[g].title)), 0, wxBOTTOM, 2);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (std::size_t v = 0; v < kGroups[g].labels.size(); ++v) {
            auto* button =
                new wxToggleButton(this, kGroups[g].firstId + int(v), LoadWxString(kGroups[g].labels[v]));
            // A mixed choice of -1 equals no index, so the whole row starts up.
            button->SetValue(m_choice[g] == int(v));
            button->Bind(wxEVT_TOGGLEBUTTON, [this, g, v](wxCommandEvent&) { Press(int(g), int(v)); });
            m_buttons[g].push_back(button);
            row->Add(button, 0, wxRIGHT, 4);
        }
        fields->Add(row, 0, wxBOTTOM, 8);
    }
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    widthRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12601)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  6);
    m_width = new CNumberEdit(this, IDC_WIDTH, wxDefaultPosition, wxSize(90, -1));
    m_width->SetDocument(&document);
    m_width->SetFixedValue(CNumberField::kLength, attr.width);
    m_width->SetLongRange(0, kMaxParallelWidth);
    // A width the walls differ on shows as nothing until one is typed.
    if (attr.width == kMixedParallelWidth)
        m_width->ChangeValue(wxString());
    widthRow->Add(m_width, 0, wxRIGHT, 6);
    widthRow->Add(new wxStaticText(this, IDC_RANGE, wxString::FromUTF8(m_range)), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(widthRow, 0);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
}

wxToggleButton* CParallelLineDlg::GetButton(int group, int value) const
{
    return m_buttons[std::size_t(group)][std::size_t(value)];
}

// The click has already toggled the button, so pressing the one that is down would leave it up;
// setting the whole row puts it back. A group with a choice therefore cannot return to mixed.
void CParallelLineDlg::Press(int group, int value)
{
    // The buttons of a group act as radio buttons that may also all be up (a mixed choice).
    m_choice[std::size_t(group)] = value;
    for (std::size_t v = 0; v < m_buttons[std::size_t(group)].size(); ++v)
        m_buttons[std::size_t(group)][v]->SetValue(int(v) == value);
}

// wxDialog calls this on OK and not on Cancel, so m_attr changes only when the user confirms.
bool CParallelLineDlg::TransferDataFromWindow()
{
    m_attr.alignment = std::int16_t(m_choice[0]);
    m_attr.endCaps = std::int16_t(m_choice[1]);
    m_attr.joints = std::int16_t(m_choice[2]);
    // m_attr.width still holds the opening value here. Left empty, a mixed width stays mixed and
    // ApplyParallelChoice skips it.
    if (m_width->GetValue().empty() && m_attr.width == kMixedParallelWidth)
        return true;
    m_width->Commit();
    m_attr.width = m_width->GetFixedValue();
    return true;
}

bool RunParallelLineDlg(ParallelAttr& attr, const CShapeDocument& document)
{
    if (wxTheApp == nullptr)
        return false;
    CParallelLineDlg dialog(attr, document, AppTopWindow());
    return dialog.ShowModal() == wxID_OK;
}

void EditParallelOptions(CZandrelView& view, const ParallelEditor& editor)
{
    CZandrelDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    std::vector<CQVShape*> walls;
    for (CQVShape* shape : view.GetSelection())
        if (!shape->locked && shape->IsParallel())
            walls.push_back(shape);
    if (walls.empty()) {
        // Nothing to undo, but the redo history no longer fits.
        view.SaveUndo(0);
        // The editor works directly on the drawing's current attributes, so SaveUndo has to come
        // first.
        editor(document->m_parallel, *document);
        return;
    }
    ParallelAttr chosen = MergeParallelAttrs(walls);
    if (!editor(chosen, *document))
        return;
    // Saved after the user confirms and before the first wall changes, so a cancelled edit records
    // nothing and one undo covers all the walls.
    view.SaveUndo(kUndoParallelAttributes);
    for (CQVShape* wall : walls) {
        // Invalidated before and after the change: a narrower wall must also clear the area its
        // old extents covered.
        view.InvalidateShape(wall, true);
        ParallelAttr own = *wall->GetParallelAttr();
        ApplyParallelChoice(own, chosen);
        wall->SetParallelAttr(own);
        // The extents follow the new width and must be current before the second invalidation.
        wall->UpdateExtents();
        view.InvalidateShape(wall, true);
    }
    document->SetModifiedFlag(true);
}

namespace {

std::function<bool()>& BreakUpWallQuestion()
{
    static std::function<bool()> question;
    return question;
}

} // namespace

void SetBreakUpWallQuestion(std::function<bool()> question)
{
    BreakUpWallQuestion() = std::move(question);
}

bool AskBreakUpWall()
{
    if (BreakUpWallQuestion())
        return BreakUpWallQuestion()();
    if (wxTheApp == nullptr)
        return false;
    wxMessageDialog dialog(AppTopWindow(), LoadWxString(12603), "Zandrel",
                           wxOK | wxCANCEL | wxICON_EXCLAMATION);
    // Only the labels change: ShowModal still returns wxID_OK for the first button.
    dialog.SetOKCancelLabels(LoadWxString(12602), LoadWxString(10017));
    return dialog.ShowModal() == wxID_OK;
}
