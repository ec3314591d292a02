#include "dialogs/ProgressWindowDlg.h"

#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int IDC_PROGRESS_BAR = 1003;
constexpr int IDC_PERCENT = 1004;
// The bar moves in thousandths of its range, whatever the range's size.
constexpr int kBarUnits = 1000;
// The window is brought up to date, and the queue looked at, at most this often: often enough
// for the bar to move smoothly and Cancel to answer at once, rarely enough that drawing costs
// the operation nothing it can feel.
constexpr auto kPumpInterval = std::chrono::milliseconds(50);
// What the look at the queue handles: drawing, the keyboard and mouse (Cancel, Escape) and
// timers. Idle time is left for later: it would update every window of the program, all of
// them disabled while the dialog shows.
constexpr long kPumpedEvents = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT | wxEVT_CATEGORY_TIMER;

} // namespace

CProgressWindowDlg::CProgressWindowDlg(UINT captionId, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(LoadString(captionId)), wxDefaultPosition, wxDefaultSize,
               wxCAPTION)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_bar = new wxGauge(this, IDC_PROGRESS_BAR, kBarUnits, wxDefaultPosition, wxSize(240, -1));
    m_percent = new wxStaticText(this, IDC_PERCENT, " 0 %", wxDefaultPosition, wxSize(48, -1), wxALIGN_RIGHT);
    row->Add(m_bar, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_percent, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 12);
    auto* cancel = new wxButton(this, wxID_CANCEL, LoadWxString(10017));
    column->Add(cancel, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(column);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_cancelled = true; }, wxID_CANCEL);
    // Escape presses Cancel; Enter, which would press the focused button, does nothing.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            m_cancelled = true;
            break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            break;
        default:
            event.Skip();
        }
    });
    // The window manager's close asks to stop, as Cancel does; the operation closes the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        m_cancelled = true;
        if (event.CanVeto())
            event.Veto();
    });

    CentreOnParent();
    Show();
    m_disabler = std::make_unique<wxWindowDisabler>(this);
    Update();
}

CProgressWindowDlg::~CProgressWindowDlg() = default;

void CProgressWindowDlg::EndProgress()
{
    m_disabler.reset();
    Hide();
    Destroy();
}

void CProgressWindowDlg::SetRange(int lower, int upper)
{
    m_model.SetRange(lower, upper);
    ShowPosition();
}

void CProgressWindowDlg::SetStep(int step)
{
    m_model.SetStep(step);
}

void CProgressWindowDlg::SetPos(int position)
{
    PumpMessages();
    ShowPercent(m_model.SetPos(position));
    ShowPosition();
}

void CProgressWindowDlg::StepIt()
{
    PumpMessages();
    ShowPercent(m_model.StepIt());
    ShowPosition();
}

bool CProgressWindowDlg::CheckCancelButton()
{
    PumpMessages();
    const bool cancelled = m_cancelled;
    m_cancelled = false;
    return cancelled;
}

wxString CProgressWindowDlg::GetPercentText() const
{
    return m_percent->GetLabel();
}

void CProgressWindowDlg::PumpMessages()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPump < kPumpInterval)
        return;
    m_lastPump = now;
    if (wxTheApp == nullptr)
        return;
    // Before the program's main loop runs (or after it ended) a loop of our own looks.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> ownLoop;
    if (loop == nullptr) {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = ownLoop.get();
    }
    if (loop != nullptr && loop->Pending())
        loop->YieldFor(kPumpedEvents);
}

void CProgressWindowDlg::ShowPercent(int percent)
{
    // The label changes only when the number does, so it does not flicker.
    if (percent == m_shownPercent && m_shownBar >= 0)
        return;
    m_shownPercent = percent;
    m_percent->SetLabel(wxString::FromUTF8(CProgressBarModel::PercentText(percent)));
}

void CProgressWindowDlg::ShowPosition()
{
    const int lower = m_model.GetLower();
    const int upper = m_model.GetUpper();
    const int units = upper <= lower ? 0
                                     : static_cast<int>(std::clamp<long long>(
                                           (static_cast<long long>(m_model.GetPos()) - lower) * kBarUnits /
                                               (static_cast<long long>(upper) - lower),
                                           0, kBarUnits));
    if (units == m_shownBar)
        return;
    m_shownBar = units;
    m_bar->SetValue(units);
}

namespace {

// The dialog as the operation owns it: destroying it enables the other windows again at once
// and lets the toolkit take the window down.
class CProgressWindowHolder : public CProgressWindow {
public:
    explicit CProgressWindowHolder(CProgressWindowDlg* dialog) : m_dialog(dialog) {}
    ~CProgressWindowHolder() override { m_dialog->EndProgress(); }
    void SetRange(int lower, int upper) override { m_dialog->SetRange(lower, upper); }
    void SetStep(int step) override { m_dialog->SetStep(step); }
    void SetPos(int position) override { m_dialog->SetPos(position); }
    void StepIt() override { m_dialog->StepIt(); }
    bool CheckCancelButton() override { return m_dialog->CheckCancelButton(); }

private:
    CProgressWindowDlg* m_dialog;
};

} // namespace

void InstallProgressDialog()
{
    SetProgressWindowFactory([](UINT captionId) -> std::unique_ptr<CProgressWindow> {
        if (wxTheApp == nullptr)
            return nullptr;
        return std::make_unique<CProgressWindowHolder>(new CProgressWindowDlg(captionId, AppTopWindow()));
    });
}
