#pragma once

// The window that shows one drawing document and turns the user's input into changes of it.
// Several views may show one document: they share its zoom, rulers, grid, units, layers and
// saved views; each keeps its own tool, selection, scroll position, in-place text editor and
// operation contexts. The view is headless: it paints into device contexts its window hands
// it and reaches the window through CViewHost.

#include "document/DocFirstView.h"
#include "document/DocObserver.h"
#include "geometry/Mapper.h"
#include "platform/commands/CmdTarget.h"
#include "platform/files/MemFile.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "text/InplaceEdit.h"
#include "text/InplaceEditHost.h"
#include "view/MistakeCounter.h"
#include "view/SelectionAnswers.h"
#include "view/SelectionList.h"
#include "view/ViewHost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CChangedShapes;
class CCmdUI;
class CDC;
class CEdge;
class CRgn;
class CSketcher;
class CToolDocument;
class CZandrelDoc;
class CLibraryItem;
struct CircularDupValues;
struct LinearDupValues;
class IShapeSelectedNotify;
struct FillModel;
struct PenModel;
struct PickedAttributes;
struct TextParams;
struct ToolChoice;
struct ToolClick;
struct TrackEvent;

// Tools and pick modes the view itself looks at (command ids).
constexpr int kToolArrow = 41000;
// The free rotate tool (the protractor).
constexpr int kToolRotate = 41001;
constexpr int kToolEditDatum = 41051;
constexpr int kPickExtend = 41154;
constexpr int kPickFillet = 41156;
constexpr int kPickChamfer = 41157;
constexpr int kPickAlignObject = 41162;
constexpr int kPickAlignPoint = 41163;
constexpr int kPickDistribute = 41164;
constexpr int kPickCrosshairKept = 41169;
constexpr int kPickLayer = 41171;
constexpr int kPickShape = 41172;
constexpr int kPickVertex = 41173;
constexpr int kToolZoom = 41103;
constexpr int kToolHand = 41101;
constexpr int kToolText = 41052;
constexpr int kToolPlaceData = 41170;
constexpr int kToolRepeatedPaste = 41050;
// The Set Grid entries: "None", then the active layer's snap grids.
constexpr int kCmdSetGridFirst = 33750;
constexpr int kCmdSetGridLast = 33759;
constexpr int kPickLink = 41159;
constexpr int kPickUnlink = 41160;
// The drag's timer: the drag looks at the pointer and keys again on each tick.
constexpr UINT kDragTimerId = 4321234;
// How long the eye-dropper shows its miss cursor.
constexpr UINT kEyeDropperTimerId = 4321235;
// Height of the layer-button strip above the vertical scroll bar, in pixels.
constexpr int kLayerButtonsHeight = 57;
// Undo action texts of moves and resizes.
constexpr int kUndoMove = 517;
constexpr int kUndoResize = 518;
constexpr int kUndoRotate = 521;
constexpr int kUndoAddHandle = 522;
constexpr int kUndoSubtractHandle = 523;
// The extrude tool's rebuilt shape.
constexpr int kUndoExtrude = 555;
// The main window's Status Bar toggle.
constexpr int kCmdStatusBar = 59393;
// The zoom menu's entries: "÷ %d" below 1:1, "x %d" from it up.
constexpr int kStrZoomDivide = 735;
constexpr int kStrZoomTimes = 736;
// A tie to a locked shape kept an edit from completing.
constexpr int kStrTiedToLocked = 6118;
// A move to another layer dropped links to shapes left behind.
constexpr int kStrLinksLeftBehind = 6190;

// Undo action texts (string ids) the view itself records.
constexpr int kUndoReselect = 504;
constexpr int kUndoCreation = 505;
constexpr int kUndoDelete = 506;
constexpr int kUndoTyping = 537;
constexpr int kUndoHideShowArea = 4450;
// The Undo and Redo items' prefixes and the texts for nothing to undo or redo.
constexpr int kStrUndoPrefix = 501;
constexpr int kStrRedoPrefix = 502;
constexpr int kStrCantUndo = 503;
constexpr int kStrCantRedo = 570;

// Cursor ids the view asks its window for: the program's resource cursors, and the system's
// arrow and "no" cursors.
constexpr int kCursorSystemArrow = 32512;
constexpr int kCursorSystemNo = 32648;

// Whether the shape meets the criteria (hideText: the drawing's Hide Text flag).
bool MatchesSelectMatching(CQVShape& shape, const SelectMatchingCriteria& criteria, bool hideText);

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
    // The drawing is about to be replaced (an undo restore): shapes kept by the operation go.
    virtual void ForgetShapes() {}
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

