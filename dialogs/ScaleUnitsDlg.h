#pragma once

// The Document Scale & Units dialog. Its rules are CScaleUnitsModel's; OK hands the settings
// to the drawing in one call and grows the pages so that every shape still fits.

#include "view/models/ScaleUnitsModel.h"

#include <wx/dialog.h>

#include <array>

class CZandrelDoc;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CScaleUnitsDlg : public wxDialog {
public:
    // importMode: opened for a DWG or DXF import, with "Automatic" in the scale list.
    CScaleUnitsDlg(wxWindow* parent, CZandrelDoc& document, bool importMode);

    // OK: checks the edits (a message and the dialog stays open when one is wrong), applies
    // the settings; false from the drawing ends the dialog with Cancel, except for an import:
    // its new drawing has nothing to put back, so it goes on in the units chosen, the layers
    // named in the drawing's message at their nearest scale.
    bool TransferDataFromWindow() override;
    // Whether the drawing took the settings, or an import goes on in them (set by OK).
    bool Applied() const { return m_applied; }

    const CScaleUnitsModel& GetModel() const { return m_model; }

private:
    void ReadEdits();
    // Shows the model: lists, selections, texts, what is shown and hidden.
    void ShowModel();
    void OnApply();

    CZandrelDoc& m_document;
    CScaleUnitsModel m_model;
    const bool m_importMode;
    bool m_applied = false;
    wxRadioButton* m_english = nullptr;
    wxRadioButton* m_metric = nullptr;
    wxChoice* m_units = nullptr;
    wxCheckBox* m_hideMetric = nullptr;
    wxStaticText* m_placesLabel = nullptr;
    wxChoice* m_places = nullptr;
    wxChoice* m_scales = nullptr;
    wxTextCtrl* m_left = nullptr;
    wxTextCtrl* m_right = nullptr;
    std::array<wxRadioButton*, 4> m_angleDisplays{}; // decimal, minutes, seconds, user-defined
    wxStaticText* m_unitsToCircleLabel = nullptr;
    wxTextCtrl* m_unitsToCircle = nullptr;
    wxStaticText* m_anglePlacesLabel = nullptr;
    wxChoice* m_anglePlaces = nullptr;
    wxStaticText* m_standardName = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_customStandard = nullptr;
};

// Set Scale/Units from drawing windows, and the scale asked before a DWG or DXF import.
void InstallScaleUnitsDialog();
