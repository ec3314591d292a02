/*
 * Lets the user pick a colour by mouse or by number, with one CColorPickerModel behind all the
 * controls. A press or drag on the spectrum or the luminance bar, or typing in a field, changes
 * the model first; ShowModel then copies the model into the fields and repaints the pictures and
 * the new sample. The painters read the model at paint time, so a Refresh is enough to bring them
 * up to date. Ask wraps the whole run and returns a colour only after OK.
 */
#include "dialogs/ChooseColorDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/NumberEdit.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <utility>

namespace {

constexpr int kSpectrumWidth = 180;
constexpr int kSpectrumHeight = 150;

wxColour ToWxColour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A window that paints itself through a function.
class CPaintedWindow : public wxWindow {
public:
    // The paint function gets the client size, without the border. wxBG_STYLE_PAINT keeps the
    // background from being erased before each paint, which could flicker while a drag repaints
    // often.
    CPaintedWindow(wxWindow* parent, int id, const wxSize& size,
                   std::function<void(wxDC&, const wxSize&)> paint)
        : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE), m_paint(std::move(paint))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            m_paint(dc, GetClientSize());
        });
    }

private:
    std::function<void(wxDC&, const wxSize&)> m_paint;
};

} // namespace

CChooseColorDlg::CChooseColorDlg(COLORREF start, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(10950)), m_model(start)
{
    // The spectrum at middle luminance: hue across, saturation up.
    wxImage spectrum(kSpectrumWidth, kSpectrumHeight);
    for (int y = 0; y < kSpectrumHeight; ++y)
        for (int x = 0; x < kSpectrumWidth; ++x) {
            // Each pixel's colour comes from the same SetSpectrumPoint call a click makes, so the
            // picture and the picking agree. The bitmap is made once, since the chosen luminance
            // doesn't affect it.
            CColorPickerModel point(0);
            point.SetLum(CColorPickerModel::kHlsMax / 2);
            point.SetSpectrumPoint(x, y, kSpectrumWidth, kSpectrumHeight);
            const COLORREF c = point.GetColor();
            spectrum.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    const wxBitmap spectrumBitmap(spectrum);
    m_spectrum = new CPaintedWindow(
        this, kSpectrum, wxSize(kSpectrumWidth + 2, kSpectrumHeight + 2),
        [this, spectrumBitmap](wxDC& dc, const wxSize&) {
            dc.DrawBitmap(spectrumBitmap, 0, 0);
            // From the model back to a pixel: saturation 0 gives y = 149, the bottom row, and
            // kHlsMax gives y = 0; hue runs from x = 0 up to x = 179 at kHlsMax - 1.
            const int x = m_model.GetHue() * (kSpectrumWidth - 1) / (CColorPickerModel::kHlsMax - 1);
            const int y =
                kSpectrumHeight - 1 - m_model.GetSat() * (kSpectrumHeight - 1) / CColorPickerModel::kHlsMax;
            dc.SetPen(*wxBLACK_PEN);
            // Four strokes leave the middle of the cross open, so the picked colour stays visible.
            dc.DrawLine(x - 6, y, x - 2, y);
            dc.DrawLine(x + 2, y, x + 6, y);
            dc.DrawLine(x, y - 6, x, y - 2);
            dc.DrawLine(x, y + 2, x, y + 6);
        });
    m_lumBar = new CPaintedWindow(
        this, kLumBar, wxSize(16, kSpectrumHeight + 2), [this](wxDC& dc, const wxSize& size) {
            for (int y = 0; y < size.y; ++y) {
                // The top row stands for kHlsMax and the bottom row for 0. A height of 1 would
                // divide by zero, hence the test.
                const int lum = size.y > 1 ? (size.y - 1 - y) * CColorPickerModel::kHlsMax / (size.y - 1) : 0;
                dc.SetPen(
                    wxPen(ToWxColour(CColorPickerModel::FromHls(m_model.GetHue(), lum, m_model.GetSat()))));
                dc.DrawLine(0, y, size.x, y);
            }
        });
    const auto sample = [this](int id, bool original) {
        return new CPaintedWindow(this, id, wxSize(60, 30), [this, original](wxDC& dc, const wxSize& size) {
            const wxColour colour = ToWxColour(original ? m_model.GetOriginal() : m_model.GetColor());
            dc.SetPen(wxPen(colour));
            dc.SetBrush(wxBrush(colour));
            dc.DrawRectangle(wxPoint(0, 0), size);
        });
    };
    m_newSample = sample(kNewSample, false);
    m_originalSample = sample(kOriginalSample, true);

    const auto trackMouse = [this](wxWindow* window, bool spectrumWindow) {
        const auto apply = [this, window, spectrumWindow](wxMouseEvent& e) {
            // Motion events arrive with the button up as well; only a press or a drag may change
            // the colour.
            if (!e.LeftDown() && !e.LeftIsDown())
                return;
            const wxSize size = window->GetClientSize();
            // The spectrum is measured by its bitmap, the bar by its client height, just as each
            // is painted.
            if (spectrumWindow)
                m_model.SetSpectrumPoint(e.GetX(), e.GetY(), kSpectrumWidth, kSpectrumHeight);
            else
                m_model.SetLumPoint(e.GetY(), size.y);
            ShowModel();
        };
        // The mouse is held while the button is down, so a drag past the edge keeps tracking
        // (the model clamps the point).
        window->Bind(wxEVT_LEFT_DOWN, [window, apply](wxMouseEvent& e) {
            if (!window->HasCapture())
                window->CaptureMouse();
            apply(e);
        });
        window->Bind(wxEVT_MOTION, apply);
        window->Bind(wxEVT_LEFT_UP, [window](wxMouseEvent&) {
            if (window->HasCapture())
                window->ReleaseMouse();
        });
        // wxWidgets raises an assertion when a window that captures the mouse doesn't handle this
        // event. The capture is already gone, so there is nothing to release.
        window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    };
    trackMouse(m_spectrum, true);
    trackMouse(m_lumBar, false);

    auto* pictures = new wxBoxSizer(wxHORIZONTAL);
    pictures->Add(m_spectrum, 0, wxRIGHT, 8);
    pictures->Add(m_lumBar);

    auto* samples = new wxFlexGridSizer(2, 4, 6);
    samples->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10951)), 0, wxALIGN_CENTER_VERTICAL);
    samples->Add(m_newSample);
    samples->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10952)), 0, wxALIGN_CENTER_VERTICAL);
    samples->Add(m_originalSample);

    auto* fieldGrid = new wxFlexGridSizer(4, 4, 8);
    // The grid has four columns, a label and a field twice per row, so this order puts Hue beside
    // Red, Sat beside Green and Lum beside Blue.
    const std::array<std::pair<Field, wxString>, 6> fields{{{kHue, LoadWxString(10953)},
                                                            {kRed, LoadWxString(10954)},
                                                            {kSat, LoadWxString(10955)},
                                                            {kGreen, LoadWxString(10956)},
                                                            {kLum, LoadWxString(10957)},
                                                            {kBlue, LoadWxString(10958)}}};
    for (const auto& [field, label] : fields) {
        auto* edit = new CNumberEdit(this, field, wxDefaultPosition, wxSize(60, -1));
        // Relies on the order of the ids: 703 to 705 are Hue, Sat and Lum, and the higher ones go
        // up to 255. Hue stops one short of kHlsMax.
        const int maximum = field == kHue   ? CColorPickerModel::kHlsMax - 1
                            : field <= kLum ? CColorPickerModel::kHlsMax
                                            : 255;
        edit->SetRange(0, maximum);
        m_fields[std::size_t(field - kHue)] = edit;
        edit->Bind(wxEVT_TEXT, [this, f = field](wxCommandEvent&) { OnFieldText(f); });
        fieldGrid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fieldGrid->Add(edit);
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pictures, 0, wxBOTTOM, 8);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(samples, 0, wxRIGHT, 12);
    lower->Add(fieldGrid);
    column->Add(lower);
    SetSizerAndFit(WithOkCancelColumn(this, column, "OK"));
    ShowModel();
}

