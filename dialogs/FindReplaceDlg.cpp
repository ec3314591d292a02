/*
 * Runs a modeless find and replace window over whichever drawing is active. The model holds the
 * texts and does the searching, an adapter links it to one view, and the dialog passes field
 * changes to the model and shows its state. Before an action FollowActiveDrawing binds the active
 * view, and afterwards UpdateButtons brings the status and buttons up to date. A view can close
 * while the dialog is open, so the host is asked whether the bound view is still open before it is
 * used for an action. Losing activation takes the view from the model but keeps the adapter, so
 * that a pick in the drawing can still arrive.
 */
#include "dialogs/FindReplaceDlg.h"

#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCodePage.h"
#include "platform/wx/WxStringTable.h"
#include "reports/FieldNames.h"
#include "view/ZandrelFindReplaceView.h"
#include "view/ZandrelView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace FC = FindReplaceControl;

namespace {

constexpr UINT kObjectAndData = 791;

} // namespace

// The model, which tells the dialog when a picked shape arrives.
class CFindReplaceDlg::CModel : public CFindReplace {
public:
    explicit CModel(CFindReplaceDlg& dialog) : m_dialog(dialog) {}
    // The order matters: the model has no view while the dialog is inactive, so OnPicked must show
    // the dialog and bind the view again before the base class handles the shape. The texts and
    // buttons are then read from the result.
    void ShapeSelected(CQVShape* shape) override
    {
        m_dialog.OnPicked();
        CFindReplace::ShapeSelected(shape);
        m_dialog.ShowTexts();
        m_dialog.UpdateButtons();
    }

private:
    CFindReplaceDlg& m_dialog;
};

