/*
 * Holds the state behind a list of drawing layers: the bound drawing, the selected rows, a running
 * drag and the row being edited. Press, DragMove and Release turn mouse input into activation,
 * state changes, selection, reordering or an editor. Results go into the drawing, while questions,
 * editors and repaints go through the host. Editors work in two steps: a Begin method remembers
 * the row and shows the editor, and the matching End method takes the answer. Rows are layer
 * indexes that go stale when layers change, so they are checked against the drawing before use.
 */
#include "view/layers/LayerDoc.h"

#include "document/ZandrelDoc.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/StringTable.h"
#include "view/StringIds.h"

#include <algorithm>

namespace {

constexpr UINT IDS_LAYER_HAS_SHAPES = 647;
constexpr UINT IDS_NAME_TAKEN = 6113;
constexpr UINT kEnglishScaleBase = 138; // scale index 1 is string 139
constexpr UINT kMetricScaleBase = 163;  // scale index 1 is string 164
// The two tables of strings adjoin: English index 25 is string 163 and 26 would already be the
// first metric text, so the counts must bound every index.
constexpr int kEnglishScales = 25;
constexpr int kMetricScales = 22;
// How long a press may last and still be a click that opens an editor.
constexpr std::uint32_t kClickTime = 200;
// How long the pointer rests on an edge row before the list scrolls by one row.
constexpr std::uint32_t kAutoScrollDelay = 250;

// The values index LayerListColumns::widths, whose loops run over exactly these five columns from
// left to right.
enum Column { kActiveColumn, kStateColumn, kNameColumn, kScaleColumn, kCountColumn };

} // namespace

// Fills the %s marks in order. Arguments beyond the last mark are dropped, and marks without an
// argument stay in the text.
std::string FormatLayerMessage(UINT id, std::initializer_list<std::string> arguments)
{
    std::string text = LoadString(id);
    std::size_t from = 0;
    for (const std::string& argument : arguments) {
        const std::size_t mark = text.find("%s", from);
        if (mark == std::string::npos)
            break;
        text.replace(mark, 2, argument);
        // The search goes on behind the inserted text, so a layer whose name contains %s does not
        // swallow the next argument.
        from = mark + argument.size();
    }
    return text;
}

// A layer without shapes is agreed to without a question.
bool ConfirmLayerDeletion(const CLayer& layer, CLayerWindowHost& host)
{
    if (layer.GetShapeCount(false) == 0)
        return true;
    host.SetBusy(true);
    const bool yes = host.AskYesNo(FormatLayerMessage(IDS_LAYER_HAS_SHAPES, {layer.m_name}));
    host.SetBusy(false);
    return yes;
}

LayerRenameResult RenameLayer(CZandrelDoc& drawing, int index, const std::string& name,
                              CLayerWindowHost& host)
{
    if (index < 0 || index >= drawing.GetLayerCount())
        return LayerRenameResult::Unchanged;
    CLayer& layer = drawing.GetLayer(index);
    // Tested before uniqueness, so confirming the old name raises no warning.
    if (name == layer.m_name)
        return LayerRenameResult::Unchanged;
    if (!drawing.IsLayerNameUnique(name)) {
        host.ShowMessage(LoadString(IDS_NAME_TAKEN), MB_ICONWARNING);
        return LayerRenameResult::NameTaken;
    }
    layer.m_name = name;
    drawing.NotifyLayersChanged();
    return LayerRenameResult::Renamed;
}

std::vector<std::string> LayerScaleTexts(bool englishUnits)
{
    const UINT base = englishUnits ? kEnglishScaleBase : kMetricScaleBase;
    const int count = englishUnits ? kEnglishScales : kMetricScales;
    std::vector<std::string> texts;
    for (int k = 1; k <= count; ++k)
        texts.push_back(LoadString(base + UINT(k)));
    return texts;
}

// The active view's drawing wins. Without one, the current drawing is kept only while a child
// window is active and the drawing is still open; otherwise the list has none.
CZandrelDoc* ChooseLayerDrawing(bool hasActiveChild, CZandrelDoc* activeViewDrawing, CZandrelDoc* current,
                                bool currentStillOpen)
{
    if (activeViewDrawing != nullptr)
        return activeViewDrawing;
    return hasActiveChild && currentStillOpen ? current : nullptr;
}

