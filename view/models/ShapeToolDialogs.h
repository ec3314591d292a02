#pragma once

// The Tool Options of the regular polygon and star tools: the Regular Polygon Tool dialog (the
// number of sides, 3 to 16) and the Star Tool dialog (the number of points, 3 to 64, and the
// thickness in percent, any integer). OK stores the values in the view; Cancel keeps them.

#include "view/controls/IntegerText.h"

#include <wx/dialog.h>

class CNumberEdit;
class CZandrelView;

// The typed texts and what they give, without the window.
struct ShapeToolOptionTexts {
    std::string sides;
    std::string points;
    std::string thickness;

    // The first field that does not hold what it must, with its message; nothing when all do,
    // and then the values are written out.
    std::optional<DialogMessage> AcceptSides(int* sides) const;
    std::optional<DialogMessage> AcceptStar(int* points, int* thickness,
                                            bool* thicknessFailed = nullptr) const;
};

class CRegularPolyDlg : public wxDialog {
public:
    CRegularPolyDlg(wxWindow* parent, int sides);

    // Refuses a text that is not an integer from 3 to 16 with its message; the dialog stays.
    bool TransferDataFromWindow() override;
    int GetSides() const { return m_sides; }
    CNumberEdit* GetSidesEdit() const { return m_edit; }

private:
    CNumberEdit* m_edit = nullptr;
    int m_sides;
};

class CStarDialog : public wxDialog {
public:
    CStarDialog(wxWindow* parent, int points, int thickness);

    bool TransferDataFromWindow() override;
    int GetPoints() const { return m_points; }
    int GetThickness() const { return m_thickness; }
    CNumberEdit* GetPointsEdit() const { return m_pointsEdit; }
    CNumberEdit* GetThicknessEdit() const { return m_thicknessEdit; }

private:
    CNumberEdit* m_pointsEdit = nullptr;
    CNumberEdit* m_thicknessEdit = nullptr;
    int m_points;
    int m_thickness;
};

// Runs the dialog of the tool (41019-41022 or 41047, 41048) on the view's settings.
void EditShapeToolOptions(CZandrelView& view, int tool);