// Installs the selection's rotation for the rotate tool and Rotate by 90 degrees.
void InstallSelectionRotation();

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
    // The same document as the tools see it; null without one.
    CToolDocument* GetToolDocument() const;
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
    void DrawCrossHair();
    void DrawRulerMarks();
    // Nested hide (false) and show (true) of the marks; shown while the counter is 1. Hiding
    // takes down the lines as they were drawn, whatever the tool, the cursor point or the
    // drawing area have become since.
    void ShowCursorMarks(bool show);
    // The cursor marks' lines on the image now, in client pixels.
    struct CursorMarkLine {
        POINT from;
        POINT to;
    };
    const std::vector<CursorMarkLine>& GetShownCursorMarks() const { return m_shownCursorMarks; }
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
    // Zooms by factor and steps and scrolls so that the document point is in the middle of
    // the drawing area (centre) or at its top-left corner; negative positions become 0.
    void ZoomAboutPoint(double factor, int steps, const LongPoint& point, bool centre);
    // Whether the zoom may go steps further in (up to the drawing's maximum shift) or out
    // (down to 1/8).
    bool CanZoomIn(int steps) const;
    bool CanZoomOut(int steps) const;
    // Back to the zoom and scroll origin before the last zoom change; twice returns.
    void RestorePreviousZoom();
    void UpdateZoomText();
    // The label at the bottom left shows the drawing's title unless it shows the pointer's position.
    void UpdateStatusTitle();
    void GoToSavedView(int index);
    // Save View: asks for a name and shortcut and adds the view (shortcut order first).
    void SaveView();
    // Delete All Views, after asking.
    void DeleteAllViews();

    // --- Selection ---------------------------------------------------------------------------
    // Selected shapes of the active layer, in selection order (not owned).
    CSelectionList& GetSelection() { return m_selection; }
    const CSelectionList& GetSelection() const { return m_selection; }
    // With intoGroups also a member, at any depth, of a selected group.
    bool IsShapeSelected(const CQVShape* shape, bool intoGroups = false) const;
    // Appends the shape (and then its shown area label) unless extend and already selected;
    // without extend the selection is emptied first. False when nothing changed.
    bool SelectShape(CQVShape* shape, bool extend);
    // SelectShape(shape, true) for each shape in turn, in time linear in the selection and the
    // shapes: for selecting many shapes at once (the marquee, matching shapes).
    void AddToSelection(const std::vector<CQVShape*>& shapes);
    // Removes the shape and, with withLabel, its area label; false when it was not selected.
    bool DeselectShapeAndLabel(CQVShape* shape, bool withLabel);
    // Empties the selection from the head, invalidating each shape.
    void DeselectAll();
    void UnlockSelection();
    // False in the fillet pick mode; else whether some selected shape is unlocked and not an
    // area label.
    bool CanEditSelection() const;
    // The main window's attribute swatch shows the selection's common fill, or the drawing's.
    void UpdateFillSwatch();
    void SelectAll();
    void SelectNone();
    // Applies the criteria to the active layer; beeps when nothing was selected.
    void SelectMatching(const SelectMatchingCriteria& criteria);
    // Show Area (40507), Hide Area (40508) and the area toggle (40550).
    void ShowAreaLabels(bool show);
    void ToggleAreaLabels();
    bool CanShowArea() const;
    bool CanHideArea() const;
    // The duplicate offset and whether moves add to it; the reset takes one snap-grid step.
    LongPoint GetDuplicateOffset() const { return m_duplicateOffset; }
    void SetDuplicateOffset(const LongPoint& offset) { m_duplicateOffset = offset; }
    bool IsDuplicateTracking() const { return m_duplicateTracking; }
    void SetDuplicateTracking(bool on) { m_duplicateTracking = on; }
    void ResetDuplicateOffset();
    // The snap grid (numerator over denominator in document units; 0 for none).
    void SetSnapGrid(std::int64_t numerator, std::int64_t denominator);
    // Removes and invalidates locked shapes (flag 1) and dimension texts (flag 2).
    void DropFromSelection(int flags);
    // Deletes every unlocked selected shape from the document; the caller records undo first.
    void DeleteSelection();
    void InvalidateSelection();
    // Empties the selection, invalidating the shapes when asked.
    void ClearSelection(bool invalidate);

    // --- Snapping and the snap grid --------------------------------------------------------
    // kind 1 a centre, 2 an end, 3 a midpoint of the shapes of the active layer under p.
    bool SnapToShapeFeature(LongPoint* p, int kind);
    // Onto a handle of the front-most shape with one within about 4 pixels.
    bool SnapToObject(LongPoint* p);
    // The nearest point of the grid (offset plus whole steps); nothing without a grid.
    void SnapToGrid(LongPoint* p) const;
    // Keeps the direction from start to end, rounding the length to the grid step.
    void SnapLength(const LongPoint& start, LongPoint* end);
    // Into the drawing's pages; true when p was outside.
    bool ClampPointToDrawing(LongPoint* p) const;
    bool HasSnapGrid() const { return m_snapNumerator > 0 && m_snapDenominator > 0; }
    std::int64_t GetSnapNumerator() const { return m_snapNumerator; }
    std::int64_t GetSnapDenominator() const { return m_snapDenominator; }
    LongPoint GetSnapGridOffset() const { return m_snapOffset; }
    // Takes the step and offset of a snap-grid index of the active layer.
    void UpdateSnapGrid(int index);
    // The active layer's snap-grid index (0 "None" to 9).
    int GetSnapGridIndex() const;
    // Set Grid: the active layer takes the index, the view its grid and arrow-key step.
    void SetGridIndex(int index);
    // The snapped document position of the cursor, kept by every mouse move.
    LongPoint GetLastSnappedCursor() const { return m_lastSnappedCursor; }

    // --- Tools --------------------------------------------------------------------------------
    // The tool palette, menus and keys choose a tool (41000-41113 but 41001).
    void OnToolCommand(int id);
    // A press that makes this drawing the active one goes on to the tool the palette shows,
    // which is the other drawing's: this view takes it (without the keys' options).
    void TakeToolOf(const CZandrelView& other);
    void OnUpdateToolCommand(CCmdUI& ui);
    CMistakeCounter& GetMistakeCounter() { return m_mistakes; }
    // The regular polygon and star tools' settings (Tool Options); they last as long as the view.
    struct ShapeToolSettings {
        int polygonSides = 6;
        int starPoints = 5;
        int starThickness = 50; // percent
    };
    ShapeToolSettings& GetShapeToolSettings() { return m_shapeToolSettings; }
    // Expires with the view: a loop that dispatches events checks it before touching the view.
    std::weak_ptr<int> GetLifeToken() const override { return m_lifeToken; }

    // --- Mouse and keys -------------------------------------------------------------------
    // A left press in client pixels with the MK_ flags of the message.
    void OnLButtonDown(POINT client, unsigned flags);
    void OnLButtonDblClk(POINT client, unsigned flags);
    void OnRButtonDown(POINT client, unsigned flags);
    void OnMouseMove(POINT client, unsigned flags);
    // The pop-up menus: the right button's Cut, Copy and Paste (0), the status text's
    // palettes and tools (1); commands of the main window.
    static std::vector<ViewMenuItem> GetCommandMenuEntries(int menu);
    // The zoom text's menu: a step from 1/8 up to the drawing's largest zoom, the current one
    // checked unless the zoom is free.
    std::vector<ViewMenuItem> GetZoomMenuEntries() const;
    // Zooms to the step of a zoom menu entry's command.
    void ZoomToMenuEntry(int command);
    // Clicks on the status text (8004) and on the zoom text (8005) open their menus.
    void OnStatusTextMenu();
    void OnZoomTextMenu();
    // Virtual keys; repeat: the key was down before (auto-repeat). True when the view used it.
    bool OnKeyDown(int key, bool repeat);
    bool OnKeyUp(int key);
    // A typed character in the edition's code page.
    bool OnChar(unsigned ch, bool repeat);
    // Scrolls the view, the text kept open for typing, until the editor's caret stands in the
    // drawing area.
    void KeepCaretInView();
    // The cursor of the point: the tool's inside the drawing, else the system arrow.
    int GetCursorAt(POINT client) const;
    // Shows where the pointer is in the status text and keeps the last snapped cursor point.
    void ShowCursorPosition(POINT client, bool checkWindow) override;
    // The client point in drawing pixels (the tools' and the mapper's).
    POINT ClientToDrawing(POINT client) const;
    LongPoint ClientToDoc(POINT client) const;

    // --- Arrow-tool interactions ---------------------------------------------------------
    bool SelectShapeAt(POINT drawing, bool extend);
    // Ctrl+Alt click and the pick-layer button: the top-most visible layer with a shape
    // under the point becomes active.
    bool PickLayerAt(POINT drawing);
    void TrackMarquee(POINT client, bool touching, bool altToggles);
    bool SelectShapesInRect(const LongRect& rect, bool touching);
    bool DragSelection(POINT client, bool onlyLast);
    // The drag with Ctrl held at its start: an outline follows the pointer over this and other
    // drawing windows. Let go here, the selection moves (or with Alt a copy of it is placed);
    // let go over another drawing window, that window receives a copy (DropShapeListAt). True
    // when this view's selection moved or was copied (the caller records the move).
    bool DragSelectionOutline(POINT client, bool onlyLast);
    void MoveSelectionBy(const LongPoint& delta, bool onlyLast);
    // Linked shapes follow the moved selection (or one reshaped shape); false when a tie to
    // a locked shape forbids it. moved, when given, receives the shapes moved and those that
    // followed them, with their area labels.
    bool PropagateLinks(bool all, CChangedShapes* moved = nullptr);
    bool PropagateShapeLinks(CQVShape* shape, CChangedShapes* moved = nullptr);
    static void NoteFollowers(CChangedShapes* moved, const std::vector<CQVShape*>& shapes);
    // Moves the selection by whole grid steps (one pixel with Ctrl or without a grid).
    void NudgeSelection(int dx, int dy);
    void PanWithMouse();
    bool OnRulerClick(POINT client);
    // The drawing's origin changed: the grid follows and the window repaints now.
    void OnOriginChanged();
    void LinkVerticesAt(POINT drawing, bool link, bool beep);
    void LinkDimToShape(CQVShape* shape, CQVShape* dimension);
    // False when the dimension is tied to a shape that is not selected.
    bool IsDimFreeToRotate(CQVShape* dimension) const;
    // The next click on a shape goes to the requester, which must cancel before it goes.
    void PickShapeFor(IShapeSelectedNotify* requester);
    void CancelPickShapeFor(IShapeSelectedNotify* requester);
    // Where the last press was, in client pixels.
    POINT GetLastPress() const { return m_lastPress; }
    // The visible layers as the layer button's menu lists them.
    std::vector<ViewMenuItem> GetLayerMenuEntries() const;
    // The arrow tool's click and the pick mode 41172's.
    void ArrowToolClick(const ToolClick& click);
    bool HandPickedShape(CQVShape* shape);
    // The marker tool: a circle and a cross centred on the last snapped cursor point.
    void PlaceMarker();
    // The handles tool: a handle added at the click (dragged at once without Shift), or with
    // Alt the handle there removed.
    void HandlesClick(const ToolClick& click);
    // The centre the free rotate tool turns about instead of its dial: the middle of the
    // selection when it holds a dimension free to turn with it.
    std::optional<LongPoint> RotateFixedCentre() const;
    // Rotate by 90 degrees (Shift: the other way), Break Up and Unlink All on the selection.
    void RotateSelectionBy90();
    void BreakUpSelection();
    void UnlinkAll();

    // --- Datum, centre marks, fillet choice -------------------------------------------------
    // The Edit Datum tool's click: the first selected shape's datum goes to the handle by the
    // click, or to the click itself inside the shape's extents; an undo step of its own.
    void EditDatumClick(const ToolClick& click);
    // The centre-mark tool's click on a radial shape: a centre mark on its centre, selected.
    void PlaceCentreMark(CQVShape* shape);
    // The fillet pick mode's choice: the candidate arc joins the fillet context's two lines.
    void ChooseFilletCandidate(int index);
    // --- Trim, extend, fillet and chamfer (ZandrelViewTrim.cpp) -----------------------------
    // The commands 41154-41157 (Alt: the operation's setup, or for Extend the dialog).
    void TrimSelection();
    void ExtendSelection();
    void FilletSelection();
    void ChamferSelection();
    // The extend pick mode's click: the selected lines extend to the straight edge clicked
    // (source 0) or to a reference line drawn from the press (1). True when the mode ends.
    bool ExtendClick(const ToolClick& click);
    // Every selected unlocked line whose infinite line crosses that of a-b off the line itself
    // has its nearer end moved there, as one undo step.
    void ExtendSelectedLinesTo(const LongPoint& a, const LongPoint& b);
    // The chamfer of the two lines the chamfer context took from the selection.
    void MakeChamferFromSelection();
    // 0 an existing line, 1 a reference line (the Extend dialog's choice).
    int GetExtendSource() const { return m_extendSource; }
    void SetExtendSource(int source) { m_extendSource = source; }
    // The document's first view shares its fillet and chamfer settings with the drawing (which
    // files carry): taken from it (false) or given to it (true). Other views keep their own.
    void SyncFilletChamferSettings(bool toDocument);
    // --- Coordinate panel ----------------------------------------------------------------------
    // The panel's controls (41174-41192): Abs and Rel, the title, six labels and values, X and
    // Y, Select Pt. and Apply. It shows and edits the last selected shape with a size row.
    void OnPanelCommand(UINT id);
    void OnUpdatePanel(CCmdUI& ui);
    // A value field (41183-41190) lost the focus holding text (UTF-8): the value it stands for
    // takes the text when it reads as a value of the field's kind.
    void OnPanelFieldKillFocus(UINT id, const std::string& text);
    // The shape the panel shows, chosen again from the selection (null: none).
    CQVShape* ChoosePanelShape();
    CQVShape* GetPanelShape() const { return m_lastCreatedShape; }
    bool IsPanelRelative() const { return m_panelRelative; }
    const ShowSizeValues& GetPanelValues() const { return m_panelValues; }
    int GetPanelVertex() const { return m_panelVertex; }
    // The click of Select Pt.: the panel's shape takes the vertex under the drawing point; a
    // shape whose vertices the panel edits shows that vertex. False without a panel shape.
    bool PickPanelVertexAt(POINT drawing);

    // --- Arrange ------------------------------------------------------------------------------
    // Bring To Front, Send To Back, Move Forward One and Move Back One: one undo step each;
    // locked shapes leave the selection, the others keep their order among themselves.
    enum class StackMove { ToFront, ToBack, ForwardOne, BackOne };
    void RestackSelection(StackMove move);
    // The selection (locked shapes left out) becomes one group where its front-most shape
    // was; a shape with its own hidden area label binds the label again instead.
    void GroupSelection();
    // Groups give their members back in their place; shapes with an area label let it go.
    void UngroupSelection();
    void LockSelection(bool lock);
    // Turns every unlocked selected shape free to turn by angle about its centre (pivot 0),
    // its datum (1) or point (2); false when a tie to a locked shape kept links from
    // following. The caller holds the undo snapshot.
    bool RotateSelection(Fixed angle, int pivotKind, const LongPoint& point);
    // Rotate Options' values: one selected shape ends at the angle, several turn by it; one
    // undo step, or the drawing as it was and 6118 after a tie to a locked shape.
    void RotateSelectionByOptions(Fixed angle, bool clockwise, int pivotKind, const LongPoint& point);
    // Rotate Options: the dialog, the reference point's click when asked for, the rotation.
    void RunRotateOptions();
    // Rotate To Zero: each shape back to no rotation about its centre; refused with a beep
    // when two selected shapes are tied together.
    void RotateSelectionToZero();
    // Each shape mirrored about the centre of its own extents; one undo step.
    void FlipSelection(bool vertical);
    // The mirror tool: Alt opens its setup; otherwise an editable selection arms the axis.
    void OnMirror();
    // Mirrors the selection, or copies of it, about the line through a and b as one undo step.
    void MirrorSelection(const LongPoint& a, const LongPoint& b, bool copies);
    // Align Again: the pick mode of the alignment mode, or the grid alignment at once.
    void AlignAgain();
    // Moves each selected shape so that its point the alignment settings name lands on the
    // target (each on its own grid point without one); one undo step. An align tool's one-off
    // settings are put back afterwards.
    void AlignSelectionToPoint(std::optional<LongPoint> target);
    // More than one selected shape can be spread (unlocked, no dimension text, no tied
    // dimension).
    bool CanDistributeSelection() const;
    // Spreads those shapes' centres (or datums) evenly over the middle line of their box,
    // horizontally or vertically, in selection order; one undo step.
    void DistributeSelection(bool byDatum, bool vertical);
    // The click of Distribute On Line: the line is drawn and the shapes spread along it.
    void DistributeOnLineClick(const ToolClick& click);
    // Moves (or copies) the selection by offset into the layer; links go with the shapes
    // only in complete groups. One undo step, or false and the drawing as it was.
    bool MoveSelectionToLayer(const LongPoint& offset, bool copy, int targetLayer);
    // Expands (or contracts) the selection's box about its centre by the factors; one undo
    // step, or false and the drawing as it was.
    bool ResizeSelection(double xFactor, double yFactor, bool contract);
    // Ties the dimension's handle to the ends of the edge of a shape of the active layer.
    void LinkDimToEdge(CQVShape* dimension, int handle, const CEdge& edge, int flag);
    // Scrolls the shape's centre to the middle of the drawing area.
    void CenterOnShape(CQVShape* shape);
    // The datum furthest up and left of the unlocked shapes that are no dimension texts,
    // relative to the drawing's origin; nothing without one.
    std::optional<LongPoint> GetSelectionOrigin() const;
    // --- Attributes ---------------------------------------------------------------------------
    // The fill's kind and value go to every unlocked selected shape (parallel: to the fill
    // between the lines of the parallel shapes), each keeping its opacity; when none takes it,
    // the drawing's current fill (or parallel fill) changes. One undo step, recorded first.
    void ApplyFillToSelection(const FillModel& fill, bool parallel);
    // The fill opacity (0-255) likewise; recordUndo starts a new undo step.
    void ApplyFillOpacityToSelection(int opacity, bool parallel, bool recordUndo);
    // The parts of the pen the mask names (PenModel::CopyMasked) go to every unlocked selected
    // shape, or to the drawing's current pen when none is selected. False when some shape
    // refused a part (end marks on a closed shape). The caller records the undo step.
    bool ApplyPenToSelection(const PenModel& pen, int mask);
    // The end-mark menu's choice: kind index / 3 at the start (column 0), both ends (1) or the
    // end (2), on the selection's pens; beeps when a shape refused them.
    void ApplyEndMarkChoice(int index);
    // The same for the selected dimensions, or the drawing's default dimension end marks.
    void ApplyDimEndMarkChoice(int index);
    // Dimension Format: the first unlocked selected dimension's format and standard, the change
    // going to the other selected dimensions of its type; with nothing selected the drawing's
    // tool-default formats. A selection without a dimension beeps.
    void EditDimensionFormat();
    // The parts of the text parameters the mask names (TextParams::CopyMasked) go to every
    // unlocked selected shape that takes them, or to the drawing's current text parameters.
    void ApplyTextParamsToSelection(const TextParams& params, int mask);
    // The text parameters the text commands act on: the edited text's at its selection, the
    // only unlocked selected shape's that takes them, or the drawing's.
    void GetCurrentTextParams(TextParams& out, int mask);
    // The captured parts of the record (option above 0) go to the shape.
    void ApplyPickedAttributes(CQVShape& shape, const PickedAttributes& picked);
    // Apply Attributes: the application's picked attributes (edited first with Shift) go to
    // every unlocked selected shape, as one undo step.
    void ApplyAttributesToSelection();
    // Attributes Options: the options dialog on the application's picked attributes.
    void EditAttributeOptions();
    // The apply-attributes tool's click: with Alt the shape's attributes are picked, else the
    // picked ones go to the shape (one undo step); a locked shape or a miss changes the cursor,
    // Alt on a miss returns to the arrow tool.
    void EyeDropperClick(const ToolClick& click);
    // The dimension tools' type (the dimension palette's list: 0 single, 1 chained, 2
    // baseline).
    int GetDimensionType() const { return m_dimensionType; }
    // The linear dimension tool of a chained or baseline run, kept between its gestures while
    // the chain's pick mode is armed; ending the mode deletes it. Taking it leaves none kept.
    void KeepDimTool(std::unique_ptr<CSketcher> tool);
    std::unique_ptr<CSketcher> TakeKeptDimTool();
    bool HasKeptDimTool() const { return m_keptDimTool != nullptr; }
    // A move of the opacity bar's slider: kind 1 fill, 2 parallel fill, 3 pen; the first move
    // after the bar shows starts an undo step.
    void ApplyOpacityFromBar(int kind, int opacity, bool firstChange);

    // --- In-place text editing ---------------------------------------------------------------
    // Starts editing a text shape in place (anything else: nothing). A turned text is turned
    // back about its centre for the edit and turned again when the edit ends.
    void BeginTextEdit(CQVShape* shape);
    // Typing on the only selected shape: a text is edited; any other shape gets a new text
    // over it (tied at the corners of a rectangle), which is then edited. False when the
    // shape is a locked text.
    bool AddTextToSelection();
    void EndTextEdit();
    bool IsEditingText() const { return m_editingText; }
    CQVShape* GetEditedTextShape() const { return m_editedShape; }
    CInplaceEdit& GetInplaceEdit() { return m_inplaceEdit; }

    // --- Tool state --------------------------------------------------------------------------
    int GetCurrentTool() const { return m_currentTool; }
    void SetCurrentTool(int tool) { m_currentTool = tool; }
    int GetPickMode() const { return m_pickMode; }
    void SetPickMode(int mode) { m_pickMode = mode; }
    int GetSnapMode() const { return m_snapMode; }
    void SetSnapMode(int mode) { m_snapMode = mode; }
    // Arms a one-click pick mode with its cursor label and snap mode, ending one armed before.
    void BeginPickMode(int mode, int labelId, int snapMode);
    // Disarms the pick mode, putting back the label and snap mode of before.
    void EndPickMode();
    void SelectArrowTool();
    // The cursor of the current pick mode or tool; withSnapKeys lets held C, E, M (and Shift
    // for the tools that use it) choose the snap cursors.
    int GetCursorForMode(bool withSnapKeys) const;
    // The step of a pick mode of a later tool (extend) that picks the cursor.
    void SetExtendStepReady(bool ready) { m_extendStepReady = ready; }
    // Cursor label: its string id, its picture (a client-pixel sprite in the window's backing
    // image, pure red transparent) and the nested show counter.
    int GetCursorLabel() const { return m_labelId; }
    SIZE GetLabelSize() const;
    bool IsLabelShown() const { return m_labelShown; }
    short GetDragImageCount() const { return m_dragImageCount; }
    short GetCursorMarksCount() const { return m_overlayCount; }
    void SetLabelPosition(POINT client);
    // The clock of auto-scroll steps, in milliseconds (a steady clock unless replaced).
    using TickClock = std::function<std::int64_t()>;
    static void SetAutoScrollClock(TickClock clock);
    // One auto-scroll step towards a point outside the drawing area; true when it scrolled.
    bool AutoScrollStep(POINT client, bool scroll);
    // The four coordinate fields' texts (UTF-8).
    const std::string& GetPanelFieldText(int field) const { return m_panelFields[std::size_t(field & 3)]; }
    bool IsHandleDragging() const { return m_handleDrag; }
    // The context of one operation slot; null until the editing tools supply them.
    COperationContext* GetOperationContext(OperationSlot slot) const;

    // --- Undo and redo -----------------------------------------------------------------------
    // One state of the history: the action done after it was taken and the snapshot.
    struct CUndoItem {
        int action = 0;
        std::unique_ptr<CMemFile> snapshot;
    };
    // Records that an action is about to happen: the redo part goes, and unless the action is
    // 0 a snapshot (the given one, or a new one of now) is filed under it.
    void SaveUndo(int action, std::unique_ptr<CMemFile> snapshot = nullptr);
    // Appends the document and the selection to file.
    void MakeSnapshot(CMemFile& file);
    // Replaces the document and the selection by file's; every view of the document drops
    // what points into the drawing first. False, the drawing as it was, when the snapshot is
    // damaged (the error is reported).
    bool RestoreSnapshot(CMemFile& file);
    // The snapshot of an interaction whose outcome is open; one left pending is replaced.
    void BeginPendingSnapshot();
    void CommitPendingUndo(int action);
    void DropPendingSnapshot(bool restore);
    // Ends the placing of shapes under the pending snapshot: the drawing grows to hold them and
    // the snapshot is committed as the action; with nothing placed, or when the drawing cannot
    // grow that far (1030), the snapshot is restored. False when the drawing went back.
    bool FinishPlacement(bool placed, int action);
    bool HasPendingSnapshot() const { return m_pendingSnapshot != nullptr; }
    void UndoLastAction();
    void Redo();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI& ui);
    void OnUpdateEditRedo(CCmdUI& ui);
    int GetUndoPosition() const { return m_undoPosition; }
    const std::vector<CUndoItem>& GetUndoItems() const { return m_undoItems; }

    // --- Clipboard and placing shape data ------------------------------------------------------
    // The selection as shape-list data, its reference point the only shape's datum (unless
    // boxOrigin) or the top-left of the selection's box.
    std::vector<std::uint8_t> MakeShapeListData(bool boxOrigin);
    // Puts the selection on the clipboard: the shape list, a PNG and an SVG picture, and the
    // texts of its text shapes. False when the clipboard could not be opened and emptied.
    bool CopyToClipboard();
    // Cut: one undo step; the selection goes only when the copy succeeded.
    void CutToClipboard();
    // Pastes what the clipboard holds (shapes, else text, else a picture) at the client point,
    // or the last press without one; one undo step. False when nothing was pasted (the drawing
    // as it was).
    bool PasteFromClipboard(bool unscaled, std::optional<POINT> client);
    // How placed data lands: where it was, its reference point onto a document point snapped
    // to the grid, or moved by a displacement rounded to whole grid steps.
    enum class Placement { Keep, At, By };
    // Places shape-list data on the active layer and appends the shapes to the selection. The
    // data is read whole first: damaged data places nothing (false, the user told why). The
    // caller holds the undo snapshot and grows the drawing.
    bool PlaceShapeData(std::span<const std::uint8_t> bytes, bool unscaled, Placement how, const LongPoint& where);
    // Shapes dragged here from another view, dropped at the client point: one undo step.
    void DropShapeListAt(std::span<const std::uint8_t> bytes, POINT client, bool unscaled);
    // Data waiting for a click of the place tool (41170), which becomes the current tool.
    void BeginPlaceData(std::vector<std::uint8_t> bytes, bool unscaled);
    // The place tool's click: the waiting data at the click, one undo step.
    bool PlaceWaitingData(POINT client);
    // A library item dropped at the client point: copies of its drawing's shapes (at the item's
    // own scale with alt), selected; one undo step. False when nothing was placed.
    // A picture item becomes a bitmap of its pixel size in units, its top-left at the point.
    bool PlaceLibraryItem(POINT client, std::unique_ptr<CLibraryItem> item, bool alt);
    // What a library window sends to the view under a drop: the client point packed as x in
    // the low and y in the high 16 bits (each signed), and the item, placed as
    // PlaceLibraryItem places it (Alt: at its own scale) and freed whatever happens.
    bool OnLibraryItemDropped(std::uint32_t packedClient, std::unique_ptr<CLibraryItem> item);
    // A library item of the selection: its picture and a drawing of copies of the shapes, the
    // reference point at (0, 0), links complete among them.
    std::unique_ptr<CLibraryItem> MakeLibraryItem();
    // The pictures and text of the selection that other programs get.
    std::vector<std::uint8_t> MakeSelectionPng();
    std::vector<std::uint8_t> MakeSelectionSvg();
    std::string SelectionText() const;

    // --- Edit commands --------------------------------------------------------------------------
    // Duplicate: the copies one duplicate offset away (on the sources with shift; alt leaves
    // locked shapes out), selected, the offset tracked from here. One undo step.
    void DuplicateSelection(bool shift, bool alt);
    // Copies of each selected shape along one or two directions, or around a centre in rings;
    // one undo step. False when nothing was made (one copy in all, the user declined more than
    // 10,000 copies, or the copies would leave the drawing).
    bool DuplicateLinear(const LinearDupValues& values);
    bool DuplicateCircular(const CircularDupValues& values, const LongPoint& centre);
    // Circular: the dialog, then the centre's click when it asks for one.
    void RunCircularDuplication();
    // The selection in the active layer's stacking order (front-most first).
    std::vector<CQVShape*> SortSelectionInLayerOrder(bool skipLocked) const;
    bool CanSmoothSelection(bool unsmooth) const;
    void SmoothSelection(bool unsmooth);
    // Clear: the edited text's selected characters, or the selected shapes.
    void ClearCommand();
    // Edit Datum: the datum tool, or in it the first selected shape's datum to its centre.
    void EditDatumCommand();

    // --- CShapeView --------------------------------------------------------------------------
    CShapeDocument* GetShapeDocument() override;
    CMapper& GetMapper() override { return m_mapper; }
    std::unique_ptr<CDC> CreateClientDC() override;
    std::unique_ptr<CDC> CreateFeedbackDC() override;
    std::optional<RECT> GetFeedbackClip() override { return GetDrawingClipRect(); }
    void SetHandleDrag(bool dragging) override;
    void SetPanelFieldText(int field, int labelCode, Fixed value) override;
    void ClearPanelFields() override;
    void InvalidateShape(CQVShape* shape, bool withHandles) override;
    void SelectShape(CQVShape* shape, bool keepSelection, bool withoutLabel) override;
    void DeselectShape(CQVShape* shape, bool withLabel) override { DeselectShapeAndLabel(shape, withLabel); }
    CLinkVertexList* GetActiveLinkList() override;
    void ShowDragImage(bool show) override;
    void DragShowNolock(bool show) override;
    void ShowSelectionHandles(bool show, bool redrawNow) override;
    void SetCursorLabel(int stringId) override;
    void EndMouseTracking(bool restoreArrow) override;
    void ClampToDrawing(LongPoint* p) override { ClampPointToDrawing(p); }
    bool IsPointInDrawing(const LongPoint* p) override;
    void SnapPoint(LongPoint* p, bool snapKeysAllowed) override;
    void SnapToGridStep(Fixed* length) override;
    void AutoScroll(POINT client, bool force) override { AutoScrollStep(client, force); }
    void GetScrollOrigin(POINT* out, bool withMargin) override { *out = GetScrollOrigin(withMargin); }
    void GetDrawingAreaSize(SIZE* out) override { *out = GetDrawingAreaSize(); }
    void GetRulerOffset(POINT* out) override { *out = {RulerOffset(), RulerOffset()}; }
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
    // Whether the drawing can grow to hold the rectangle (not beyond its largest size).
    bool DrawingCanGrowToHold(const LongRect& rect) const;

