/*
 * Works out how Layer Setup's controls stand and carries out its delete, merge, flag and scale
 * commands on the drawing it is given. It keeps no state: callers pass in the rows, and those
 * lists go through ValidRows before a layer is touched. A command that gets as far as changing
 * layers ends by notifying the drawing's views, and the message boxes raised directly here sit
 * between SetBusy(true) and SetBusy(false). The functions at the end are plain row arithmetic and
 * text building.
 */
#include "view/layers/LayerSetupModel.h"

#include "document/ZandrelDoc.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/StringTable.h"
#include "view/CommandIds.h"
#include "view/StringIds.h"

#include <algorithm>

namespace {

constexpr UINT IDS_DRAWING_TOO_BIG = 1035;
constexpr UINT IDS_NAME_BELONGS = 1027;
constexpr UINT IDS_KIND_NAME = 1159;
constexpr UINT ID_SEND_TO_BACK = 509;
constexpr UINT ID_MOVE_FORWARD = 510;
constexpr UINT ID_MOVE_BACK = 511;

// Drops rows outside the layer array and repeats, keeping the order of first appearance: with 3
// layers, {2, 2, 9, 0} becomes {2, 0}. Callers rely on this when they take the size as the number
// of distinct layers.
std::vector<int> ValidRows(const CZandrelDoc& drawing, const std::vector<int>& rows)
{
    std::vector<int> valid;
    for (int row : rows)
        if (row >= 0 && row < drawing.GetLayerCount() &&
            std::find(valid.begin(), valid.end(), row) == valid.end())
            valid.push_back(row);
    return valid;
}

} // namespace

LayerSetupControls ComputeLayerSetupControls(const CZandrelDoc& drawing, const std::vector<int>& selectedRows,
                                             int caretRow)
{
    LayerSetupControls controls;
    const std::vector<int> rows = ValidRows(drawing, selectedRows);
    const int active = drawing.GetActiveLayerIndex();
    // With several rows the caret row plays no part, and the name and scale keep their empty
    // defaults.
    if (rows.size() > 1) {
        controls.merge = true;
        // A selection holding the active layer leaves both state boxes disabled and unchecked.
        const bool withActive = std::find(rows.begin(), rows.end(), active) != rows.end();
        if (!withActive) {
            auto state = [&](bool CLayer::*flag) {
                const auto set =
                    std::count_if(rows.begin(), rows.end(), [&](int r) { return drawing.GetLayer(r).*flag; });
                // Of three selected layers, none set gives unchecked, all three checked, and one
                // or two indeterminate.
                return set == 0 ? kUnchecked : set == std::ptrdiff_t(rows.size()) ? kChecked : kIndeterminate;
            };
            controls.hidden = state(&CLayer::m_hidden);
            controls.grayed = state(&CLayer::m_greyed);
            controls.hiddenEnabled = controls.grayedEnabled = true;
        }
        return controls;
    }
    // With one selected row or none, the caret row decides, even if it is not the selected one.
    if (caretRow < 0 || caretRow >= drawing.GetLayerCount())
        return controls;
    const CLayer& layer = drawing.GetLayer(caretRow);
    controls.rename = controls.nameEdit = controls.scaleEnabled = true;
    if (caretRow != active) {
        controls.hiddenEnabled = controls.grayedEnabled = true;
        controls.hidden = layer.m_hidden ? kChecked : kUnchecked;
        controls.grayed = layer.m_greyed ? kChecked : kUnchecked;
    }
    controls.name = layer.m_name;
    // Scale indices start at 1 and list entries at 0, so index 3 selects entry 2; an index below 1
    // selects none.
    controls.scalePosition = layer.m_scaleIndex >= 1 ? layer.m_scaleIndex - 1 : -1;
    return controls;
}

bool DeleteSetupLayers(CZandrelDoc& drawing, const std::vector<int>& selectedRows, CLayerWindowHost& host)
{
    std::vector<int> rows = ValidRows(drawing, selectedRows);
    if (rows.empty())
        return false;
    // Counts the whole selection before any question is asked, so selecting every layer is refused
    // even if the user would have kept some.
    if (drawing.GetLayerCount() - int(rows.size()) <= 0) {
        host.SetBusy(true);
        host.ShowMessage(LoadString(IDS_CANNOT_DELETE_LAST), MB_ICONHAND);
        host.SetBusy(false);
        return false;
    }
    // One flag per layer, kept in step with the layer array while it shrinks.
    std::vector<bool> selected(std::size_t(drawing.GetLayerCount()), false);
    for (int row : rows)
        selected[std::size_t(row)] = true;
    for (int i = 0; i < drawing.GetLayerCount();) {
        if (!selected[std::size_t(i)]) {
            ++i;
            continue;
        }
        if (!ConfirmLayerDeletion(drawing.GetLayer(i), host)) {
            ++i;
            continue;
        }
        // The layers above move down one, so the flag goes too and i stays. With rows 1 and 2
        // selected, deleting 1 brings the old 2 to index 1, which is looked at next.
        drawing.DeleteLayer(i);
        selected.erase(selected.begin() + i);
    }
    // Reached also when the user declined each deletion, so true does not prove that a layer went.
    drawing.NotifyLayersChanged();
    return true;
}