// ---- columns ----

int LayerListColumns::Left(int column) const
{
    int left = 0;
    for (int c = 0; c < column && c < 5; ++c)
        left += widths[c];
    return left;
}

// Each column runs up to but not including its right edge: with widths 25, 25, 105, 80 and 45, x
// 49 is column 1 and x 50 is column 2. A column of width 0 is never hit, and x past the last edge
// gives -1.
int LayerListColumns::At(int x) const
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int c = 0; c < 5; ++c) {
        right += widths[c];
        if (x < right)
            return c;
    }
    return -1;
}

LayerListColumns LayerListColumns::ForWidth(int clientWidth, int activeImageWidth, int stateImageWidth,
                                            int widestCountText)
{
    LayerListColumns columns;
    columns.widths[kActiveColumn] = activeImageWidth + 4;
    columns.widths[kStateColumn] = stateImageWidth + 4;
    columns.widths[kScaleColumn] = 80;
    columns.widths[kCountColumn] = std::max(45, widestCountText + 4);
    // The name column takes what the others leave: 280 wide with two 21-pixel images and a
    // 45-pixel count column leaves 280 - 25 - 25 - 80 - 45 = 105. In a narrow list it shrinks to 0
    // rather than below.
    columns.widths[kNameColumn] =
        std::max(0, clientWidth - columns.widths[0] - columns.widths[1] - columns.widths[kScaleColumn] -
                        columns.widths[kCountColumn]);
    return columns;
}

// ---- the document ----

CLayerDoc::CLayerDoc(CLayerWindowHost& host) : m_host(host)
{
    m_columns = LayerListColumns::ForWidth(280, 21, 21);
}

// Rows of one drawing mean nothing in another, so selection, anchor, drag and pending edits are
// all dropped. Binding the same drawing again keeps them.
void CLayerDoc::Bind(CZandrelDoc* drawing)
{
    if (drawing == m_drawing)
        return;
    m_drawing = drawing;
    // Another drawing may take the place of one that is gone: its shapes are counted anew.
    m_lastDrawing = nullptr;
    m_selection.clear();
    m_anchor = -1;
    m_dropRow = -1;
    m_dragging = false;
    m_renameRow = -1;
    m_scaleRow = -1;
}

bool CLayerDoc::ValidIndex(int i) const
{
    // A true answer also means that there is a drawing, which lets callers use m_drawing without a
    // test of their own.
    return m_drawing != nullptr && i >= 0 && i < m_drawing->GetLayerCount();
}

int CLayerDoc::GetLayerCount() const
{
    return m_drawing != nullptr ? m_drawing->GetLayerCount() : 0;
}

std::string CLayerDoc::GetLayerName(int i) const
{
    return ValidIndex(i) ? m_drawing->GetLayer(i).m_name : std::string();
}

int CLayerDoc::GetLayerScaleIndex(int i) const
{
    return ValidIndex(i) ? m_drawing->GetLayer(i).m_scaleIndex : 0;
}

std::string CLayerDoc::GetLayerScaleText(int i) const
{
    if (!ValidIndex(i))
        return {};
    const int index = m_drawing->GetLayer(i).m_scaleIndex;
    // Index -1 is the drawing's custom scale: its text is built from the ratio, not read from a
    // table.
    if (index == -1) {
        const ScaleRatio ratio = m_drawing->GetScale(-1);
        return std::to_string(ratio.first) + " : " + std::to_string(ratio.second) + LoadString(12500);
    }
    const bool english = m_drawing->IsEnglishUnits();
    // An index outside the table has no text (the ids beyond it hold other strings).
    if (index < 1 || index > (english ? kEnglishScales : kMetricScales))
        return {};
    return LoadString((english ? kEnglishScaleBase : kMetricScaleBase) + UINT(index));
}

std::string CLayerDoc::GetLayerShapeCountText(int i) const
{
    return ValidIndex(i) ? std::to_string(m_drawing->GetLayer(i).GetShapeCount(true)) : std::string();
}

int CLayerDoc::GetLayerState(int i) const
{
    if (!ValidIndex(i))
        return kLayerVisible;
    const CLayer& layer = m_drawing->GetLayer(i);
    // Hidden wins when both flags are set.
    return layer.m_hidden ? kLayerHidden : layer.m_greyed ? kLayerGrayed : kLayerVisible;
}