CNumberEdit* CChooseColorDlg::GetField(Field field) const
{
    return m_fields[std::size_t(field - kHue)];
}

void CChooseColorDlg::OnFieldText(Field field)
{
    // Text events raised while ShowModel fills the fields stop here; otherwise a value just shown
    // would be fed back into the model as if it had been typed.
    if (m_showing)
        return;
    const int value = int(GetField(field)->GetLong());
    switch (field) {
    case kHue:
        m_model.SetHue(value);
        break;
    case kSat:
        m_model.SetSat(value);
        break;
    case kLum:
        m_model.SetLum(value);
        break;
    case kRed:
        m_model.SetRed(value);
        break;
    case kGreen:
        m_model.SetGreen(value);
        break;
    case kBlue:
        m_model.SetBlue(value);
        break;
    }
    ShowModel(field);
}

// The field being typed in is left alone, so its text and caret aren't disturbed. The default 0
// matches no field id, so all six are filled.
void CChooseColorDlg::ShowModel(int typing)
{
    m_showing = true;
    // Same order as the Field ids, since entry i belongs to the field kHue + i: entry 3 goes to
    // 706, Red.
    const int values[] = {m_model.GetHue(), m_model.GetSat(),   m_model.GetLum(),
                          m_model.GetRed(), m_model.GetGreen(), m_model.GetBlue()};
    for (int i = 0; i < 6; ++i)
        if (kHue + i != typing)
            m_fields[std::size_t(i)]->SetLong(values[i]);
    m_showing = false;
    m_spectrum->Refresh();
    m_lumBar->Refresh();
    m_newSample->Refresh();
}

std::optional<COLORREF> CChooseColorDlg::Ask(COLORREF start, wxWindow* parent)
{
    CChooseColorDlg dialog(start, parent);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetColor();
}
