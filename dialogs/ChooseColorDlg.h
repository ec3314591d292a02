#pragma once

// The program's colour picker "Pick a Color...": a hue and saturation spectrum, a luminance
// bar, the Hue, Sat, Lum, Red, Green and Blue fields, and the "New:" sample beside the
// "Original:" one, which keeps showing the starting colour. The colour's rules are
// CColorPickerModel's.

#include "view/models/ColorPickerModel.h"

#include <wx/dialog.h>

#include <array>
#include <optional>

class CNumberEdit;
class wxWindow;

class CChooseColorDlg : public wxDialog {
public:
    // The fields, by their ids.
    enum Field { kHue = 703, kSat = 704, kLum = 705, kRed = 706, kGreen = 707, kBlue = 708 };
    static constexpr int kSpectrum = 710;
    static constexpr int kLumBar = 702;
    static constexpr int kNewSample = 709;
    static constexpr int kOriginalSample = 9999;

    CChooseColorDlg(COLORREF start, wxWindow* parent);

    COLORREF GetColor() const { return m_model.GetColor(); }
    CNumberEdit* GetField(Field field) const;
    wxWindow* GetNewSample() const { return m_newSample; }
    wxWindow* GetOriginalSample() const { return m_originalSample; }

    // OK: the chosen colour; Cancel: none.
    static std::optional<COLORREF> Ask(COLORREF start, wxWindow* parent);

private:
    void OnFieldText(Field field);
    // Shows the model in every field but the one being typed in, and repaints.
    void ShowModel(int typing = 0);

    CColorPickerModel m_model;
    std::array<CNumberEdit*, 6> m_fields{};
    wxWindow* m_spectrum = nullptr;
    wxWindow* m_lumBar = nullptr;
    wxWindow* m_newSample = nullptr;
    wxWindow* m_originalSample = nullptr;
    bool m_showing = false;
};
