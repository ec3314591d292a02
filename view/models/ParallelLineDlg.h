#pragma once

// Parallel Line Setup: the alignment of the two lines about the drawn path, the end caps, the
// line joints and the distance between the lines, for the wall and extrude tools and for the
// selected walls. A choice of -1 (a width of -1.0) stands for a setting the selected walls
// differ on: no button is pressed, the width is left empty, and OK keeps each wall's own.

#include "shapes/attributes/ShapeAttributes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class CNumberEdit;
class CQVShape;
class CShapeDocument;
class CZandrelView;
class wxToggleButton;

// A width the selected walls differ on.
constexpr Fixed kMixedParallelWidth = -kFixedOne;
// The widest wall the dialog takes, in points.
constexpr Fixed kMaxParallelWidth = 256 * kFixedOne;

// The attributes of the walls as one record: the first wall's, with each choice the walls
// differ on set to -1 and a differing width to kMixedParallelWidth.
ParallelAttr MergeParallelAttrs(const std::vector<CQVShape*>& walls);
// The wall's attributes with each setting of the chosen record that is not mixed; the fill
// between the lines stays the wall's.
void ApplyParallelChoice(ParallelAttr& own, const ParallelAttr& chosen);
// "(0 - 256)" with both ends in the drawing's units at the active layer's scale.
std::string ParallelRangeText(const CShapeDocument& document);

class CParallelLineDlg : public wxDialog {
public:
    // attr: the record OK writes (not owned); document: for the units (not owned).
    CParallelLineDlg(ParallelAttr& attr, const CShapeDocument& document, wxWindow* parent);

    bool TransferDataFromWindow() override;

    // The groups' buttons: alignment 0-2, end caps 0-3, joints 0-1.
    wxToggleButton* GetButton(int group, int value) const;
    CNumberEdit* GetWidthEdit() const { return m_width; }
    const std::string& GetRangeText() const { return m_range; }
    // The pressed value of a group, -1 when none is.
    int GetChoice(int group) const { return m_choice[std::size_t(group)]; }

private:
    void Press(int group, int value);

    ParallelAttr& m_attr;
    std::array<int, 3> m_choice{};
    std::array<std::vector<wxToggleButton*>, 3> m_buttons;
    CNumberEdit* m_width = nullptr;
    std::string m_range;
};

// Edits the record with the dialog (or, in tests, a stand-in); true on OK.
using ParallelEditor = std::function<bool(ParallelAttr& attr, const CShapeDocument& document)>;
// The dialog on the application's top window; false without a running application.
bool RunParallelLineDlg(ParallelAttr& attr, const CShapeDocument& document);

// Tool Options of the wall and extrude tools: with unlocked walls selected, their merged
// attributes are edited and given to each of them as one undo step; with none, the drawing's
// current attributes are edited.
void EditParallelOptions(CZandrelView& view, const ParallelEditor& editor = RunParallelLineDlg);

// The question of an extrusion started on a wall, which must first be broken into plain
// outlines: true when the user chose "Break Up".
bool AskBreakUpWall();
// Answers the question instead of the dialog (tests); an empty one puts the dialog back.
void SetBreakUpWallQuestion(std::function<bool()> question);
