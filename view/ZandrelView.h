#pragma once

// The window that shows one drawing document and turns the user's input into changes of it.
// Several views may show one document: they share its zoom, rulers, grid, units, layers and
// saved views; each keeps its own tool, selection, scroll position, in-place text editor and
// operation contexts. The view is headless: it paints into device contexts its window hands
// it and reaches the window through CViewHost.

#include "document/DocFirstView.h"
#include "document/DocObserver.h"
#include "geometry/Mapper.h"
#include "platform/CmdTarget.h"
#include "shapes/ShapeView.h"
#include "text/InplaceEdit.h"
#include "text/InplaceEditHost.h"
#include "view/ViewHost.h"

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

class CDC;
class CRgn;
class CZandrelDoc;

// Tools and pick modes the view itself looks at (command ids).
constexpr int kToolArrow = 41000;
constexpr int kToolEditDatum = 41051;
constexpr int kPickFillet = 41156;
constexpr int kPickCrosshairKept = 41169;
constexpr int kPickLayer = 41171;

// Height of a ruler strip, in pixels.
constexpr int kRulerSize = 18;
// The margin around the drawing inside the view, in pixels.
constexpr int kDrawingMargin = 50;

// Colours the view paints its frame and buttons with.
constexpr COLORREF kColor3DLight = RGB(0xE3, 0xE3, 0xE3);
constexpr COLORREF kColorScrollBar = RGB(0xC8, 0xC8, 0xC8);

// The six shape-operation contexts the view owns (attach, add, subtract, trim, chamfer,
// fillet). The operations' own classes derive from COperationContext.
class COperationContext {
public:
    virtual ~COperationContext() = default;
};
enum class OperationSlot { Attach, Add, Subtract, Trim, Chamfer, Fillet };
constexpr int kOperationSlotCount = 6;
// Makes a view's context of one slot; installed by the editing tools (null: none exists).
using OperationContextFactory = std::unique_ptr<COperationContext> (*)(OperationSlot slot);
void SetOperationContextFactory(OperationContextFactory factory);

// Where the view's child windows stand for a client size (right and bottom edges exclusive).
struct ViewChildRects {
    RECT vScrollBar;
    RECT hScrollBar;
    RECT fillSwatch;
    RECT lineStyleSwatch;
    RECT statusText;
    RECT zoomText;
    RECT cornerBox;
};

// The zoom text: "2x", "-4x", "1.5x", "-1.3x".
std::string FormatZoomText(std::int32_t shift, double factor);