bool MergeSetupLayers(CZandrelDoc& drawing, const std::vector<int>& selectedRows, CLayerWindowHost& host)
{
    const std::vector<int> rows = ValidRows(drawing, selectedRows);
    if (rows.size() < 2)
        return false;
    const int scale = drawing.GetLayer(rows[0]).m_scaleIndex;
    host.SetBusy(true);
    bool merged = false;
    if (!std::all_of(rows.begin(), rows.end(),
                     [&](int r) { return drawing.GetLayer(r).m_scaleIndex == scale; })) {
        host.ShowMessage(LoadString(IDS_MERGE_SAME_SCALE), MB_ICONWARNING);
    } else if (host.AskOkCancel(LoadString(IDS_NOT_UNDOABLE))) {
        // The rows go over in selection order, so the caller's first row is the first one
        // MergeLayers receives.
        drawing.MergeLayers(int(rows.size()), rows.data());
        drawing.NotifyLayersChanged();
        merged = true;
    }
    host.SetBusy(false);
    return merged;
}

int ToggleSetupFlag(CZandrelDoc& drawing, const std::vector<int>& selectedRows, bool hiddenFlag, int boxState)
{
    // An indeterminate box counts as set: toggling it clears the flag on all the selected layers.
    // The active layer is not filtered out here; ComputeLayerSetupControls disables the boxes for
    // it.
    const bool set = boxState == kUnchecked;
    for (int row : ValidRows(drawing, selectedRows)) {
        CLayer& layer = drawing.GetLayer(row);
        (hiddenFlag ? layer.m_hidden : layer.m_greyed) = set;
    }
    drawing.NotifyLayersChanged();
    return set ? kChecked : kUnchecked;
}

bool SetSetupScale(CZandrelDoc& drawing, int row, int position, CLayerWindowHost& host)
{
    if (row < 0 || row >= drawing.GetLayerCount() || position < 0)
        return false;
    // Turns the list entry back into a scale index, the reverse of scalePosition: entry 0 is index
    // 1.
    if (!drawing.GetLayer(row).SetScaleIndex(position + 1, drawing)) {
        host.SetBusy(true);
        host.ShowMessage(LoadString(IDS_DRAWING_TOO_BIG), MB_ICONWARNING);
        host.SetBusy(false);
        return false;
    }
    // Comes after the new scale is accepted and before the views are told, so they see the final
    // drawing size.
    drawing.GrowDrawingSizeToShapes(true);
    drawing.NotifyLayersChanged();
    return true;
}

// Higher rows lie nearer the front, so forward means row + 1. Of 5 layers, row 4 stays put on Move
// Forward and goes to 0 on Send To Back.
int ArrangeTarget(UINT command, int row, int count)
{
    if (row < 0 || row >= count)
        return row;
    switch (command) {
    case ID_BRING_TO_FRONT:
        return count - 1;
    case ID_SEND_TO_BACK:
        return 0;
    case ID_MOVE_FORWARD:
        return row < count - 1 ? row + 1 : row;
    case ID_MOVE_BACK:
        return row > 0 ? row - 1 : row;
    default:
        return row;
    }
}

int ArrowKeyRow(bool up, int caretRow, int count)
{
    if (count <= 0)
        return -1;
    // Without a valid caret, Up enters the list at the last row and Down at row 0.
    if (caretRow < 0 || caretRow >= count)
        return up ? count - 1 : 0;
    if (up)
        return caretRow == 0 ? count - 1 : caretRow - 1;
    return caretRow == count - 1 ? 0 : caretRow + 1;
}

RenamePrompt MakeRenamePrompt(const std::string& name, UINT kindStringId)
{
    const std::string kind = LoadString(kindStringId);
    std::string lower = kind;
    // Only the ASCII letters: the kind words of other languages have no case.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // The arguments fill the %s marks in turn, so their order must match the string's: the name,
    // then the kind word twice.
    return {FormatLayerMessage(IDS_KIND_NAME, {kind}),
            FormatLayerMessage(IDS_NAME_BELONGS, {name, lower, lower})};
}
