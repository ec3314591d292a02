/*
 * Runs the gradient editor: a preview, a bar of colour stops and fields for type and rotation, all
 * working on the one gradient that the model's Displayed() returns. Mouse and field handlers
 * change that gradient in place and then call Redraw, which repaints both windows and tells the
 * model. The changes are settled at the end, by Commit for OK and "Apply to selected" or by Cancel
 * for the other ways out. The bar takes its horizontal extent from the preview, so the preview has
 * to be created first.
 */
#include "dialogs/GradientDlg.h"

#include "dialogs/ChooseColorDlg.h"
#include "document/DocUserInteraction.h"
#include "platform/SteadyClock.h"
#include "platform/drawing/DC.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/IntegerText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>

namespace {

constexpr UINT kIdsNewGradient = 8000;
constexpr UINT kIdsLinear = 64502;
constexpr UINT kIdsRadial = 64501;
// Margin on either side of the preview. The bar is wider by two of these, 264 against 240, so its
// strip runs from 12 to 252 and leaves room beside both ends.
constexpr int kMarker = 12;
constexpr int kPreviewSide = 240;

// Each channel is mirrored, so RGB(255, 200, 0) gives RGB(0, 55, 255).
COLORREF Inverted(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

} // namespace

CGradientEditWnd::CGradientEditWnd(CGradientDlg* dialog, const wxSize& size)
    : CSurfaceWindow(dialog, CGradientDlg::kStopBar, wxDefaultPosition, size), m_dialog(dialog),
      m_bar(dialog->GetModel().Displayed())
{
    SetMinSize(size);
    // A second press soon after the first comes as a double click: a press all the same.
    const auto press = [this](wxMouseEvent& event) {
        // The press is tested against the strip's ends, so these must match the present layout
        // first.
        UpdateGeometry();
        // The colour of the strip as painted, for a stop added there.
        const wxSize client = GetClientSize();
        // The bar is painted into an image in memory, so that a colour can be read back by its x
        // position at half the window's height.
        CDC image;
        image.CreateImage(client.x, client.y);
        Paint(image);
        const auto colourAt = [&image, &client](int x) { return image.GetPixel(x, client.y / 2); };
        if (m_bar.ButtonDown(event.GetX(), event.GetY(), m_holdClock.Press(event), colourAt))
            m_dialog->Redraw();
        // With the capture, a drag goes on outside the window. The second press of a double click
        // can come here too, hence the check for a capture already held.
        if (m_bar.GetPressed() >= 0 && !HasCapture())
            CaptureMouse();
    };
    Bind(wxEVT_LEFT_DOWN, press);
    Bind(wxEVT_LEFT_DCLICK, press);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (m_bar.GetPressed() < 0)
            return;
        const bool changed = m_bar.Move(event.GetX(), event.GetY());
        // Move can itself end the press, so the stop is looked at again; the capture must not
        // outlive it.
        if (m_bar.GetPressed() < 0 && HasCapture())
            ReleaseMouse();
        if (changed)
            m_dialog->Redraw();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // The capture goes first, because the colour picker opened below needs the mouse for
        // itself.
        if (HasCapture())
            ReleaseMouse();
        const int stop = m_bar.ButtonUp(event.GetX(), m_holdClock.Release(event));
        if (stop >= 0) {
            // A quick click: the stop's colour, asked in the picker over the main window.
            CGradientPack& g = m_dialog->GetModel().Displayed();
            // The mask keeps the three colour channels of the stored value. Leaving the picker
            // without a choice keeps the stop's colour.
            if (const std::optional<COLORREF> chosen =
                    CChooseColorDlg::Ask(COLORREF(g.colours.at(std::size_t(stop)) & 0xFFFFFF), AppTopWindow()))
                g.colours.at(std::size_t(stop)) = *chosen;
        }
        m_dialog->Redraw();
    });
    // The toolkit demands a handler for a lost capture from a window that captures the mouse. The
    // press is ended here with its result ignored, so no picker opens.
    Bind(wxEVT_MOUSE_CAPTURE_LOST,
         [this](wxMouseCaptureLostEvent&) { m_bar.ButtonUp(0, SteadyMilliseconds()); });
}

