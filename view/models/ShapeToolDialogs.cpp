/*
 * Asks for the options of the polygon and star tools and writes them to the view's settings.
 * EditShapeToolOptions picks the dialog by tool id; on OK the dialog passes its edit texts to
 * ShapeToolOptionTexts, which either stores the numbers or answers a message. A refused entry
 * keeps the dialog open with the faulty field selected, and the settings change only after the
 * dialog has closed with OK.
 */
#include "view/models/ShapeToolDialogs.h"

#include "document/DocUserInteraction.h"
#include "platform/text/NumberText.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/ZandrelView.h"
#include "view/controls/NumberEdit.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <climits>

namespace {

constexpr int IDC_FIRST = 101;
constexpr int IDC_SECOND = 102;

// Adds one row of label, edit and, when `after` is not null, a trailing text. The windows belong
// to the dialog, so the returned pointer is valid as long as the dialog is and must not be
// deleted.
CNumberEdit* AddField(wxWindow* dialog, wxSizer* fields, int id, const wxString& label, int value,
                      const char* after)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* edit = new CNumberEdit(dialog, id, wxDefaultPosition, wxSize(60, -1));
    edit->ChangeValue(wxString::FromUTF8(FormatInteger(value)));
    row->Add(edit, 0);
    if (after != nullptr)
        row->Add(new wxStaticText(dialog, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    fields->Add(row, 0, wxBOTTOM, 6);
    return edit;
}

std::string TextOf(const CNumberEdit* edit)
{
    return edit->GetValue().utf8_string();
}

// Shows the message and puts the focus on the field it is about.
bool Refuse(const DialogMessage& message, CNumberEdit* edit)
{
    AppUserInteraction().ShowMessage(message.id, message.text);
    edit->SetFocus();
    edit->SelectAll();
    // The callers return this false from TransferDataFromWindow, which stops wxWidgets from
    // closing the dialog.
    return false;
}

} // namespace

// Takes 3 to 16 sides: 16 is stored, 17 gives a message and leaves *value alone. Reading *read
// relies on CheckInteger answering a message when the text held no number.
std::optional<DialogMessage> ShapeToolOptionTexts::AcceptSides(int* value) const
{
    const std::optional<long> read = ReadWholeInt(sides);
    if (std::optional<DialogMessage> message = CheckInteger(read, 3, 16))
        return message;
    *value = int(*read);
    return std::nullopt;
}

// Both texts are checked before either result is written, so a bad thickness does not leave a new
// point count behind. thicknessFailed is only ever set to true, so the caller must start it at
// false; it may be null.
std::optional<DialogMessage> ShapeToolOptionTexts::AcceptStar(int* pointsOut, int* thicknessOut,
                                                              bool* thicknessFailed) const
{
    const std::optional<long> readPoints = ReadWholeInt(points);
    if (std::optional<DialogMessage> message = CheckInteger(readPoints, 3, 64))
        return message;
    // The thickness has no range of its own, only that of an integer.
    const std::optional<long> readThickness = ReadWholeInt(thickness);
    // The limits also make the cast to int below lossless where long is wider than int.
    if (std::optional<DialogMessage> message = CheckInteger(readThickness, INT_MIN, INT_MAX)) {
        if (thicknessFailed != nullptr)
            *thicknessFailed = true;
        return message;
    }
    *pointsOut = int(*readPoints);
    *thicknessOut = int(*readThickness);
    return std::nullopt;
}

CRegularPolyDlg::CRegularPolyDlg(wxWindow* parent, int sides)
    : wxDialog(parent, wxID_ANY, LoadWxString(12750)), m_sides(sides)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    m_edit = AddField(this, fields, IDC_FIRST, LoadWxString(12754), sides, nullptr);
    fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12751)), 0);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
    m_edit->SetFocus();
    m_edit->SelectAll();
}

// wxWidgets calls this when OK is pressed, before the dialog closes. m_sides keeps its earlier
// value when the text is refused.
bool CRegularPolyDlg::TransferDataFromWindow()
{
    ShapeToolOptionTexts texts;
    texts.sides = TextOf(m_edit);
    if (const std::optional<DialogMessage> message = texts.AcceptSides(&m_sides))
        return Refuse(*message, m_edit);
    return true;
}

CStarDialog::CStarDialog(wxWindow* parent, int points, int thickness)
    : wxDialog(parent, wxID_ANY, LoadWxString(12752)), m_points(points), m_thickness(thickness)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    m_pointsEdit = AddField(this, fields, IDC_FIRST, LoadWxString(12755), points, nullptr);
    fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12753)), 0, wxBOTTOM, 10);
    m_thicknessEdit = AddField(this, fields, IDC_SECOND, LoadWxString(12756), thickness, "%");
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
    m_pointsEdit->SetFocus();
    m_pointsEdit->SelectAll();
}

bool CStarDialog::TransferDataFromWindow()
{
    ShapeToolOptionTexts texts;
    texts.points = TextOf(m_pointsEdit);
    texts.thickness = TextOf(m_thicknessEdit);
    bool thicknessFailed = false;
    // The points are checked first, so when both fields are wrong the message and the focus go to
    // the points.
    if (const std::optional<DialogMessage> message =
            texts.AcceptStar(&m_points, &m_thickness, &thicknessFailed))
        return Refuse(*message, thicknessFailed ? m_thicknessEdit : m_pointsEdit);
    return true;
}

void EditShapeToolOptions(CZandrelView& view, int tool)
{
    // Without a running application there is no window to show.
    if (wxTheApp == nullptr)
        return;
    // A reference, so the assignments below change the view's own settings. They are made only on
    // wxID_OK, which leaves them untouched after Cancel.
    CZandrelView::ShapeToolSettings& settings = view.GetShapeToolSettings();
    // The four ids 41019 to 41022 share one side count, and 41047 and 41048 share the star's two
    // values. Other tools have no options here and show nothing.
    if (tool >= 41019 && tool <= 41022) {
        CRegularPolyDlg dialog(AppTopWindow(), settings.polygonSides);
        if (dialog.ShowModal() == wxID_OK)
            settings.polygonSides = dialog.GetSides();
    } else if (tool == 41047 || tool == 41048) {
        CStarDialog dialog(AppTopWindow(), settings.starPoints, settings.starThickness);
        if (dialog.ShowModal() == wxID_OK) {
            settings.starPoints = dialog.GetPoints();
            settings.starThickness = dialog.GetThickness();
        }
    }
}