class CZandrelView : public CCmdTarget,
                     public CShapeView,
                     public CDocObserver,
                     public CDocFirstView,
                     public CInplaceEditHost {
public:
    explicit CZandrelView(CViewHost& host);
    ~CZandrelView() override;
    CZandrelView(const CZandrelView&) = delete;
    CZandrelView& operator=(const CZandrelView&) = delete;

    // --- Lifecycle ---------------------------------------------------------------------------
    // Binds the view to the document: it registers as an observer and, when the document has
    // none, as its first view; computes the metrics, shows the zoom text, and from here on
    // paints.
    void OnInitialUpdate(CZandrelDoc& document);
    // Leaves the document (observer and first view); the destructor does it too.
    void OnDestroy();
    void OnActivateView(bool activate);
    // The window's new client size: the scroll bars follow (the window places its children
    // with LayoutChildren).
    void OnSize(int width, int height);
    static ViewChildRects LayoutChildren(SIZE client);
    void OnSetFocus();
    void OnKillFocus();
    void OnTimer(UINT id);
    CZandrelDoc* GetDocument() const { return m_document; }
    bool IsInitialised() const { return m_initialised; }
    CViewHost& GetHost() const { return m_host; }

    // --- Painting ----------------------------------------------------------------------------
    // The window's paint: background, then the drawing, with the cursor marks taken down and
    // put back round it. dc draws in client pixels, clipped to what is to be repainted.
    void OnPaint(CDC& dc);
    void OnDraw(CDC& dc);
    void PaintBackground(CDC& dc);
    void DrawLayerButtons(CDC& dc);
    void DrawShapes(CDC& dc);
    void DrawSelectionHandles(CDC& dc);
    void DrawRulers(CDC& dc, const CRgn& savedClip);
    void DrawGrid(CDC& dc, int x0, int y0);
    void DrawPageBreaks(CDC& dc, int x0, int y0);
    // The label of major tick index with the label step of the ruler parameters.
    std::string GetRulerLabel(int index, int labelStep) const;
    // The visible part of the drawing, in client pixels.
    RECT GetDrawingClipRect() const;
    // The area the drawing is shown in: the client area less the scroll bars and rulers.
    SIZE GetDrawingAreaSize() const;

    // Cursor marks (crosshair and ruler marks), drawn exclusive-or at the last cursor point.
    bool IsCrossHairAllowed() const;
    void DrawCrossHair(CDC* dc);
    void DrawRulerMarks(CDC* dc);
    // Nested hide (false) and show (true) of the marks; shown while the counter is 1.
    void ShowCursorMarks(bool show);
    void SetLastCursorPoint(POINT client) { m_lastCursor = client; }
    POINT GetLastCursorPoint() const { return m_lastCursor; }
    void OnMouseLeave();

    // --- Zoom, scrolling, saved views ------------------------------------------------------
    POINT GetScrollOrigin(bool withMargin) const;
    void UpdateDrawingMetrics();
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void ScrollContents(int dx, int dy);
    // code: low byte the horizontal request, high byte the vertical one (0xFF none).
    bool OnScroll(UINT code, int pos, bool doScroll);
    bool OnScrollBy(SIZE delta, bool doScroll);
    // From the view's own bars (SB_* codes) and the wheel (delta 120 a notch, away positive).
    void OnHScroll(UINT code, int pos);
    void OnVScroll(UINT code, int pos);
    bool OnMouseWheel(int delta);
    const ViewScrollBarState& GetScrollBarState(int barId) const;

    void ZoomAroundCentre(double factor, int steps);
    // Whether the zoom may go steps further in (up to the drawing's maximum shift) or out
    // (down to 1/8).
    bool CanZoomIn(int steps) const;
    bool CanZoomOut(int steps) const;
    // Back to the zoom and scroll origin before the last zoom change; twice returns.
    void RestorePreviousZoom();
    void UpdateZoomText();
    void GoToSavedView(int index);
    // Save View: asks for a name and shortcut and adds the view (shortcut order first).
    void SaveView();
    // Delete All Views, after asking.
    void DeleteAllViews();

    // --- Selection ---------------------------------------------------------------------------
    // Selected shapes of the active layer, in selection order (not owned).
    std::list<CQVShape*>& GetSelection() { return m_selection; }
    bool IsShapeSelected(const CQVShape* shape) const;
    // Removes and invalidates locked shapes (flag 1) and dimension texts (flag 2).
    void DropFromSelection(int flags);
    // Deletes every unlocked selected shape from the document; the caller records undo first.
    void DeleteSelection();
    void InvalidateSelection();
    // Empties the selection, invalidating the shapes when asked.
    void ClearSelection(bool invalidate);

    // --- In-place text editing ---------------------------------------------------------------
    // Starts editing a text shape in place; rotation, when given, is the angle the shape was
    // turned back from about centre, and it is turned again when editing ends.
    void BeginTextEdit(CQVShape* shape, std::optional<std::pair<Fixed, LongPoint>> rotation);
    void EndTextEdit();
    bool IsEditingText() const { return m_editingText; }
    CQVShape* GetEditedTextShape() const { return m_editedShape; }
    CInplaceEdit& GetInplaceEdit() { return m_inplaceEdit; }

    // --- Tool state --------------------------------------------------------------------------
    int GetCurrentTool() const { return m_currentTool; }
    void SetCurrentTool(int tool) { m_currentTool = tool; }
    int GetPickMode() const { return m_pickMode; }
    void SetPickMode(int mode) { m_pickMode = mode; }
    bool IsHandleDragging() const { return m_handleDrag; }
    // The context of one operation slot; null until the editing tools supply them.
    COperationContext* GetOperationContext(OperationSlot slot) const;

    // Drops the redo part of the undo history (action 0) or records an undo step; nothing
    // until the view has an undo history.
    void SaveUndo(int action);

    // --- CShapeView --------------------------------------------------------------------------
    CShapeDocument* GetShapeDocument() override;
    CMapper& GetMapper() override { return m_mapper; }
    std::unique_ptr<CDC> CreateClientDC() override;
    void SetHandleDrag(bool dragging) override { m_handleDrag = dragging; }
    void SetPanelFieldText(int field, int labelCode, Fixed value) override {}
    void ClearPanelFields() override {}
    void ShowCursorPosition(POINT client, bool checkWindow) override {}
    void InvalidateShape(CQVShape* shape, bool withHandles) override;
    void SelectShape(CQVShape* shape, bool keepSelection, bool withoutLabel) override;
    void DeselectShape(CQVShape* shape, bool withLabel) override;
    CLinkVertexList* GetActiveLinkList() override;
    void ShowDragImage(bool show) override {}
    void DragShowNolock(bool show) override {}
    void ShowSelectionHandles(bool show, bool redrawNow) override;
    void SetCursorLabel(int stringId) override {}
    void EndMouseTracking(bool restoreArrow) override {}
    void ClampToDrawing(LongPoint* p) override {}
    bool IsPointInDrawing(const LongPoint* p) override;
    void SnapPoint(LongPoint* p, bool snapToObjects) override {}
    void SnapToGridStep(Fixed* length) override {}
    void AutoScroll(POINT client, bool force) override {}
    void GetScrollOrigin(POINT* out, bool withMargin) override { *out = GetScrollOrigin(withMargin); }
    void GetDrawingAreaSize(SIZE* out) override { *out = GetDrawingAreaSize(); }
    void GetRulerOffset(POINT* out) override { *out = {0, 0}; }
    CTrackEventSource& GetTrackEvents() override;

    // --- CDocObserver and CDocFirstView ------------------------------------------------------
    void OnDocumentUpdate(CZandrelDoc& document, CDocObserver* sender, int hint,
                          const DocHintPayload& payload) override;
    POINT GetFileScrollPosition() const override { return GetScrollOrigin(true); }
    CShapeView* GetShapeView() override { return this; }

    // --- CInplaceEditHost --------------------------------------------------------------------
    void CreateCaret(int width, int height) override;
    void SetCaretPos(POINT client) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;
    void InvalidateRect(const RECT& client, bool erase) override;
    void UpdateWindow() override;
    CClipboard& GetClipboard() override;
    void GrowDrawingToRect(const LongRect& rect) override;

private:
    void RegisterCommands();
    void DrawCursorMark(CDC* dc, bool crosshair);
    void InvalidateAll();
    int RulerOffset() const;
    ViewScrollBarState& Bar(int barId);

    CViewHost& m_host;
    CZandrelDoc* m_document = nullptr;
    CDocMapper m_mapper{nullptr};
    bool m_initialised = false;

    int m_currentTool = kToolArrow;
    int m_pickMode = 0;
    POINT m_lastCursor{-1, -1};
    CQVShape* m_lastCreatedShape = nullptr;
    short m_overlayCount = 0;
    bool m_handleDrag = false;
    bool m_mouseLeaveTracking = false;

    std::array<std::unique_ptr<COperationContext>, kOperationSlotCount> m_contexts;

    bool m_editingText = false;
    CQVShape* m_editedShape = nullptr;
    std::optional<std::pair<Fixed, LongPoint>> m_editRotation;
    CInplaceEdit m_inplaceEdit;

    std::list<CQVShape*> m_selection;

    // Drawing metrics: zoomed drawing size, line and page steps.
    int m_drawingWidth = 0;
    int m_drawingHeight = 0;
    int m_lineStepX = 36;
    int m_lineStepY = 36;
    int m_pageStepX = 360;
    int m_pageStepY = 360;
    SIZE m_client{0, 0};
    ViewScrollBarState m_vBar;
    ViewScrollBarState m_hBar;
    // Grid and page-break patterns: major horizontal, major vertical, minor horizontal,
    // page-break horizontal, page-break vertical.
    std::array<std::unique_ptr<CDC>, 5> m_patterns;
};
