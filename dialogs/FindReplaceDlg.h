#pragma once

// Find/Replace: a modeless window over the model of the same name. It works on the drawing
// view of the main window's active drawing: it takes that view when it is activated, or when
// the active drawing changes, and forgets it when it is deactivated or the drawing closes.

#include "reports/FindReplace.h"

#include <wx/dialog.h>

#include <array>
#include <functional>
#include <memory>

class CZandrelFindReplaceView;
class CZandrelView;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace FindReplaceControl {
constexpr int kLabel = 1001;   // 1001-1005, the field names
constexpr int kUse = 1021;     // 1021-1025
constexpr int kFind = 1031;    // 1031-1035
constexpr int kReplace = 1041; // 1041-1045
constexpr int kUndo = 1070;
constexpr int kAllLayers = 1101;
constexpr int kUseMouseFind = 1102;
constexpr int kUseMouseReplace = 1103;
constexpr int kReplaceMode = 1104;
constexpr int kStatus = 1105;
constexpr int kFindNext = 1106;
constexpr int kReplaceOne = 1107;
constexpr int kReplaceAll = 1108;
} // namespace FindReplaceControl

// What the dialog needs of the main window.
struct FindReplaceHost {
    // The drawing view of the active drawing window, or null.
    std::function<CZandrelView*()> activeView;
    // Whether the view still belongs to an open drawing window.
    std::function<bool(CZandrelView*)> isOpen;
};

class CFindReplaceDlg : public wxDialog {
public:
    CFindReplaceDlg(wxWindow* parent, FindReplaceHost host);
    ~CFindReplaceDlg() override;

    // Takes the active drawing's view when it is not the one worked on, and forgets a view whose
    // drawing has closed. The main window calls it whenever its active drawing changes.
    void FollowActiveDrawing();
    // The main window is going: no view is reached again.
    void Detach();

    CFindReplace& GetModel();
    wxWindow* GetControl(int id) const { return FindWindow(id); }
    // The view worked on, or null.
    CZandrelView* GetView() const;

private:
    class CModel;
    friend class CModel;

    void BindView(CZandrelView* view);
    void UnbindView();
    void OnActivateDialog(wxActivateEvent& event);
    // A button: first the active drawing, then the action, then the buttons.
    void RunAction(const std::function<void()>& action);
    void UpdateButtons();
    void ShowTexts();
    void ShowLabels();
    // The pick arrived: the dialog comes back to the top before the model takes the shape.
    void OnPicked();

    FindReplaceHost m_host;
    std::unique_ptr<CModel> m_model;
    std::unique_ptr<CZandrelFindReplaceView> m_adapter;
    CZandrelView* m_boundView = nullptr;
    bool m_updating = false; // texts put into the edits, not typed
    std::array<wxStaticText*, 5> m_labels{};
    std::array<wxCheckBox*, 5> m_use{};
    std::array<wxTextCtrl*, 5> m_find{};
    std::array<wxTextCtrl*, 5> m_replace{};
    wxCheckBox* m_allLayers = nullptr;
    wxChoice* m_mode = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_findNext = nullptr;
    wxButton* m_replaceOne = nullptr;
    wxButton* m_replaceAll = nullptr;
    wxButton* m_undo = nullptr;
};
