/*
 * Runs a slide show in two stages: a modal dialog passes the user's choice to SlideShowPlay, and
 * once that accepts it, a borderless frame shows the document over the screen. The view turns
 * timer ticks, mouse clicks and the keys its frame forwards into calls on its model, and Act
 * carries out the action the model returns. The frame keeps the program's other windows disabled
 * until CloseShow releases them.
 */
#include "dialogs/SlideShowDlg.h"

#include "document/DocUserInteraction.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/IntegerText.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

CSlideShowDlg::CSlideShowDlg(CZandrelDoc& document, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(12300)), m_document(document)
{
    const SlideShowChoice start = SlideShowStart(document);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group that the second button joins, so choosing one clears the other.
    m_manual =
        new wxRadioButton(this, kManually, LoadWxString(12301), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    fields->Add(m_manual, 0, wxBOTTOM, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_automatic = new wxRadioButton(this, kAutomatically, LoadWxString(12302));
    m_seconds = new wxTextCtrl(this, kSeconds, wxString::FromUTF8(start.seconds), wxDefaultPosition, wxSize(60, -1));
    row->Add(m_automatic, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_seconds, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12303)), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(row, 0, wxBOTTOM, 10);
    m_master = new wxCheckBox(this, kMaster, LoadWxString(12304));
    fields->Add(m_master, 0);

    (start.automatic ? m_automatic : m_manual)->SetValue(true);
    m_master->SetValue(start.master);
    m_master->Enable(start.masterEnabled);
    // SetValue sends no event, so the field's first state is set here; the handlers below only
    // follow later clicks.
    m_seconds->Enable(start.automatic);
    m_manual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_seconds->Enable(false); });
    m_automatic->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_seconds->Enable(true); });
    SetSizerAndFit(WithOkCancelColumn(this, fields, LoadWxString(12305)));
}

bool CSlideShowDlg::TransferDataFromWindow()
{
    SlideShowChoice choice;
    choice.automatic = m_automatic->GetValue();
    choice.master = m_master->GetValue();
    choice.seconds = std::string(m_seconds->GetValue().utf8_string());
    // A returned message means the choice was refused: false keeps the dialog open, with the focus
    // on the seconds.
    if (const std::optional<DialogMessage> message = SlideShowPlay(m_document, choice)) {
        AppUserInteraction().ShowMessage(message->id, message->text);
        m_seconds->SetFocus();
        return false;
    }
    return true;
}

CSlideShowView::CSlideShowView(wxWindow* frame, CZandrelDoc& document)
    : CSurfaceWindow(frame, wxID_ANY), m_document(document), m_model(document),
      m_timer(this, CSlideShowFrame::kTimerId)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Act(m_model.Tick()); }, CSlideShowFrame::kTimerId);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Act(m_model.LeftClick()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { Act(m_model.RightClick()); });
    // The timer counts in milliseconds, so an interval of 5 starts it at 5000. At 0 it never
    // starts, and only clicks and keys reach the model.
    if (m_model.GetInterval() != 0)
        m_timer.Start(m_model.GetInterval() * 1000);
}

CSlideShowView::~CSlideShowView()
{
    m_timer.Stop();
}

void CSlideShowView::KeyDown(const wxKeyEvent& event)
{
    using Key = CSlideShowModel::Key;
    // Whatever matches no case below stays Other, including Alt+Left, Alt+Right and Pause without
    // Ctrl.
    Key key = Key::Other;
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE)
        key = Key::Escape;
    else if (code == WXK_CANCEL || (code == WXK_PAUSE && event.ControlDown()))
        key = Key::CtrlBreak;
    else if (code == WXK_LEFT && !event.AltDown())
        key = Key::Left;
    else if (code == WXK_RIGHT && !event.AltDown())
        key = Key::Right;
    // Every other key, Alt+F4 among them, goes no further.
    Act(m_model.KeyDown(key));
}

void CSlideShowView::Act(CSlideShowModel::Action action)
{
    if (action == CSlideShowModel::Action::Close) {
        // The frame is destroyed later, not at once, so a running timer could still tick in a
        // closed show.
        m_timer.Stop();
        if (auto* frame = dynamic_cast<CSlideShowFrame*>(GetParent()))
            frame->CloseShow();
    } else if (action == CSlideShowModel::Action::Repaint) {
        InvalidateRect(nullptr);
    }
}

// The layer and master flag are read from the model at each paint, so invalidating the window is
// enough to show a new slide.
void CSlideShowView::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    CSlideShowModel::Draw(*dc, m_document, SIZE{size.x, size.y}, m_model.GetLayer(), m_model.HasMaster());
}

CSlideShowFrame::CSlideShowFrame(CZandrelDoc& document, wxWindow* parent)
    : wxFrame(parent, wxID_ANY, LoadWxString(12300), wxPoint(0, 0), wxDefaultSize,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR)
{
    const wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
    SetSize(0, 0, screen.width, screen.height);
    m_view = new CSlideShowView(this, document);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    // The frame took the screen's size before the view existed: lay the view out at once.
    SetSizer(sizer);
    Layout();
    // Every key comes here first and goes no further.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // CloseShow clears m_view, and a key may still arrive before the frame is destroyed.
        if (m_view != nullptr)
            m_view->KeyDown(event);
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseShow(); });
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    Show();
    Raise();
    m_view->SetFocus();
    m_disabler = std::make_unique<wxWindowDisabler>(this);
}

// Defined here because unique_ptr needs the complete wxWindowDisabler, which the header only
// declares.
CSlideShowFrame::~CSlideShowFrame() = default;

void CSlideShowFrame::CloseShow()
{
    // The other windows are enabled before this one hides; otherwise the system could find none of
    // them to activate and switch to another program.
    m_disabler.reset();
    m_view = nullptr;
    Hide();
    // Deletion waits for the event loop, so the view's handler that led here can still return
    // safely.
    Destroy();
}

void InstallSlideShow()
{
    SlideShowCommand() = [](CZandrelDoc& document) {
        CSlideShowDlg dialog(document, AppTopWindow());
        if (dialog.ShowModal() != wxID_OK)
            return;
        // No pointer is kept: the frame deletes itself through CloseShow.
        new CSlideShowFrame(document, AppTopWindow());
    };
}
