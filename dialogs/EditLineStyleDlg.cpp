#include "dialogs/EditLineStyleDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/PaintedWnd.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>
#include <functional>

namespace {

constexpr int IDC_INCH = 1101;
constexpr int IDC_CM = 1102;
constexpr int IDC_WHITE = 101;
constexpr int IDC_DRAW = 1106;
constexpr int IDC_BLACK = 102;
constexpr int kBarWidth = 480;
constexpr int kPx = CEditLineStyleModel::kPixelsPerPoint;

// A strip of the dialog drawn by a function of its state.
CPaintedWnd* NewPaintedStrip(wxWindow* parent, int id, const wxSize& size, CPaintedWnd::Painter paint)
{
    return new CPaintedWnd(parent, id, size, GetSysColor(COLOR_BTNFACE), std::move(paint));
}

void VerticalLine(CDC& dc, int x, int top, int bottom, COLORREF color)
{
    dc.FillSolidRect(RECT{x, top, x + 1, bottom}, color);
}

// The lengths of the working copy, 1 .. count, up to the first end mark.
template <typename F> void ForEachLength(const CEditLineStyleModel::Working& w, F f)
{
    for (int i = 1; i <= int(w[0]) && i < int(w.size()) && w[std::size_t(i)] != CEditLineStyleModel::kEnd; ++i)
        f(i, int(w[std::size_t(i)]));
}

} // namespace

CEditLineStyleWnd::CEditLineStyleWnd(CEditLineStyleDlg* dialog, CEditLineStyleModel& model, const wxSize& size)
    : CSurfaceWindow(dialog, CEditLineStyleDlg::kEditor, wxDefaultPosition, size), m_dialog(dialog), m_model(model)
{
    SetMinSize(size);
    Bind(wxEVT_LEFT_DOWN, &CEditLineStyleWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CEditLineStyleWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CEditLineStyleWnd::OnMotion, this);
    // Away from the bar the pointer draws nothing: the hint of the kind it would draw goes (a
    // drag keeps "Draw" until the button goes up). Another control beside the bar (Revert, the
    // sample) takes the pointer's moves from the dialog, which would not hide it.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (!m_model.IsDragging())
            m_dialog->ShowHints(false, false, false);
        event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_model.ButtonUp();
        m_dialog->PatternChanged();
        InvalidateRect(nullptr);
    });
}

void CEditLineStyleWnd::OnLeftDown(wxMouseEvent& event)
{
    m_model.MouseMove(event.GetX(), event.GetY(), GetClientSize().y);
    m_model.ButtonDown();
    m_dialog->ShowHints(true, false, false);
    if (!HasCapture())
        CaptureMouse();
    InvalidateRect(nullptr);
}

void CEditLineStyleWnd::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    if (!m_model.IsDragging())
        return;
    m_model.ButtonUp();
    m_dialog->ShowHints(false, m_model.IsGapMode(), !m_model.IsGapMode());
    m_dialog->PatternChanged();
    InvalidateRect(nullptr);
}

void CEditLineStyleWnd::OnMotion(wxMouseEvent& event)
{
    if (m_model.MouseMove(event.GetX(), event.GetY(), GetClientSize().y)) {
        if (m_model.IsDragging())
            m_dialog->PatternChanged();
        InvalidateRect(nullptr);
    }
    if (!m_model.IsDragging())
        m_dialog->ShowHints(false, m_model.IsGapMode(), !m_model.IsGapMode());
    UpdateWindow();
}

void CEditLineStyleWnd::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    const int h = size.y;
    dc->FillSolidRect(RECT{0, 0, size.x, h}, GetSysColor(COLOR_BTNFACE));
    // The bar: black, with the gaps white inside a one-pixel black edge.
    dc->FillSolidRect(RECT{0, h / 2 - 3, kPx * m_model.GetTotal() + 1, h / 2 + 3}, RGB(0, 0, 0));
    int x = 0;
    ForEachLength(m_model.GetWorking(), [&](int i, int length) {
        if (i % 2 == 0)
            dc->FillSolidRect(RECT{x, h / 2 - 2, x + kPx * length, h / 2 + 2}, RGB(255, 255, 255));
        x += kPx * length;
    });
    // The cursor: a line from the edge towards the bar, ending in a knob white for gaps and
    // black for dashes.
    const int cx = kPx * m_model.GetPosition();
    const bool gap = m_model.IsGapMode();
    const int top = gap ? 3 : h / 2 + 5;
    const int bottom = gap ? h / 2 - 5 : h - 3;
    const int middle = (top + bottom) / 2;
    const RECT knob = gap ? RECT{cx - 3, 3, cx + 4, middle + 3} : RECT{cx - 3, middle - 3, cx + 4, h - 3};
    dc->FillSolidRect(knob, RGB(0, 0, 0));
    if (gap)
        dc->FillSolidRect(RECT{knob.left + 1, knob.top + 1, knob.right - 1, knob.bottom - 1}, RGB(255, 255, 255));
    VerticalLine(*dc, cx, top, bottom, RGB(0, 0, 0));
}