bool CLayerDoc::IsInactiveLayer(int i) const
{
    return m_drawing == nullptr || i != m_drawing->GetActiveLayerIndex();
}

bool CLayerDoc::CanDelete() const
{
    return !m_selection.empty() && GetLayerCount() >= 2;
}

bool CLayerDoc::CanMerge() const
{
    return m_drawing != nullptr && m_selection.size() > 1;
}

// The active layer is left out, just as HideLayers and GrayLayers pass over it.
int CLayerDoc::CountSelectedWithStateOtherThan(int state) const
{
    int count = 0;
    for (int i : m_selection)
        if (ValidIndex(i) && IsInactiveLayer(i) && GetLayerState(i) != state)
            ++count;
    return count;
}

// ---- selection ----

bool CLayerDoc::IsSelected(int row) const
{
    return std::find(m_selection.begin(), m_selection.end(), row) != m_selection.end();
}

// Keeps each row in the selection at most once, though in the order of selecting, not of the list.
void CLayerDoc::Select(int row)
{
    if (!IsSelected(row))
        m_selection.push_back(row);
}

// Call this after deleting a layer: rows behind it move up by one. Removing 3 from 1, 3, 4 leaves
// 1, 3, where 3 is the former 4.
void CLayerDoc::RemoveFromSelection(int index)
{
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), index), m_selection.end());
    for (int& i : m_selection)
        if (i > index)
            --i;
}

// ---- commands ----

void CLayerDoc::NewLayer()
{
    if (m_drawing == nullptr)
        return;
    m_drawing->AddLayer();
    m_host.RepaintList();
    m_drawing->NotifyLayersChanged();
}

void CLayerDoc::DeleteLayers()
{
    if (m_drawing == nullptr)
        return;
    // Indices of another drawing never reach the layer array.
    m_selection.erase(
        std::remove_if(m_selection.begin(), m_selection.end(), [&](int i) { return !ValidIndex(i); }),
        m_selection.end());
    if (m_selection.empty() || m_drawing->GetLayerCount() < 2) {
        m_host.ShowMessage(LoadString(IDS_CANNOT_DELETE_LAST), MB_ICONHAND);
        return;
    }
    // A drawing keeps one layer: with every layer selected, the last one asked about stays.
    bool keptOne = false;
    // The index moves on only past a layer that stays, because after a deletion the next layer
    // slides into the same place. With three layers all selected and confirmed, index 0 is deleted
    // twice, and then the count of 1 ends the loop.
    for (int i = 0; i < m_drawing->GetLayerCount();) {
        if (!IsSelected(i)) {
            ++i;
            continue;
        }
        if (m_drawing->GetLayerCount() < 2) {
            keptOne = true;
            break;
        }
        if (!ConfirmLayerDeletion(m_drawing->GetLayer(i), m_host)) {
            ++i;
            continue;
        }
        m_drawing->DeleteLayer(i);
        // The selection must shift with the layers, or the next pass would test the wrong one.
        RemoveFromSelection(i);
    }
    // Layers the user refused to delete are deselected as well.
    m_selection.clear();
    m_drawing->NotifyLayersChanged();
    if (keptOne)
        m_host.ShowMessage(LoadString(IDS_CANNOT_DELETE_LAST), MB_ICONHAND);
}

void CLayerDoc::MergeSelection()
{
    if (m_drawing == nullptr)
        return;
    std::vector<int> merged;
    for (int i : m_selection)
        if (ValidIndex(i))
            merged.push_back(i);
    if (merged.size() < 2)
        return;
    m_host.SetBusy(true);
    const int scale = m_drawing->GetLayer(merged[0]).m_scaleIndex;
    // Layers merge only when their scale indexes are equal. This is tested before the
    // confirmation, so nobody confirms a merge that is then refused.
    const bool sameScale = std::all_of(merged.begin(), merged.end(),
                                       [&](int i) { return m_drawing->GetLayer(i).m_scaleIndex == scale; });
    if (!sameScale) {
        m_host.ShowMessage(LoadString(IDS_MERGE_SAME_SCALE), MB_ICONWARNING);
        // Every way out after SetBusy(true) has to switch the busy state off again.
        m_host.SetBusy(false);
        return;
    }
    if (!m_host.AskOkCancel(LoadString(IDS_NOT_UNDOABLE))) {
        m_host.SetBusy(false);
        return;
    }
    // The indexes are passed in the order of selecting, not sorted.
    m_drawing->MergeLayers(int(merged.size()), merged.data());
    m_drawing->NotifyLayersChanged();
    // The old indexes no longer fit the merged layers.
    m_selection.clear();
    m_host.RepaintList();
    m_host.SetBusy(false);
}