// The preview's left edge is carried over through screen coordinates, since the two windows are
// siblings with origins of their own. The gradient is handed over anew each time too, so the bar
// works on what is displayed now.
void CGradientEditWnd::UpdateGeometry()
{
    m_bar.SetGradient(m_dialog->GetModel().Displayed());
    const wxWindow* preview = m_dialog->GetPreviewWnd();
    const int x0 = ScreenToClient(preview->GetScreenPosition()).x;
    m_bar.SetGeometry(x0, x0 + preview->GetSize().x, GetClientSize().y);
}

// Draws with the geometry last set, so UpdateGeometry has to run before it. Both the screen and
// the image used for picking colours come from here.
void CGradientEditWnd::Paint(CDC& dc)
{
    const wxSize size = GetClientSize();
    const CGradientPack& g = m_dialog->GetModel().Displayed();
    dc.FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
    const RECT strip{m_bar.GetX0(), 0, m_bar.GetX1(), size.y - m_bar.GetMarkerSize() / 2};
    g.FillLinearPreview(dc, strip, -90, 255);
    for (int i = 0; i < g.GetStopCount(); ++i) {
        const RECT r = m_bar.MarkerOf(i);
        const COLORREF c = COLORREF(g.colours[std::size_t(i)] & 0xFFFFFF);
        // The full marker is filled with the inverted colour and then all but a one-pixel rim with
        // the stop's own, which sets it off from the strip. Where markers overlap, the later stop
        // lies on top.
        dc.FillSolidRect(r, Inverted(c));
        dc.FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, c);
    }
}

void CGradientEditWnd::OnDraw(CDC* dc)
{
    UpdateGeometry();
    Paint(*dc);
}