private:
    void RegisterCommands();
    // Attach, Add and Subtract, through the operation contexts.
    void RegisterShapeOperationCommands();
    std::vector<CQVShape*> UnlockedSelection() const;
    void AttachSelection();
    void AddSelection();
    void SubtractSelection();
    void RegisterEditCommands();
    void RegisterClipboardCommands();
    void RegisterDuplicateCommands();
    bool AddDuplicate(CQVShape& source, const std::function<void(CQVShape&)>& move);
    bool ConfirmCopies(std::int64_t copies);
    bool CanCopySelection() const;
    bool CanPaste(bool unscaled) const;
    bool SelectionPictureBounds(LongRect& bounds) const;
    void DrawSelectionPicture(CDC& dc, CMapper& mapper);
    void PasteText(const std::string& text, const LongPoint& at);
    bool PastePicture(const std::vector<std::uint8_t>& bytes, const LongPoint& at);
    void RegisterLayoutCommands();
    // Set Scale/Units, Drawing Size and Position, through their dialogs.
    void RegisterLayoutDialogCommands();
    void RegisterToolCommands();
    void RegisterPanelCommands();
    void ApplyPanelValues();
    // The panel's value of field (0-5, 6 and 7 the position) as the field shows it.
    std::string FormatPanelValue(int field, int kind) const;
    void RegisterSketcherCommands();
    void RegisterArrangeCommands();
    void RegisterAlignCommands();
    void RegisterTransformCommands();
    void RegisterTrimCommands();
    // The pending Extend step ends: committed, or restored with its message.
    void FinishExtend(CChangedShapes& changes);
    // Notes the selected shapes, the shapes inside them and their shown labels, before an
    // operation changes them (before) or after it.
    void NoteSelection(CChangedShapes& changes, bool before);
    void RegisterMirrorCommands();
    // Two selected shapes (or shapes they hold) share a link.
    bool IsTiedWithinSelection() const;
    void RegisterAttributeCommands();
    void RegisterTextAttributeCommands();
    void RegisterPickerCommands();
    // The records the menu items are ticked from: nothing selected the drawing's current one,
    // one shape its own, several none (null).
    const FillModel* TickFill(bool parallel) const;
    const PenModel* TickPen() const;
    // The selection's common fill or pen (kind and value agree), else the drawing's current one.
    const FillModel& SelectionFill(bool parallel) const;
    const PenModel& SelectionPen() const;
    // The selection's opacity of the fill (0), parallel fill (1) or pen (2); -1 when they differ
    // or the attribute is none.
    int SelectionOpacity(int which) const;
    BYTE SelectionEndMarks() const;
    void UpdateColorOrPatternItem(CCmdUI& ui);
    // Something the palette controls or the menus show may have changed: the next idle pass
    // pushes again and works the selection's answers out afresh.
    void TouchAttributes() { ++m_attributeStamp; }
    // Touches now and again on leaving (unless the view went meanwhile): whatever ran between,
    // a tracking loop's or a dialog's idle passes included, may have changed the drawing.
    class CChangeScope {
    public:
        explicit CChangeScope(CZandrelView& view) : m_view(view), m_alive(view.m_lifeToken) { view.TouchAttributes(); }
        ~CChangeScope()
        {
            if (!m_alive.expired())
                m_view.TouchAttributes();
        }
        CChangeScope(const CChangeScope&) = delete;
        CChangeScope& operator=(const CChangeScope&) = delete;

    private:
        CZandrelView& m_view;
        std::weak_ptr<int> m_alive;
    };
    // Every command of the view runs in a change scope; every update handler may use the kept
    // answers about the selection.
    void OnCommand(UINT id, std::function<void()> handler);
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void OnUpdate(UINT id, std::function<void(CCmdUI&)> handler);
    void OnUpdateRange(UINT first, UINT last, std::function<void(CCmdUI&)> handler);
    // In an update handler, the kept answer to a question about the selected shapes, else
    // work()'s (kept until the selection or the drawing changes); elsewhere (a command on its
    // way through an edit) always work()'s.
    template <class Work> std::intptr_t SelectionAnswer(int question, Work&& work) const
    {
        if (!m_inUpdateHandler)
            return std::intptr_t(work());
        return m_selectionAnswers.Get(question, {m_selection.Stamp(), DrawingStamp()}, work);
    }
    // Grows with every touch of this view and every change any view reports on the drawing.
    std::uint64_t DrawingStamp() const;
    // Whether the control of the update needs the selection's attributes pushed: false when it
    // got them since the last change. Forget drops that memory for the control.
    bool NeedsAttributePush(const CCmdUI& ui);
    void ForgetAttributePush(const CCmdUI& ui);
    void PushFillSwatch(CCmdUI& ui, bool parallel);
    void PushPenSwatch(CCmdUI& ui);
    void PushDashPicture(CCmdUI& ui);
    bool IsBorderTicked(int position) const;
    bool IsRoundPenShown() const;
    // The strip of layer buttons above the vertical scroll bar.
    bool OnLayerButtons(POINT client);
    bool TrackCornerButton(const RECT& button);
    void RunToolRow(int id, bool pickMode, const ToolClick& click);
    void RegisterClickRows();
    void RefreshCursor();
    // Commits the pending snapshot of a move or resize, or restores it when a tie to a locked
    // shape kept the links from following.
    void FinishMove(int action, bool linksFollowed);
    // The selected shapes (only the last with onlyLast) drawn into a device context.
    void DrawSelectionInto(CDC& dc, bool onlyLast);
    // A tracking loop over the window's events: handle answers each event first (nullopt:
    // the loop's own rule, then its window); idle runs when none waits. The button going up
    // finishes; a cancel, a lost capture and (with rightCancels) the right button cancel; so
    // does the drawing going. Gone when the view itself went while it ran (nothing of the
    // view may be touched then).
    enum class LoopEnd { Finish, Cancel, Gone };
    LoopEnd RunTrackLoop(const std::function<std::optional<LoopEnd>(const TrackEvent&)>& handle,
                         const std::function<void()>& idle, bool rightCancels = true);
    void EndHandOrPan();
    // Snaps p as the cursor is snapped (object, then grid) when the grid snap mode allows.
    void SnapLikeCursor(LongPoint* p);
    // Hint 50 from any view: what points into the drawing goes.
    void ForgetDrawingPointers();
    std::unique_ptr<CMemFile> NewSnapshot();
    // The label picture: drawn (true) or the pixels under it put back (false).
    void PaintLabel(bool show);
    void HideFeedback();
    void ShowFeedback();
    void InvalidateLayerButtons();
    void DrawCursorMark(bool crosshair);
    // Makes id the current tool (the zoom tool for the arrow with Shift), its label shown
    // unless Alt opens its options; answers its settings.
    ToolChoice SetTool(int id, bool alt, bool shift);
    // Inverts the lines in the dotted pen of the marks (drawing or taking them down).
    void InvertCursorMarkLines(const std::vector<CursorMarkLine>& lines);
    void EraseCursorMarks();
    void InvalidateAll();
    int RulerOffset() const;
    // The part of the drawing area the drawing fills.
    SIZE ShownDrawingSize() const;
    ViewScrollBarState& Bar(int barId);

    CViewHost& m_host;
    CZandrelDoc* m_document = nullptr;
    CDocMapper m_mapper{nullptr};
    bool m_initialised = false;

    int m_currentTool = kToolArrow;
    int m_dimensionType = 0;
    std::unique_ptr<CSketcher> m_keptDimTool;
    int m_pickMode = 0;
    POINT m_lastCursor{-1, -1};
    CQVShape* m_lastCreatedShape = nullptr;
    short m_overlayCount = 0;
    std::vector<CursorMarkLine> m_shownCursorMarks;
    bool m_handleDrag = false;
    bool m_mouseLeaveTracking = false;

    std::array<std::unique_ptr<COperationContext>, kOperationSlotCount> m_contexts;
    int m_extendSource = 1;

    bool m_editingText = false;
    CQVShape* m_editedShape = nullptr;
    std::optional<std::pair<Fixed, LongPoint>> m_editRotation;
    CInplaceEdit m_inplaceEdit;
    bool m_scrollKeepsTextEdit = false; // a scroll that brings the caret into view

    CSelectionList m_selection;
    LongPoint m_duplicateOffset{0x10000, 0x10000};
    bool m_duplicateTracking = false;
    std::int64_t m_snapNumerator = 0;
    std::int64_t m_snapDenominator = 0;
    LongPoint m_snapOffset{0, 0};
    LongPoint m_lastSnappedCursor{0, 0};
    CMistakeCounter m_mistakes;
    ShapeToolSettings m_shapeToolSettings;
    POINT m_lastPress{0, 0};
    IShapeSelectedNotify* m_pickRequester = nullptr;
    // The tool before Space armed the hand, and whether Space armed it.
    int m_toolBeforeSpace = 0;
    bool m_spaceHand = false;
    // While a drag runs: its evaluation, run again by each tick of the drag timer.
    std::function<void()> m_dragTick;
    // Expires with the view: a tracking loop sees that the view went while it dispatched.
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);

    // Bumped by every change the palette controls or the menus may show; with the selection's
    // stamp it tells the idle pass whether a control's pushed attributes and the selection's
    // kept answers are still current.
    std::uint64_t m_attributeStamp = 0;
    struct PushedAttributes {
        std::uint64_t stamp;
        std::uint64_t selection;
        const void* target;
    };
    std::map<UINT, PushedAttributes> m_pushedAttributes;
    mutable CSelectionAnswers m_selectionAnswers;
    bool m_inUpdateHandler = false;

    std::vector<CUndoItem> m_undoItems;
    int m_undoPosition = 0;
    std::unique_ptr<CMemFile> m_pendingSnapshot;
    // Shape-list data waiting for the place tool's click, and whether it goes unscaled.
    std::vector<std::uint8_t> m_placeData;
    bool m_placeUnscaled = false;

    int m_snapMode = 2;
    int m_labelId = 0;
    // Whether the status text shows the pointer's position (else the title) since it was last set.
    bool m_statusShowsPosition = false;
    int m_savedLabelId = 0;
    int m_savedSnapMode = 2;
    bool m_extendStepReady = false;
    short m_dragImageCount = 0;
    POINT m_labelPosition{0, 0};
    // The label picture and, while it is shown, the pixels it covers and where.
    std::unique_ptr<CDC> m_labelImage;
    std::unique_ptr<CDC> m_labelUnder;
    POINT m_labelShownAt{0, 0};
    SIZE m_labelSize{0, 0};
    bool m_labelShown = false;
    std::array<std::string, 4> m_panelFields;
    // The coordinate panel: relative mode, the values typed for the shape and its vertex.
    bool m_panelRelative = false;
    ShowSizeValues m_panelValues;
    int m_panelVertex = -1;

    // Drawing metrics: zoomed drawing size, line and page steps.
    int m_drawingWidth = 0;
    int m_drawingHeight = 0;
    int m_lineStepX = 36;
    int m_lineStepY = 36;
    int m_pageStepX = 360;
    int m_pageStepY = 360;
    // The widest label of the horizontal and the vertical ruler as last drawn, -1 before: how
    // far from the corner box a scroll may leave a label cut by it, or one it had left out.
    std::array<int, 2> m_rulerWidestLabel{-1, -1};
    SIZE m_client{0, 0};
    ViewScrollBarState m_vBar;
    ViewScrollBarState m_hBar;
    // Grid and page-break patterns: major horizontal, major vertical, minor horizontal,
    // page-break horizontal, page-break vertical.
    std::array<std::unique_ptr<CDC>, 5> m_patterns;
};