// The model is created before any control exists; its constructor does no more than store the
// reference to the dialog.
CFindReplaceDlg::CFindReplaceDlg(wxWindow* parent, FindReplaceHost host)
    : wxDialog(parent, wxID_ANY, LoadWxString(11600), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_host(std::move(host)), m_model(std::make_unique<CModel>(*this))
{
    const wxSize edit = FromDIP(wxSize(130, -1));
    auto* grid = new wxFlexGridSizer(4, FromDIP(wxSize(6, 4)));
    grid->AddGrowableCol(2);
    grid->AddGrowableCol(3);
    // Two empty cells stand over the label and check box columns, so the headings land above the
    // Find and Replace columns.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, 1166, LoadWxString(11601)));
    grid->Add(new wxStaticText(this, 1167, LoadWxString(11602)));
    for (std::size_t i = 0; i < 5; ++i) {
        const int n = int(i);
        m_labels[i] = new wxStaticText(this, FC::kLabel + n,
                                       i == 0 ? LoadWxString(11603) : wxString::Format("F%d:", n + 1));
        m_use[i] = new wxCheckBox(this, FC::kUse + n, wxEmptyString);
        m_find[i] = new wxTextCtrl(this, FC::kFind + n, wxEmptyString, wxDefaultPosition, edit);
        m_replace[i] = new wxTextCtrl(this, FC::kReplace + n, wxEmptyString, wxDefaultPosition, edit);
        grid->Add(m_labels[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_use[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_find[i], 1, wxEXPAND);
        grid->Add(m_replace[i], 1, wxEXPAND);
    }
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxButton(this, FC::kUseMouseFind, LoadWxString(11604)), 0, wxALIGN_LEFT);
    grid->Add(new wxButton(this, FC::kUseMouseReplace, LoadWxString(11604)), 0, wxALIGN_LEFT);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    m_allLayers = new wxCheckBox(this, FC::kAllLayers, LoadWxString(11605));
    options->Add(m_allLayers, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(16));
    options->Add(new wxStaticText(this, 1168, LoadWxString(11606)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 FromDIP(6));
    m_mode = new wxChoice(this, FC::kReplaceMode);
    // The three texts have consecutive ids, and their position in the list is the number passed to
    // SetReplaceMode, so their order must not change.
    for (UINT id = kObjectAndData; id < kObjectAndData + 3; ++id)
        m_mode->Append(wxString::FromUTF8(LoadString(id)));
    options->Add(m_mode, 0, wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_status = new wxStaticText(this, FC::kStatus, wxString::FromUTF8(LoadString(1005)), wxDefaultPosition,
                                FromDIP(wxSize(90, -1)), wxST_NO_AUTORESIZE);
    // The status keeps its width as it changes: as wide as its widest text, "None Found" or a
    // five-digit count found, in the edition's words.
    wxString someFound = wxString::FromUTF8(LoadString(1006));
    someFound.Replace("%d", "99999");
    const int statusWidth = std::max(
        {FromDIP(90), m_status->GetTextExtent(m_status->GetLabel()).x, m_status->GetTextExtent(someFound).x});
    m_status->SetMinSize(wxSize(statusWidth, -1));
    m_findNext = new wxButton(this, FC::kFindNext, LoadWxString(11607));
    m_replaceOne = new wxButton(this, FC::kReplaceOne, LoadWxString(11608));
    m_replaceAll = new wxButton(this, FC::kReplaceAll, LoadWxString(11609));
    m_undo = new wxButton(this, FC::kUndo, LoadWxString(10021));
    // Close, and Escape with it, closes the window as its title bar's close box does.
    auto* close = new wxButton(this, wxID_CANCEL, LoadWxString(10022));
    buttons->Add(m_status, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    for (wxButton* button : {m_findNext, m_replaceOne, m_replaceAll, m_undo, close})
        buttons->Add(button, 0, wxRIGHT, FromDIP(4));
    m_findNext->SetDefault();

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 0, wxEXPAND | wxALL, FromDIP(10));
    all->Add(options, 0, wxLEFT | wxRIGHT, FromDIP(10));
    all->Add(buttons, 0, wxALL, FromDIP(10));
    SetSizerAndFit(all);

    // Opening: Name used, "Object & Data", and the fields of a shape selected alone.
    m_use[0]->SetValue(true);
    m_mode->SetSelection(0);
    // The view is only read here, to fill in the Find fields. Binding it is left to
    // FollowActiveDrawing, which runs on activation and before actions.
    if (CZandrelView* view = m_host.activeView ? m_host.activeView() : nullptr)
        if (view->GetSelection().size() == 1)
            m_model->FillFindFromShape(*view->GetSelection().front());
    ShowTexts();
    UpdateButtons();

    for (std::size_t i = 0; i < 5; ++i) {
        m_find[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
            if (!m_updating) {
                m_model->SetFindText(int(i), WxToCodePage(m_find[i]->GetValue()));
                UpdateButtons();
            }
        });
        m_replace[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
            if (!m_updating) {
                m_model->SetReplaceText(int(i), WxToCodePage(m_replace[i]->GetValue()));
                UpdateButtons();
            }
        });
        m_use[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) {
            m_model->SetUseField(int(i), m_use[i]->GetValue());
            UpdateButtons();
        });
    }
    m_allLayers->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_model->SetAllLayers(m_allLayers->GetValue());
        UpdateButtons();
    });
    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_model->SetReplaceMode(m_mode->GetSelection());
        UpdateButtons();
    });
    m_findNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAction([this] { m_model->FindNext(); }); });
    m_replaceOne->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAction([this] { m_model->Replace(); }); });
    m_replaceAll->Bind(wxEVT_BUTTON,
                       [this](wxCommandEvent&) { RunAction([this] { m_model->ReplaceAll(); }); });
    m_undo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunAction([this] { m_model->Undo(); }); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    for (int id : {FC::kUseMouseFind, FC::kUseMouseReplace})
        FindWindow(id)->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            // The pick needs a bound view, so the active drawing is taken up first; without one
            // the dialog stays on screen. Hiding it gives the user the drawing to click in, and
            // OnPicked shows it again. The hiding can deactivate the dialog, which leaves the
            // adapter and its pending pick in place.
            FollowActiveDrawing();
            if (m_boundView == nullptr)
                return;
            m_model->UseMouse(id == FC::kUseMouseFind ? CFindReplace::kPickFind : CFindReplace::kPickReplace);
            Hide();
            if (wxWindow* frame = GetParent())
                frame->Raise();
        });
    wxDialog::Bind(wxEVT_ACTIVATE, &CFindReplaceDlg::OnActivateDialog, this);
    // Shown (at opening, and again after a pick), the first Find field takes the focus with its
    // text selected, as a text field reached with Tab does: typing replaces the texts it shows.
    wxDialog::Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] {
                m_find[0]->SetFocus();
                m_find[0]->SelectAll();
            });
    });
    // Closing destroys the window; the next Find/Replace makes a new one.
    wxDialog::Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // Destroy may delete the window only later, so the links to the view and the host are cut
        // at once.
        Detach();
        Destroy();
    });
}

CFindReplace& CFindReplaceDlg::GetModel()
{
    return *m_model;
}

// While the model has no view the answer is null, even though m_boundView may still remember one.
CZandrelView* CFindReplaceDlg::GetView() const
{
    return m_model->GetView() != nullptr ? m_boundView : nullptr;
}

CFindReplaceDlg::~CFindReplaceDlg()
{
    // Covers a dialog deleted without a close event, for example along with its parent. After a
    // close this finds no adapter and has nothing left to undo.
    Detach();
}

// UnbindView still needs the host to ask whether the view is open, so the host is cleared after
// it. With an empty host a late activation finds no active view and binds none.
void CFindReplaceDlg::Detach()
{
    UnbindView();
    m_host = {};
}