CGradientPreviewWnd::CGradientPreviewWnd(CGradientDlg* dialog, const wxSize& size)
    : CSurfaceWindow(dialog, CGradientDlg::kPreviewWnd, wxDefaultPosition, size), m_dialog(dialog)
{
    SetMinSize(size);
    // Only a radial gradient has a centre to place. Holding the capture is what marks a drag for
    // the two handlers below, so a linear gradient ignores them as well.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (!m_dialog->GetModel().Displayed().radial)
            return;
        CaptureMouse();
        PlaceCentre(event.GetPosition());
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (HasCapture())
            PlaceCentre(event.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (!HasCapture())
            return;
        ReleaseMouse();
        PlaceCentre(event.GetPosition());
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

// The centre is kept as a fraction of the window measured from its middle: on a width of 240, x =
// 180 gives (180 - 120) / 240 = 0.25, and the left edge gives -0.5. A drag beyond the window gives
// values past one half.
void CGradientPreviewWnd::PlaceCentre(const wxPoint& at)
{
    const wxSize size = GetClientSize();
    CGradientPack& g = m_dialog->GetModel().Displayed();
    g.centreX = (at.x - size.x / 2.0) / size.x;
    g.centreY = (at.y - size.y / 2.0) / size.y;
    m_dialog->Redraw();
}

void CGradientPreviewWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    m_dialog->GetModel().Displayed().Fill(*dc, RECT{0, 0, size.x, size.y}, 255);
}

CGradientDlg::CGradientDlg(CZandrelDoc* document, CGradientPack& target, bool isNew, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11700)), m_model(document, target), m_document(document)
{
    if (isNew)
        SetTitle(wxString::FromUTF8(LoadString(kIdsNewGradient)));
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10023)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 6);
    m_type = new wxChoice(this, kType);
    // The order matters: entry 0 is linear and entry 1 radial, as the selection is read and set by
    // these numbers.
    m_type->Append(wxString::FromUTF8(LoadString(kIdsLinear)));
    m_type->Append(wxString::FromUTF8(LoadString(kIdsRadial)));
    m_type->SetSelection(m_model.Displayed().radial ? 1 : 0);
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_model.Displayed().radial = m_type->GetSelection() == 1;
        UpdateTypeControls();
    });
    typeRow->Add(m_type, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(typeRow, 0, wxBOTTOM, 8);

    m_previewWnd = new CGradientPreviewWnd(this, wxSize(kPreviewSide, kPreviewSide));
    fields->Add(m_previewWnd, 0, wxLEFT | wxRIGHT, kMarker);
    m_stopBar = new CGradientEditWnd(this, wxSize(kPreviewSide + 2 * kMarker, 36));
    fields->Add(m_stopBar, 0, wxBOTTOM, 8);

    auto* rotationRow = new wxBoxSizer(wxHORIZONTAL);
    m_rotationLabel = new wxStaticText(this, kRotationLabel, LoadWxString(11701));
    m_rotation = new wxTextCtrl(this, kRotation, wxString::FromUTF8(FormatFixedPoint(m_model.Displayed().angle, 2)));
    // While typing, the number is taken as it stands, with no message or range check; those wait
    // for ReadRotation.
    m_rotation->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_model.Displayed().angle = ReadLeadingDouble(std::string(m_rotation->GetValue().utf8_string()));
        Redraw();
    });
    rotationRow->Add(m_rotationLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    rotationRow->Add(m_rotation, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(rotationRow, 0, wxBOTTOM, 4);
    m_centreHint = new wxStaticText(this, kCentreHint, LoadWxString(11702));
    fields->Add(m_centreHint, 0, wxBOTTOM, 8);

    if (isNew) {
        auto* apply = new wxButton(this, kApply, LoadWxString(11703));
        // Commits just as OK does; only the return code tells the caller to give the gradient to
        // the selection as well.
        apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (!ReadRotation())
                return;
            m_model.Commit();
            EndModal(kApplyToSelected);
        });
        fields->Add(apply, 0);
    } else {
        auto* preview = new wxCheckBox(this, kPreview, LoadWxString(11704));
        preview->Bind(wxEVT_CHECKBOX, [this, preview](wxCommandEvent&) {
            m_model.SetPreview(preview->GetValue());
            Redraw();
        });
        fields->Add(preview, 0);
    }

    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!ReadRotation())
            return;
        m_model.Commit();
        EndModal(wxID_OK);
    }, wxID_OK);
    // Escape comes this way too, as the toolkit turns it into a press of Cancel.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.Cancel();
        EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_model.Cancel();
        EndModal(wxID_CANCEL);
    });
    UpdateTypeControls();
}

// A refused value leaves the focus in the field and the model's angle untouched. Reading *value
// relies on CheckNumber returning a message when there is no number.
bool CGradientDlg::ReadRotation()
{
    const std::optional<double> value = ReadWholeNumber(std::string(m_rotation->GetValue().utf8_string()));
    if (const std::optional<DialogMessage> message = CheckNumber(value, -10000, 10000)) {
        AppUserInteraction().ShowMessage(message->id, message->text);
        m_rotation->SetFocus();
        return false;
    }
    m_model.Displayed().angle = *value;
    return true;
}

void CGradientDlg::UpdateTypeControls()
{
    const bool radial = m_model.Displayed().radial;
    m_rotation->Show(!radial);
    m_rotationLabel->Show(!radial);
    m_centreHint->Show(radial);
    // Hidden controls give up their place only when the sizers run again.
    Layout();
    Redraw();
}

void CGradientDlg::Redraw()
{
    m_stopBar->InvalidateRect(nullptr);
    m_previewWnd->InvalidateRect(nullptr);
    m_stopBar->UpdateWindow();
    m_previewWnd->UpdateWindow();
    // The model hears of the change last, when both windows already show it.
    m_model.Changed();
}
