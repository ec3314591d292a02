#pragma once

// The Layers window's document: it holds no layers of its own but binds to one open drawing,
// answers what the list and the header ask about its layers and carries out the window's
// layer commands on it. The layer list's selection and its mouse logic live here as well, so
// that the window classes only draw and forward input.

#include "platform/WinTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class CLayer;
class CZandrelDoc;

// What the document and the list need of the windows around them.
class CLayerWindowHost {
public:
    virtual ~CLayerWindowHost() = default;
    // Message boxes, their texts already formatted. Yes/No has No as the default, OK/Cancel has
    // Cancel as the default and a warning icon; icon is one of the MB_ICON values.
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual bool AskOkCancel(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text, std::uint32_t icon) = 0;
    // Set while a message box of the document is up, so that the frame does not rebind.
    virtual void SetBusy(bool busy) {}
    virtual void RepaintList() {}
    virtual void UpdateButtons() {}
    // The in-place name editor over the row, holding the name and with all of it selected.
    virtual void ShowRenameEditor(int row, const std::string& name) {}
    // The editor's text when it is shown, hiding it; nothing when it is hidden.
    virtual std::optional<std::string> TakeRenameText() { return std::nullopt; }
    // The scale drop-down over the row with its entries, the entry selected (-1 none) and open.
    virtual void ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected) {}
    // The drop-down's selected entry (-1 none) when it is shown, hiding it; nothing when hidden.
    virtual std::optional<int> TakeScaleChoice() { return std::nullopt; }
};

// A layer's display state as the list shows it.
enum LayerState { kLayerVisible = 0, kLayerGrayed = 1, kLayerHidden = 2 };

// The text of string id with its %s marks replaced by the arguments in turn (the text is never
// read as a format, so names may hold any character).
std::string FormatLayerMessage(UINT id, std::initializer_list<std::string> arguments);

// True when the layer may go: it holds no shapes, or the user answered Yes to message 647.
bool ConfirmLayerDeletion(const CLayer& layer, CLayerWindowHost& host);

// The name editor's verdict, shared by the Layers window and Layer Setup.
enum class LayerRenameResult { Unchanged, Renamed, NameTaken };
// Renames layer index of the drawing to name (UTF-8) when it is free; a taken name shows message
// 6113 through the host. Notifies the drawing's views on a rename.
LayerRenameResult RenameLayer(CZandrelDoc& drawing, int index, const std::string& name,
                              CLayerWindowHost& host);

// The scale tables' texts of the drawing's units; entry k stands for scale index k + 1.
std::vector<std::string> LayerScaleTexts(bool englishUnits);

// Which drawing the Layers window and Layer Setup show: the active view's drawing; else, while
// some other kind of window is active, the current one when it is still open; else none.
CZandrelDoc* ChooseLayerDrawing(bool hasActiveChild, CZandrelDoc* activeViewDrawing, CZandrelDoc* current,
                                bool currentStillOpen);

// Widths of the list's five columns: active marker, state, name, scale, object count.
struct LayerListColumns {
    int widths[5] = {};
    // Left edge of a column.
    int Left(int column) const;
    // The column under x, or -1 past the right edge.
    int At(int x) const;
    // The count column is 45 pixels, or wider when the widest count's text needs it (its two
    // 2-pixel margins included); the name column takes what is left.
    static LayerListColumns ForWidth(int clientWidth, int activeImageWidth, int stateImageWidth,
                                     int widestCountText = 0);
};

class CLayerDoc {
public:
    explicit CLayerDoc(CLayerWindowHost& host);

    // ---- binding ----
    CZandrelDoc* GetDrawing() const { return m_drawing; }
    // Another drawing clears the selection: its indices named the old drawing's layers.
    void Bind(CZandrelDoc* drawing);

    // ---- queries; an index outside the layer array gives the empty answer ----
    int GetLayerCount() const;
    std::string GetLayerName(int i) const;
    int GetLayerScaleIndex(int i) const;
    // The scale table's text, or for the custom scale its ratio marked as custom.
    std::string GetLayerScaleText(int i) const;
    std::string GetLayerShapeCountText(int i) const;
    int GetLayerState(int i) const;
    bool IsInactiveLayer(int i) const;