// Writes both flags for each layer, so a layer leaves with exactly one state; visible clears both.
// Only ShowLayers includes the active layer, so it cannot be hidden or grayed from here.
void CLayerDoc::SetSelectedStates(int state, bool withActive)
{
    if (m_drawing == nullptr)
        return;
    for (int i : m_selection)
        if (ValidIndex(i) && (withActive || IsInactiveLayer(i))) {
            m_drawing->GetLayer(i).m_hidden = state == kLayerHidden;
            m_drawing->GetLayer(i).m_greyed = state == kLayerGrayed;
        }
    // The drawing's views show the change at once and it counts as a change of the drawing.
    m_drawing->NotifyLayersChanged();
    m_host.RepaintList();
}

void CLayerDoc::ShowLayers()
{
    SetSelectedStates(kLayerVisible, true);
}

void CLayerDoc::HideLayers()
{
    SetSelectedStates(kLayerHidden, false);
}

void CLayerDoc::GrayLayers()
{
    SetSelectedStates(kLayerGrayed, false);
}

// First means selected first, which need not be the topmost row; stale rows are skipped.
void CLayerDoc::RenameFirstSelected()
{
    for (int i : m_selection)
        if (ValidIndex(i)) {
            BeginRename(i);
            return;
        }
}

// ---- the list's clicks ----

void CLayerDoc::ActivateLayer(int row)
{
    if (!ValidIndex(row))
        return;
    m_drawing->SetActiveLayer(row);
    CLayer* active = m_drawing->GetActiveLayer();
    // The active layer has to be visible, so activating a hidden or grayed one shows it.
    active->m_hidden = false;
    active->m_greyed = false;
    m_drawing->NotifyLayersChanged();
    m_host.RepaintList();
}

// Steps from visible to grayed to hidden and back to visible. The active layer does not cycle; it
// is only made visible.
void CLayerDoc::CycleLayerState(int row)
{
    if (!ValidIndex(row))
        return;
    CLayer& layer = m_drawing->GetLayer(row);
    if (!IsInactiveLayer(row)) {
        layer.m_hidden = false;
        layer.m_greyed = false;
    } else {
        switch (GetLayerState(row)) {
        case kLayerHidden:
            layer.m_hidden = false;
            layer.m_greyed = false;
            break;
        case kLayerVisible:
            layer.m_hidden = false;
            layer.m_greyed = true;
            break;
        default:
            layer.m_hidden = true;
            layer.m_greyed = false;
            break;
        }
    }
    m_drawing->NotifyLayersChanged();
    m_host.RepaintList();
}

void CLayerDoc::BeginRename(int row)
{
    if (!ValidIndex(row))
        return;
    m_renameRow = row;
    m_host.ShowRenameEditor(row, GetLayerName(row));
}

void CLayerDoc::EndRename()
{
    if (m_renameRow < 0)
        return;
    // Taking the text may end the editor's focus and call back here.
    const int row = m_renameRow;
    // Cleared before the text is taken, so a nested call returns at the first test instead of
    // renaming twice.
    m_renameRow = -1;
    const std::optional<std::string> typed = m_host.TakeRenameText();
    // No text means that the edit was given up.
    if (!typed || m_drawing == nullptr)
        return;
    switch (RenameLayer(*m_drawing, row, *typed, m_host)) {
    case LayerRenameResult::Renamed:
        m_host.RepaintList();
        break;
    case LayerRenameResult::NameTaken:
        // The editor opens again with the layer's present name, not the refused one.
        BeginRename(row);
        break;
    case LayerRenameResult::Unchanged:
        break;
    }
}

