#pragma once

// Linear Duplication and Circular Duplication: how many copies of the selection Edit >
// Duplication makes, along one or two directions or around a centre. Distances and angles are
// typed in the drawing's units; the counts must be whole numbers from 1 to 9999 (the dialog
// stays open with the range message otherwise).

#include "view/models/DuplicationValues.h"

#include <wx/dialog.h>

#include <array>

class CNumberEdit;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

class CLinearDupDlg : public wxDialog {
public:
    CLinearDupDlg(wxWindow* parent, const CShapeDocument& document);

    bool TransferDataFromWindow() override;
    const LinearDupValues& GetValues() const { return m_values; }

    // A direction's fields: 0 the first, 1 the second.
    CNumberEdit* GetCount(int direction) const { return m_count[Index(direction)]; }
    CNumberEdit* GetValueEdit(int direction, bool second) const
    {
        return m_edit[Index(direction)][second ? 1 : 0];
    }

private:
    static std::size_t Index(int direction) { return direction == 0 ? 0 : 1; }
    void OnDirections();
    // Shows the direction as X and Y offsets or as a distance and an angle, converting what
    // its fields hold.
    void SetByOffset(std::size_t direction, bool byOffset);

    LinearDupValues m_values;
    wxRadioButton* m_twoDirections = nullptr;
    std::array<CNumberEdit*, 2> m_count{};
    std::array<std::array<CNumberEdit*, 2>, 2> m_edit{};
    std::array<std::array<wxStaticText*, 2>, 2> m_label{};
    std::array<std::array<wxRadioButton*, 2>, 2> m_kind{}; // distance and angle, offsets
};

class CCircleDupDlg : public wxDialog {
public:
    CCircleDupDlg(wxWindow* parent, const CShapeDocument& document);

    bool TransferDataFromWindow() override;
    const CircularDupValues& GetValues() const { return m_values; }

    CNumberEdit* GetCopies() const { return m_copies; }
    CNumberEdit* GetAngle() const { return m_angle; }
    CNumberEdit* GetRings() const { return m_rings; }
    CNumberEdit* GetCentre(bool y) const { return y ? m_y : m_x; }
    wxCheckBox* GetNextClick() const { return m_nextClick; }

private:
    void OnNextClick();

    CircularDupValues m_values;
    CNumberEdit* m_copies = nullptr;
    wxRadioButton* m_incremental = nullptr;
    CNumberEdit* m_angle = nullptr;
    wxRadioButton* m_byDatum = nullptr;
    wxCheckBox* m_rotate = nullptr;
    CNumberEdit* m_rings = nullptr;
    CNumberEdit* m_radius = nullptr;
    CNumberEdit* m_shift = nullptr;
    CNumberEdit* m_x = nullptr;
    CNumberEdit* m_y = nullptr;
    wxCheckBox* m_nextClick = nullptr;
};

// Edit > Duplication > Linear... and Circular... ask with these dialogs.
void InstallDuplicationDialogs();