    // ---- enabling, as the menu and the header buttons show it ----
    bool CanNew() const { return m_drawing != nullptr; }
    bool CanDelete() const;
    bool CanMerge() const;
    bool CanShow() const { return CountSelectedWithStateOtherThan(kLayerVisible) > 0; }
    bool CanHide() const { return CountSelectedWithStateOtherThan(kLayerHidden) > 0; }
    bool CanGray() const { return CountSelectedWithStateOtherThan(kLayerGrayed) > 0; }
    // Selected layers other than the active one whose state differs from state.
    int CountSelectedWithStateOtherThan(int state) const;

    // ---- commands ----
    void NewLayer();
    void DeleteLayers();
    void MergeSelection();
    void ShowLayers();
    void HideLayers();
    void GrayLayers();
    // Rename Layer: the name editor on the first selected row.
    void RenameFirstSelected();

    // ---- the list's selection, in the order rows were added ----
    const std::vector<int>& GetSelection() const { return m_selection; }
    bool IsSelected(int row) const;
    void ClearSelection() { m_selection.clear(); }
    void Select(int row);

    // ---- the list's clicks ----
    // Makes the row's layer active and visible.
    void ActivateLayer(int row);
    // The active layer becomes visible; another goes hidden -> visible -> grayed -> hidden.
    void CycleLayerState(int row);
    void BeginRename(int row);
    void EndRename();
    void BeginScaleChoice(int row);
    void EndScaleChoice();

    // A press at a point of the list (logical coordinates, rows of height rowHeight). Returns
    // true when the list should capture the mouse.
    bool Press(int x, int y, std::uint32_t now);
    // A mouse move while the button is down: scrolls or moves the drop row (see DragStep).
    struct DragStep {
        std::optional<int> scrollTo; // new vertical scroll position
        bool startTimer = false;     // keep feeding the cursor while it rests on an edge row
        bool stopTimer = false;
        bool repaint = false;
    };
    DragStep DragMove(int cursorY, int scrollY, int clientHeight, std::uint32_t now);
    void Release(int x, int y, std::uint32_t now, bool ctrl, bool shift);

    void SetGeometry(int rowHeight, const LayerListColumns& columns);
    int GetRowHeight() const { return m_rowHeight; }
    const LayerListColumns& GetColumns() const { return m_columns; }
    bool IsDragging() const { return m_dragging; }
    int GetDropRow() const { return m_dropRow; }
    int GetAnchor() const { return m_anchor; }
    int GetRenameRow() const { return m_renameRow; }
    int GetScaleRow() const { return m_scaleRow; }
    // What differs (and is remembered) from what the list showed when last asked: the number
    // of rows, or only the shape counts the rows show (any change of a layer's shapes, a group
    // made or undone among them).
    enum class ListChange { None, ShapeCounts, Rows };
    ListChange TakeListChange();

private:
    bool ValidIndex(int i) const;
    // Gives the selected layers the state, the active one only when withActive.
    void SetSelectedStates(int state, bool withActive);
    void RemoveFromSelection(int index);
    int RowAt(int y, bool includeEnd) const;

    CLayerWindowHost& m_host;
    CZandrelDoc* m_drawing = nullptr;
    std::vector<int> m_selection;
    int m_rowHeight = 18;
    LayerListColumns m_columns;
    int m_lastCount = -1;
    std::vector<int> m_lastShapeCounts;
    // What the last look saw cheaply: the drawing, its change count and the number of shapes
    // at the top of each layer. While they stay, the deep counts are not walked again.
    const CZandrelDoc* m_lastDrawing = nullptr;
    std::uint64_t m_lastChangeCount = 0;
    std::vector<std::size_t> m_lastTopCounts;
    int m_anchor = -1;
    int m_pressedRow = -1;
    int m_dropRow = -1;
    bool m_dragging = false;
    std::uint32_t m_lastDropChange = 0;
    std::uint32_t m_pressTime = 0;
    int m_renameRow = -1;
    int m_scaleRow = -1;
};
