#pragma once

// The show-size palette: four text fields (41165 to 41168) with the live sizes of the selection
// or of the shape being drawn, written by the view's update handlers.

#include "app/palettes/FloatingPalette.h"

#include <string>

class wxPanel;
class wxStaticText;

class CShowSizePalette : public CFloatingPalette {
public:
    static constexpr UINT kFirstFieldId = 41165;

    CShowSizePalette();
    bool Create(wxWindow* frame) override;

    wxPanel* GetPanel() const { return m_panel; }
    // Field 0 to 3 (controls 41165 to 41168); UTF-8.
    void SetFieldText(int field, const std::string& text);
    std::string GetFieldText(int field) const;

private:
    wxPanel* m_panel = nullptr;
    wxStaticText* m_fields[4] = {};
};