void CLayerDoc::BeginScaleChoice(int row)
{
    if (!ValidIndex(row))
        return;
    m_scaleRow = row;
    // A custom scale has no entry: the list opens with none selected.
    const int index = GetLayerScaleIndex(row);
    // List entries count from 0 and scale indexes from 1, so scale 5 preselects entry 4;
    // EndScaleChoice adds the 1 back.
    m_host.ShowScaleChoice(row, LayerScaleTexts(m_drawing->IsEnglishUnits()), index >= 1 ? index - 1 : -1);
}

void CLayerDoc::EndScaleChoice()
{
    if (m_scaleRow < 0)
        return;
    const int row = m_scaleRow;
    // Reset first, as in EndRename, so one choice is taken once.
    m_scaleRow = -1;
    const std::optional<int> chosen = m_host.TakeScaleChoice();
    if (!chosen || !ValidIndex(row))
        return;
    // Closing without a choice keeps the scale, the custom one included.
    const int count = m_drawing->IsEnglishUnits() ? kEnglishScales : kMetricScales;
    if (*chosen < 0 || *chosen >= count)
        return;
    CLayer& layer = m_drawing->GetLayer(row);
    if (layer.m_scaleIndex == *chosen + 1)
        return;
    // Only the index: the shapes keep their coordinates.
    layer.m_scaleIndex = *chosen + 1;
    m_drawing->NotifyLayersChanged();
}

// ---- press, drag and release ----

void CLayerDoc::SetGeometry(int rowHeight, const LayerListColumns& columns)
{
    // RowAt divides by the row height, so it must not be 0.
    m_rowHeight = std::max(1, rowHeight);
    m_columns = columns;
}

// With includeEnd the place just behind the last row counts too, as a drop target. With three rows
// of 20 pixels, y 65 gives row 3 only then, and y 80 gives -1 either way.
int CLayerDoc::RowAt(int y, bool includeEnd) const
{
    if (y < 0)
        return -1;
    const int row = y / m_rowHeight;
    const int last = includeEnd ? GetLayerCount() : GetLayerCount() - 1;
    return row <= last ? row : -1;
}

// The first two columns act at once on the press. Elsewhere an unselected row is only remembered
// for Release to select, while a selected row starts a drag.
bool CLayerDoc::Press(int x, int y, std::uint32_t now)
{
    m_pressedRow = -1;
    const int row = RowAt(y, false);
    const int column = m_columns.At(x);
    if (row >= 0) {
        if (column == kActiveColumn)
            ActivateLayer(row);
        else if (column == kStateColumn)
            CycleLayerState(row);
        else
            m_pressedRow = row;
    }
    EndRename();
    if (m_pressedRow >= 0 && IsSelected(m_pressedRow)) {
        m_dropRow = m_pressedRow;
        // Release must not treat this press as a selection as well, which would reduce a multiple
        // selection to one row.
        m_pressedRow = -1;
        m_dragging = true;
        m_pressTime = now;
        m_lastDropChange = now;
    }
    return true;
}

// Works out the drop row and tells the caller what to do about scrolling, the timer and
// repainting. With rows of 20 pixels and scrollY 40, the first visible row is 2: reaching it
// starts the timer, and resting there for more than 250 ms scrolls to 20.
CLayerDoc::DragStep CLayerDoc::DragMove(int cursorY, int scrollY, int clientHeight, std::uint32_t now)
{
    DragStep step;
    if (!m_dragging)
        return step;
    const int first = RowAt(scrollY, true);
    const int cursor = RowAt(cursorY, true);
    // This is -1 when the bottom of the view lies beyond the end of the list, and then there is no
    // downward scrolling.
    const int last = RowAt(scrollY + clientHeight, true);
    const bool onFirst = cursor >= 0 && cursor == first && first > 0;
    const bool onLast = !onFirst && cursor >= 0 && cursor == last && last >= 1;
    if (onFirst || onLast) {
        if (m_dropRow == cursor) {
            if (now - m_lastDropChange > kAutoScrollDelay) {
                step.scrollTo = onFirst ? std::max(0, scrollY - m_rowHeight) : scrollY + m_rowHeight;
                // Restarting the wait limits scrolling to one row per delay.
                m_lastDropChange = now;
            }
            return step;
        }
        m_dropRow = cursor;
        m_lastDropChange = now;
        step.startTimer = true;
        step.repaint = true;
        return step;
    }
    if (cursor != m_dropRow) {
        step.stopTimer = true;
        m_dropRow = cursor;
        step.repaint = true;
    }
    return step;
}

