#pragma once

// What the Layer Setup dialog does to the drawing and how its controls stand, without its
// window: rows are layer indices (row 0 the bottom layer), as the dialog's list shows them.

#include "view/layers/LayerDoc.h"

#include <string>
#include <vector>

class CZandrelDoc;

// States of a three-state check box.
enum LayerCheck { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

struct LayerSetupControls {
    bool merge = false;
    bool rename = false; // Rename and Edit Layer
    bool nameEdit = false;
    bool hiddenEnabled = false;
    bool grayedEnabled = false;
    bool scaleEnabled = false;
    int hidden = kUnchecked;
    int grayed = kUnchecked;
    std::string name;       // UTF-8
    int scalePosition = -1; // entry of the scale list, -1 none
};

// The controls for the selected rows (ascending) and the caret row.
LayerSetupControls ComputeLayerSetupControls(const CZandrelDoc& drawing, const std::vector<int>& selectedRows,
                                             int caretRow);

// Deletes the selected rows' layers, top row first, asking about layers that hold shapes.
// Refuses with message 1000 when no layer would remain; false then.
bool DeleteSetupLayers(CZandrelDoc& drawing, const std::vector<int>& selectedRows, CLayerWindowHost& host);
// Merges the selected rows' layers into the first after the scale check and the confirmation;
// true when merged.
bool MergeSetupLayers(CZandrelDoc& drawing, const std::vector<int>& selectedRows, CLayerWindowHost& host);
// Sets (check box becoming checked) or clears the hidden or the greyed flag of the selected
// layers; returns the box's new state.
int ToggleSetupFlag(CZandrelDoc& drawing, const std::vector<int>& selectedRows, bool hiddenFlag,
                    int boxState);
// Gives the row's layer the scale of list entry position, rescaling its shapes. False, with
// message 1035 and nothing changed, when the drawing would pass its maximum size.
bool SetSetupScale(CZandrelDoc& drawing, int row, int position, CLayerWindowHost& host);
// The row the Arrange menu's command (508 Bring To Front, 509 Send To Back, 510 Move Forward,
// 511 Move Back) moves the row to; the row itself when it stays.
int ArrangeTarget(UINT command, int row, int count);
// The caret row after Up or Down, wrapping at either end.
int ArrowKeyRow(bool up, int caretRow, int count);

// The Rename dialog's label ("Layer name:") and message for a taken name (UTF-8) of a kind
// (1160 layer, 1161 report), the kind word in lower case inside the message.
struct RenamePrompt {
    std::string label;
    std::string message;
};
RenamePrompt MakeRenamePrompt(const std::string& name, UINT kindStringId);