void CFindReplaceDlg::UnbindView()
{
    if (m_adapter == nullptr)
        return;
    // A pick still pending in a live view is called off; a closed view is only forgotten.
    if (m_host.isOpen && m_host.isOpen(m_boundView))
        m_adapter->CancelPick(m_model.get());
    // The model must let go of the adapter before it is destroyed, or it could be left with a
    // dangling pointer.
    m_model->ForgetView(m_adapter.get());
    m_adapter.reset();
    m_boundView = nullptr;
}

// Binding the same view again keeps its adapter, and with it a pick still pending; another view or
// null drops the old adapter first. A view without a document leaves the model with no view.
void CFindReplaceDlg::BindView(CZandrelView* view)
{
    if (view != m_boundView || view == nullptr)
        UnbindView();
    if (view == nullptr || view->GetDocument() == nullptr) {
        m_model->SetView(nullptr);
        UpdateButtons();
        return;
    }
    if (m_adapter == nullptr) {
        m_adapter = std::make_unique<CZandrelFindReplaceView>(*view);
        m_boundView = view;
    }
    m_model->SetView(m_adapter.get());
    ShowLabels();
    UpdateButtons();
}

// A bound view that has closed is dropped first, so its pointer is never taken up again. Binding
// is then needed in two cases: another drawing is active, or the model lost its view when the
// dialog was deactivated. Otherwise nothing changes.
void CFindReplaceDlg::FollowActiveDrawing()
{
    CZandrelView* active = m_host.activeView ? m_host.activeView() : nullptr;
    if (m_boundView != nullptr && !(m_host.isOpen && m_host.isOpen(m_boundView)))
        UnbindView();
    if (active != m_boundView || m_model->GetView() == nullptr)
        BindView(active);
}

void CFindReplaceDlg::OnActivateDialog(wxActivateEvent& event)
{
    event.Skip();
    // Another drawing may have become active while the dialog was in the background.
    if (event.GetActive())
        FollowActiveDrawing();
    else if (m_model->GetView() != nullptr) {
        // The view is forgotten until the next activation; a pending pick stays with it.
        m_model->SetView(nullptr);
        UpdateButtons();
    }
}

// The active drawing may have changed or closed since the buttons were last updated, so it is
// looked up again before the action. With no view the action is not run at all.
void CFindReplaceDlg::RunAction(const std::function<void()>& action)
{
    FollowActiveDrawing();
    if (m_model->GetView() == nullptr)
        return;
    action();
    UpdateButtons();
}

// The view is bound directly instead of waiting for the activation event, because the model needs
// it as soon as this returns.
void CFindReplaceDlg::OnPicked()
{
    if (!IsShown())
        Show();
    Raise();
    // Shown again over the drawing it works on.
    FollowActiveDrawing();
}

void CFindReplaceDlg::ShowTexts()
{
    // ChangeValue sends no text event, unlike SetValue. The flag also keeps the handlers from
    // writing back to the model while the fields are only partly filled.
    m_updating = true;
    for (std::size_t i = 0; i < 5; ++i) {
        m_find[i]->ChangeValue(CodePageToWx(m_model->GetFindTexts()[i]));
        m_replace[i]->ChangeValue(CodePageToWx(m_model->GetReplaceTexts()[i]));
    }
    m_updating = false;
}

// Replaces the opening labels with the drawing's own field names: a field named "Part" shows as
// "Part:". Without a bound drawing the labels stay as they are.
void CFindReplaceDlg::ShowLabels()
{
    if (m_boundView == nullptr || m_boundView->GetDocument() == nullptr)
        return;
    const FieldNames names = GetFieldNames(*m_boundView->GetDocument());
    for (std::size_t i = 0; i < 5; ++i)
        m_labels[i]->SetLabel(CodePageToWx(names[i]) + ":");
}

void CFindReplaceDlg::UpdateButtons()
{
    // The focus is noted before any button is disabled, since a disabled button may lose it and
    // could then no longer be found. The test at the end compares this window's state after the
    // changes.
    wxWindow* focus = wxWindow::FindFocus();
    m_status->SetLabel(wxString::FromUTF8(m_model->StatusText()));
    m_findNext->Enable(m_model->CanFindNext());
    m_replaceOne->Enable(m_model->CanReplace());
    m_replaceAll->Enable(m_model->CanReplaceAll());
    m_undo->Enable(m_model->CanUndo());
    // A button that greys itself (Replace All once nothing is left to replace) would leave the
    // window without a focus, and Escape without a control to reach: the focus moves on to the
    // next control that takes it.
    if (focus != nullptr && focus->GetParent() == this && !focus->IsEnabled())
        focus->Navigate();
}