CEditLineStyleDlg::CEditLineStyleDlg(const BYTE* row, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11400)), m_model(row)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    wxRadioButton* units[2] = {};
    fields->Add(RadioRow(this, {}, {{IDC_INCH, LoadWxString(11404)}, {IDC_CM, LoadWxString(11405)}}, units),
                0, wxBOTTOM, 6);
    units[0]->SetValue(true);
    for (int u = 0; u < 2; ++u)
        units[u]->Bind(wxEVT_RADIOBUTTON, [this, u](wxCommandEvent&) {
            m_units = u;
            m_ruler->InvalidateRect(nullptr);
        });

    // The ruler: marks every eighth of an inch or every millimetre, longer at whole units.
    m_ruler = NewPaintedStrip(this, kRuler, wxSize(kBarWidth, 21), [this](CDC& dc, const wxSize& size) {
        const double pointsPerMark = m_units == 0 ? 72.0 / 8 : 72.0 / 25.4;
        const int marksPerUnit = m_units == 0 ? 8 : 10;
        for (int k = 0;; ++k) {
            const int x = int(std::lround(k * pointsPerMark * kPx));
            if (x >= size.x)
                break;
            const int length = k % marksPerUnit == 0 ? size.y : k % (marksPerUnit / 2) == 0 ? size.y / 2 : size.y / 4;
            VerticalLine(dc, x, size.y - length, size.y, GetSysColor(COLOR_BTNTEXT));
        }
    });
    fields->Add(m_ruler, 0, wxBOTTOM, 1);
    m_ticks = NewPaintedStrip(this, kTicks, wxSize(kBarWidth, 8), [this](CDC& dc, const wxSize& size) {
        int sum = 0;
        ForEachLength(m_model.GetWorking(), [&](int, int length) {
            sum += length;
            VerticalLine(dc, kPx * sum, 0, size.y, GetSysColor(COLOR_BTNTEXT));
        });
    });
    fields->Add(m_ticks, 0, wxBOTTOM, 2);

    auto* editorRow = new wxBoxSizer(wxHORIZONTAL);
    m_editor = new CEditLineStyleWnd(this, m_model, wxSize(kBarWidth, 48));
    editorRow->Add(m_editor, 0);
    auto* hints = new wxBoxSizer(wxVERTICAL);
    m_white = new wxStaticText(this, IDC_WHITE, LoadWxString(11401));
    m_draw = new wxStaticText(this, IDC_DRAW, LoadWxString(11402));
    m_black = new wxStaticText(this, IDC_BLACK, LoadWxString(11403));
    // Each hint keeps its place while hidden, so that one shown later stands beside the bar
    // without the dialog being laid out again.
    for (wxStaticText* hint : {m_white, m_draw, m_black}) {
        hints->Add(hint, 1, wxLEFT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 6);
        hint->Hide();
    }
    editorRow->Add(hints, 0, wxEXPAND);
    fields->Add(editorRow, 0, wxBOTTOM, 8);

    // The sample at true size, one pixel to the point, the pattern repeated to the edge.
    m_sample = NewPaintedStrip(this, kSample, wxSize(kBarWidth, 12), [this](CDC& dc, const wxSize& size) {
        const COLORREF color = GetSysColor(COLOR_BTNTEXT);
        const int y = size.y / 2;
        const CEditLineStyleModel::Working& w = m_model.GetWorking();
        if (w[0] == 0 || w[1] == CEditLineStyleModel::kEnd) {
            dc.FillSolidRect(RECT{0, y, size.x, y + 1}, color);
            return;
        }
        int x = 0;
        bool any = false;
        for (int i = 1; x < size.x;) {
            const int length = w[std::size_t(i)];
            if (i % 2 == 1)
                dc.FillSolidRect(RECT{x, y, std::min(x + length, size.x), y + 1}, color);
            x += length;
            any = any || length > 0;
            ++i;
            if (i > int(w[0]) || i > CEditLineStyleModel::kMaxLengths || w[std::size_t(i)] == CEditLineStyleModel::kEnd) {
                if (!any)
                    break; // lengths of nothing would never reach the edge
                i = 1;
            }
        }
    });
    fields->Add(m_sample, 0, wxBOTTOM, 8);

    m_revert = new wxButton(this, kRevert, LoadWxString(10002));
    m_revert->Disable();
    // The editor goes back to how it opened: the pattern, its cursor at the start and no hint.
    m_revert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_model.Revert();
        ShowHints(false, false, false);
        m_editor->InvalidateRect(nullptr);
        PatternChanged();
    });
    fields->Add(m_revert, 0);

    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        ShowHints(m_draw->IsShown(), false, false);
        event.Skip();
    });
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
}

void CEditLineStyleDlg::PatternChanged()
{
    m_ticks->InvalidateRect(nullptr);
    m_sample->InvalidateRect(nullptr);
    m_revert->Enable(m_model.CanRevert());
}

void CEditLineStyleDlg::ShowHints(bool draw, bool white, bool black)
{
    m_draw->Show(draw);
    m_white->Show(white && !draw);
    m_black->Show(black && !draw);
}