// Ends a press in one of three ways: a short click on a selected row's name or scale opens its
// editor, any other drag drops the selected layers, and a press on an unselected row changes the
// selection.
void CLayerDoc::Release(int x, int y, std::uint32_t now, bool ctrl, bool shift)
{
    if (m_dragging && now - m_pressTime < kClickTime) {
        const int column = m_columns.At(x);
        if (RowAt(y, false) == m_dropRow && (column == kNameColumn || column == kScaleColumn)) {
            const int row = m_dropRow;
            // The drag ends before the editor opens, so later mouse moves do not continue it.
            m_dragging = false;
            m_dropRow = -1;
            if (column == kNameColumn)
                BeginRename(row);
            else
                BeginScaleChoice(row);
            return;
        }
    }
    if (m_dragging) {
        m_dragging = false;
        const int drop = m_dropRow;
        m_dropRow = -1;
        if (drop >= 0 && drop <= GetLayerCount()) {
            // Only valid rows remain, so a selection that is not empty also proves that there is a
            // drawing to move layers in.
            m_selection.erase(
                std::remove_if(m_selection.begin(), m_selection.end(), [&](int i) { return !ValidIndex(i); }),
                m_selection.end());
            // The layers are handed over in list order, whatever order they were selected in.
            std::sort(m_selection.begin(), m_selection.end());
            if (!m_selection.empty())
                m_drawing->MoveLayers(m_selection, drop);
        }
        m_anchor = m_pressedRow;
        m_host.UpdateButtons();
        m_host.RepaintList();
        return;
    }
    if (m_pressedRow >= 0) {
        // Ctrl adds to the selection instead of replacing it.
        if (!ctrl)
            m_selection.clear();
        if (shift) {
            // With the anchor at 2, Shift and a press on row 5 select 2 to 5, and an upward range
            // works the same way. Afterwards the pressed row is the new anchor.
            if (m_anchor >= 0)
                for (int r = std::min(m_anchor, m_pressedRow); r <= std::max(m_anchor, m_pressedRow); ++r)
                    Select(r);
        } else {
            Select(m_pressedRow);
        }
    }
    m_anchor = m_pressedRow;
    m_host.UpdateButtons();
    m_host.RepaintList();
}

// Compares the drawing with the last snapshot and stores the new one, so a change is reported
// once. Cheap signs are compared first: drawing, change count, layer count and each layer's direct
// shape count. Only when one differs are the full counts taken.
CLayerDoc::ListChange CLayerDoc::TakeListChange()
{
    // Idle time asks this over and over: walk the shapes only when the drawing says it changed.
    std::vector<std::size_t> topCounts(std::size_t(std::max(GetLayerCount(), 0)));
    // Without a drawing the vector is empty, so the loop never touches the null pointer.
    for (int i = 0; i < int(topCounts.size()); ++i)
        topCounts[std::size_t(i)] = m_drawing->GetLayer(i).m_shapes.size();
    const std::uint64_t changeCount = m_drawing != nullptr ? m_drawing->GetChangeCount() : 0;
    if (m_drawing == m_lastDrawing && changeCount == m_lastChangeCount && topCounts == m_lastTopCounts &&
        GetLayerCount() == m_lastCount)
        return ListChange::None;
    m_lastDrawing = m_drawing;
    m_lastChangeCount = changeCount;
    m_lastTopCounts = std::move(topCounts);

    std::vector<int> shapeCounts(std::size_t(std::max(GetLayerCount(), 0)));
    for (int i = 0; i < int(shapeCounts.size()); ++i)
        shapeCounts[std::size_t(i)] = m_drawing->GetLayer(i).GetShapeCount(true);
    const bool rows = GetLayerCount() != m_lastCount;
    const bool counts = shapeCounts != m_lastShapeCounts;
    m_lastCount = GetLayerCount();
    m_lastShapeCounts = std::move(shapeCounts);
    // A changed number of rows outranks changed counts; a change that touches neither, such as a
    // rename, gives None.
    return rows ? ListChange::Rows : counts ? ListChange::ShapeCounts : ListChange::None;
}
