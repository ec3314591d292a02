#pragma once

// Layer Setup: a modeless dialog over the main window that manages the active drawing's layers
// (add, delete, merge, rename, reorder, make active, hide, grey, scale). Every change goes to the
// drawing at once; none is recorded for undo. It follows the active drawing.

#include "dialogs/WxLayerPrompts.h"
#include "view/layers/LayerDoc.h"

#include "platform/wx/SurfaceWindow.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class CZandrelDoc;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

// The dialog's list: one row per layer, the active one marked with an arrow and the other
// visible ones with a dot; extended selection (Ctrl and Shift clicks) with a caret row.
class CLayerListBox : public CSurfaceWindow {
public:
    CLayerListBox(wxWindow* parent, wxWindowID id);
    void SetLayers(std::vector<std::string> names, std::vector<bool> visible, int active);
    int GetCount() const { return int(m_names.size()); }
    const std::vector<int>& GetSelectedRows() const { return m_selected; }
    int GetCaret() const { return m_caret; }
    // Only this row selected, and the caret on it.
    void SelectOnly(int row);
    int RowHeight() const;
    // Told after the selection changed by a click (not by the calls above).
    std::function<void()> onSelectionChange;
    std::function<void()> onDoubleClick;

protected:
    void OnDraw(CDC* dc) override;

private:
    void OnClick(wxMouseEvent& event);

    std::vector<std::string> m_names;
    std::vector<bool> m_visible;
    int m_active = -1;
    std::vector<int> m_selected; // ascending
    int m_caret = -1;
    int m_anchor = -1;
};

class CLayerSetupDlg : public wxDialog, public CWxLayerPrompts {
public:
    using DrawingChooser = std::function<CZandrelDoc*(CZandrelDoc* current)>;

    CLayerSetupDlg(wxWindow* parent, DrawingChooser chooser);

    void RefreshLayers();
    void RefreshIfInactive();
    CZandrelDoc* GetDrawing() const { return m_drawing; }
    bool IsBusy() const { return m_busy; }

    // The controls, for tests.
    CLayerListBox* GetList() const { return m_list; }
    wxTextCtrl* GetNameEdit() const { return m_name; }
    wxCheckBox* GetHiddenBox() const { return m_hidden; }
    wxCheckBox* GetGrayedBox() const { return m_grayed; }
    wxChoice* GetScaleList() const { return m_scale; }
    wxButton* GetButton(int id) const;
    wxButton* GetArrange() const { return m_arrange; }
    wxButton* GetCloseButton() const { return m_close; }

    // CLayerWindowHost
    void SetBusy(bool busy) override { m_busy = busy; }

    // Control ids.
    enum {
        kListId = 1101,
        kNameId = 1102,
        kEditLayerId = 1103,
        kRenameId = 1104,
        kAddId = 1105,
        kHiddenId = 1106,
        kGrayedId = 1107,
        kScaleId = 1060,
        kArrangeId = 1108,
        kMergeId = 1109,
        kDeleteId = 1110,
    };

protected:
    wxWindow* PromptParent() override { return this; }

private:
    void FillList(bool keep);
    void UpdateControls();
    void EnableAll(bool enable);
    void OnEditLayer();
    void OnRename();
    void OnAdd();
    void OnFlag(bool hidden);
    void OnScale();
    void OnArrange();
    void OnMerge();
    void OnDelete();
    void OnCharHook(wxKeyEvent& event);

    DrawingChooser m_chooser;
    CZandrelDoc* m_drawing = nullptr;
    bool m_busy = false;
    bool m_enabled = true;
    int m_scaleUnits = -1;   // 1 English, 0 metric, -1 none
    int m_boxStates[2] = {}; // what Hidden and Grayed showed before a click
    int m_listedActive = -1; // the active layer when the list was last filled

    CLayerListBox* m_list;
    wxTextCtrl* m_name;
    wxButton* m_editLayer;
    wxButton* m_rename;
    wxButton* m_add;
    wxCheckBox* m_hidden;
    wxCheckBox* m_grayed;
    wxChoice* m_scale;
    // A button rather than a clickable label: labels receive no clicks here.
    wxButton* m_arrange;
    wxButton* m_merge;
    wxButton* m_delete;
    wxButton* m_close;
};
