#pragma once

// The Move Object dialog: where the selection goes (absolute) or how far (relative), a copy or
// the shapes themselves, and the layer. Apply and Apply Reverse move it at once and keep the
// dialog; Apply && Close leaves the last move to the opener. The rules are CMoveObjectModel's.

#include "view/models/TransformDialogModels.h"

#include <wx/dialog.h>

class CNumberEdit;
class CZandrelView;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

class CMoveObjectDlg : public wxDialog {
public:
    CMoveObjectDlg(wxWindow* parent, CZandrelView& view, const LongPoint& origin);

    bool TransferDataFromWindow() override;
    const MoveObjectChoice& GetChoice() const { return m_choice; }
    CMoveObjectModel& GetModel() { return m_model; }
    CNumberEdit* GetEdit(bool y) const { return y ? m_y : m_x; }
    wxButton* GetLayerButton() const { return m_layer; }
    // Chooses the layer of the menu's command (1103 + index), as a click in the menu does.
    void ChooseLayer(int command);
    // Apply (or Apply Reverse) with the typed values.
    void Apply(bool reverse);

private:
    void SetRelative(bool relative);
    LongPoint Typed();
    void ShowValues();
    void PopUpLayers();

    CZandrelView& m_view;
    CMoveObjectModel m_model;
    MoveObjectChoice m_choice;
    CNumberEdit* m_x = nullptr;
    CNumberEdit* m_y = nullptr;
    wxStaticText* m_xLabel = nullptr;
    wxStaticText* m_yLabel = nullptr;
    wxRadioButton* m_absolute = nullptr;
    wxRadioButton* m_relative = nullptr;
    wxCheckBox* m_copy = nullptr;
    wxButton* m_layer = nullptr;
    wxButton* m_reverse = nullptr;
};
