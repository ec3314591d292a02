// The accessory commands that work on two lines: Extend (41154), Trim (41155), Fillet (41156)
// and Chamfer (41157), their pick modes, and the option dialogs they open with Alt.

#include "view/ZandrelView.h"

#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Edge.h"
#include "geometry/PlaneGeometry.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "platform/text/StringTable.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVLineShape.h"
#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/LineSketcher.h"
#include "tools/TrimContext.h"
#include "view/models/EditToolDialogs.h"
#include "view/ToolTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace {

// Reshapes lines so that they meet, are cut, or are joined by a fillet or a chamfer. A command
// first ends any pick mode, then runs on the selection, opens a dialog, or arms a pick mode whose
// clicks come back through rows in a shared table. Trim, fillet and chamfer keep their settings
// and chosen lines in context objects owned by the view, and the first view's fillet and chamfer
// settings are exchanged with the document. Extend and chamfer work under a pending snapshot and
// commit it after checking the changed shapes; Trim saves its undo step directly.
constexpr int kCmdExtend = 41154;
constexpr int kCmdTrim = 41155;
constexpr int kCmdFillet = 41156;
constexpr int kCmdChamfer = 41157;
constexpr int kUndoExtend = 551;
constexpr int kUndoTrim = 552;
constexpr int kUndoChamfer = 554;
constexpr UINT kStrSelectFilletLines = 1009;
constexpr UINT kStrExtendOutside = 1011;
constexpr UINT kStrSelectTrimLines = 1016;
constexpr UINT kStrNoIntersection = 1017;
constexpr UINT kStrSelectChamferLines = 1018;
constexpr UINT kStrChamferTooLong = 1019;
constexpr UINT kStrChamferOutside = 1020;

// Compares the exact class, so a class derived from CQVLineShape does not pass. The casts to
// CQVLineShape in the extend code rely on this test.
bool IsPlainLine(const CQVShape* shape)
{
    return shape->GetRuntimeClass() == RUNTIME_CLASS(CQVLineShape);
}

// The line's nearer end moves onto x unless x lies on the line; true when it moved.
bool ExtendLineTo(CShapeView& view, CQVLineShape& line, const LongPoint& x)
{
    // A box test is enough, since x already lies on the endless line through both points; the box
    // has one unit of slack for rounding. For a line from (0, 0) to (100, 0), x at (60, 0) leaves
    // it alone and x at (150, 0) moves the right end.
    if (PointInGrownBox(x, line.points[0], line.points[1], 1))
        return false;
    view.InvalidateShape(&line, true);
    ExtendLineEndTo(line, x);
    view.InvalidateShape(&line, true);
    return true;
}

// The crossing of the infinite lines a-b and c-d: nothing when they are parallel, and a
// crossing beyond the coordinate range as false.
std::optional<bool> Crossing(const LongPoint& a, const LongPoint& b, const LongPoint& c, const LongPoint& d,
                             LongPoint* out)
{
    double x = 0;
    double y = 0;
    if (!IntersectLinesDouble(a, b, c, d, &x, &y))
        return std::nullopt;
    constexpr double lo = double(std::numeric_limits<Fixed>::min());
    constexpr double hi = double(std::numeric_limits<Fixed>::max());
    // Fractions are cut towards zero, so 12.9 becomes 12 and -12.9 becomes -12.
    x = std::trunc(x);
    y = std::trunc(y);
    // Checked while the values are still doubles, as converting one out of range is undefined. The
    // negated form turns away a NaN as well.
    if (!(x >= lo && x <= hi && y >= lo && y <= hi))
        return false;
    *out = {Fixed(x), Fixed(y)};
    return true;
}

void Tell(CZandrelDoc& document, UINT id)
{
    document.UserInteraction().ShowMessage(id, LoadString(id));
}

// With Alt held the operation's setup runs instead of it (true); the first view's settings come
// from the drawing before and go back to it on OK.
template <class Runner, class Context>
bool RunSetupOnAlt(CZandrelView& view, const Runner& runner, Context& context)
{
    // Done before the key is looked at, so the operation itself also starts from the drawing's
    // settings and not just the dialog.
    view.SyncFilletChamferSettings(false);
    if (!view.GetHost().GetTrackEvents().IsKeyDown(VK_MENU))
        return false;
    if (runner && runner(*view.GetDocument(), context))
        view.SyncFilletChamferSettings(true);
    // True even when the dialog was cancelled or no runner is set, so holding Alt does not fall
    // through to the operation.
    return true;
}

// The fillet or chamfer context for its command, after any pick mode has ended: null when the
// view has none, or when Alt ran the operation's setup instead.
template <class Context, class Runner>
Context* CornerContextUnlessSetup(CZandrelView& view, OperationSlot slot, const Runner& runner)
{
    auto* context = dynamic_cast<Context*>(view.GetOperationContext(slot));
    if (context == nullptr || view.GetDocument() == nullptr)
        return nullptr;
    // Ending an earlier choice clears its candidates.
    view.EndPickMode();
    // The caller can't tell a missing context from a finished setup; in both cases it gets null
    // and has nothing left to do.
    return RunSetupOnAlt(view, runner, *context) ? nullptr : context;
}

// The rows are shared by the views, so their functions capture nothing and receive the view as an
// argument. A run that returns true ends the mode, and false keeps it for another click.
void RegisterTrimPickRows()
{
    CToolTable& picks = CToolTable::PickModes();
    CToolRow extend;
    extend.id = kPickExtend;
    // The hit shape is ignored because ExtendClick does its own hit test, or draws a reference
    // line instead.
    extend.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        return view.ExtendClick(click);
    };
    picks.Add(extend);
    CToolRow chamfer;
    chamfer.id = kPickChamfer;
    chamfer.hit = CToolRow::Hit::Shapes;
    // Looser than IsPlainLine: classes derived from the line are accepted here too.
    chamfer.accepts = [](CQVShape* shape, const ToolClick&) {
        return shape->IsKindOf(RUNTIME_CLASS(CQVLineShape));
    };
    chamfer.run = [](CZandrelView& view, const ToolClick&, CQVShape* hit) {
        // A miss, or the first line, keeps the mode.
        if (hit == nullptr)
            return false;
        // The selection itself counts the picks. The first line leaves one shape selected and
        // keeps the mode; the second brings it to two, and ChamferSelection runs on the pair.
        view.SelectShape(hit, true);
        if (view.GetSelection().size() < 2)
            return false;
        view.ChamferSelection();
        return true;
    };
    picks.Add(chamfer);
}

} // namespace

// Hands out a reference to one shared runner, so that a dialog can be assigned from elsewhere. It
// starts out empty, and callers test it before the call. The three functions below work the same
// way.
TrimSetupDialogRunner& TrimSetupDialog()
{
    static TrimSetupDialogRunner runner;
    return runner;
}

FilletSetupDialogRunner& FilletSetupDialog()
{
    static FilletSetupDialogRunner runner;
    return runner;
}

ChamferSetupDialogRunner& ChamferSetupDialog()
{
    static ChamferSetupDialogRunner runner;
    return runner;
}

ExtendLineDialogRunner& ExtendLineDialog()
{
    static ExtendLineDialogRunner runner;
    return runner;
}

void CZandrelView::RegisterTrimCommands()
{
    // Each view registers its own handlers, but the pick table is common to them, so its rows are
    // added once.
    static std::once_flag once;
    std::call_once(once, RegisterTrimPickRows);

    OnCommand(kCmdExtend, [this] { ExtendSelection(); });
    OnUpdate(kCmdExtend, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && SelectionAnswer(CSelectionAnswers::kAnyPlainLine, [this] {
                      return std::any_of(m_selection.begin(), m_selection.end(), IsPlainLine);
                  }));
    });
    OnCommand(kCmdTrim, [this] { TrimSelection(); });
    OnCommand(kCmdFillet, [this] { FilletSelection(); });
    OnCommand(kCmdChamfer, [this] { ChamferSelection(); });
    // Enabled with any document, whatever is selected: an unsuitable selection is answered by a
    // message when the command runs, and Chamfer uses an empty one to start picking.
    for (int id : {kCmdTrim, kCmdFillet, kCmdChamfer})
        OnUpdate(UINT(id), [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); });
}

// Copies the settings between the contexts and the document, in the direction given by the flag.
// Other views than the first return at once and keep their own settings.
void CZandrelView::SyncFilletChamferSettings(bool toDocument)
{
    // The cast brings this view to the type the document stores, so that both sides of the
    // comparison point to the same base.
    if (m_document == nullptr || m_document->GetFirstView() != static_cast<CDocFirstView*>(this))
        return;
    auto* fillet = dynamic_cast<CFilletContext*>(GetOperationContext(OperationSlot::Fillet));
    auto* chamfer = dynamic_cast<CChamferContext*>(GetOperationContext(OperationSlot::Chamfer));
    FilletChamferSettings& settings = m_document->m_filletChamfer;
    if (fillet != nullptr) {
        if (toDocument) {
            settings.filletRadius = fillet->GetRadius();
            settings.filletTrimMode = fillet->GetTrimMode();
            settings.filletSmallerArc = fillet->GetSmallerArc() ? 1 : 0;
        } else {
            fillet->SetRadius(settings.filletRadius);
            fillet->SetTrimMode(settings.filletTrimMode);
            fillet->SetSmallerArc(settings.filletSmallerArc != 0);
        }
    }
    if (chamfer != nullptr) {
        if (toDocument) {
            settings.chamferLength1 = chamfer->GetLength(0);
            settings.chamferLength2 = chamfer->GetLength(1);
            settings.chamferTrimMode = chamfer->GetTrimMode();
        } else {
            chamfer->SetLength(0, settings.chamferLength1);
            chamfer->SetLength(1, settings.chamferLength2);
            chamfer->SetTrimMode(settings.chamferTrimMode);
        }
    }
}

void CZandrelView::TrimSelection()
{
    auto* trim = dynamic_cast<CTrimContext*>(GetOperationContext(OperationSlot::Trim));
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (trim == nullptr || layer == nullptr)
        return;
    EndPickMode();
    if (m_host.GetTrackEvents().IsKeyDown(VK_MENU)) {
        if (TrimSetupDialog())
            TrimSetupDialog()(*trim);
        return;
    }
    // Checked before the undo step is saved, so a refused selection leaves no step behind.
    if (!trim->FindIntersection(m_selection, false)) {
        Tell(*m_document, kStrSelectTrimLines);
        return;
    }
    SaveUndo(kUndoTrim);
    // The links of both lines go before the cut, because the ends they refer to may move.
    for (CQVShape* line :
         {static_cast<CQVShape*>(trim->GetFirstLine()), static_cast<CQVShape*>(trim->GetSecondLine())})
        line->RemoveLinks(layer->m_links);
    trim->Trim();
    // Trimming may leave an extra piece for either line; an empty result means there is none. The
    // document receives the released pointer, and the piece joins the selection.
    for (int i = 0; i < 2; ++i)
        if (std::unique_ptr<CQVShape> piece = trim->TakeNewPiece(i)) {
            CQVShape* added = piece.release();
            m_document->AddShape(added, nullptr);
            SelectShape(added, true);
        }
    InvalidateAll();
    m_document->SetModifiedFlag(true);
}

// Two unlocked plain lines are extended straight to their crossing. Any other selection, or Alt,
// asks what to extend to and then waits for a click.
void CZandrelView::ExtendSelection()
{
    if (m_document == nullptr)
        return;
    EndPickMode();
    const bool twoLines =
        m_selection.size() == 2 && std::all_of(m_selection.begin(), m_selection.end(),
                                               [](CQVShape* s) { return !s->locked && IsPlainLine(s); });
    if (twoLines && !m_host.GetTrackEvents().IsKeyDown(VK_MENU)) {
        auto* first = static_cast<CQVLineShape*>(m_selection.front());
        auto* second = static_cast<CQVLineShape*>(m_selection.back());
        // The crossing is worked out once, before either line moves, so both lines are brought to
        // the same point.
        LongPoint x;
        const std::optional<bool> crossing =
            Crossing(first->points[0], first->points[1], second->points[0], second->points[1], &x);
        if (!crossing) {
            Tell(*m_document, kStrNoIntersection);
            return;
        }
        // A crossing beyond every coordinate lies outside any drawing.
        if (!*crossing) {
            Tell(*m_document, kStrExtendOutside);
            return;
        }
        BeginPendingSnapshot();
        CChangedShapes changes;
        NoteSelection(changes, true);
        bool changed = false;
        // The call stands before the || so that the second line is handled even when the first has
        // already changed.
        for (CQVLineShape* line : {first, second})
            changed = ExtendLineTo(*this, *line, x) || changed;
        // Both lines already reach the crossing, so there is nothing to commit.
        if (!changed) {
            DropPendingSnapshot(false);
            return;
        }
        m_document->SetModifiedFlag(true);
        FinishExtend(changes);
        return;
    }
    if (!ExtendLineDialog())
        return;
    // The last answer is offered again as the starting choice, and it is replaced just when the
    // dialog is confirmed.
    const std::optional<int> source = ExtendLineDialog()(m_extendSource);
    if (!source)
        return;
    m_extendSource = *source;
    BeginPickMode(kPickExtend, 0, 0);
    // An existing line is picked (the pick cursor); a reference line is drawn (the cross).
    SetExtendStepReady(m_extendSource == 0);
}

// The result tells the pick mode whether it is finished: true ends it, and false waits for another
// click.
bool CZandrelView::ExtendClick(const ToolClick& click)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return true;
    if (m_extendSource == 0) {
        CQVShape* shape = layer->HitTest(click.drawing, m_mapper, m_document->m_hideText, true, nullptr);
        if (shape == nullptr)
            return false;
        // A shape with a single edge needs no search for the edge under the pointer.
        std::unique_ptr<CEdge> edge = shape->GetNumShapeEdges() == 1
                                          ? shape->CreateShapeEdge(0)
                                          : shape->GetEdgeAtPoint(click.drawing, m_mapper);
        // Only a straight edge can be extended to; anything else keeps the mode.
        if (edge == nullptr || edge->kind != kEdgeLine)
            return false;
        ExtendSelectedLinesTo(edge->start, edge->end);
        return true;
    }
    CRefLineSketcher tool;
    // Tracking the mouse may outlast the view. The weak pointer shows whether it still exists, and
    // it is tested after Track returns and before any member is used.
    const std::weak_ptr<int> alive = m_lifeToken;
    if (!tool.Track(*this, click.drawing, 0) || alive.expired())
        return true;
    ExtendSelectedLinesTo(tool.GetStart(), tool.GetEnd());
    return true;
}

void CZandrelView::ExtendSelectedLinesTo(const LongPoint& a, const LongPoint& b)
{
    // Two equal points give no direction, so there is no line to extend to.
    if (m_document == nullptr || a == b)
        return;
    BeginPendingSnapshot();
    CChangedShapes changes;
    NoteSelection(changes, true);
    bool changed = false;
    for (CQVShape* shape : m_selection) {
        if (shape->locked || !IsPlainLine(shape))
            continue;
        auto* line = static_cast<CQVLineShape*>(shape);
        LongPoint x;
        // Just a definite true goes on. A parallel line and a crossing out of range are both
        // skipped without a message, and the remaining lines are still extended.
        if (Crossing(line->points[0], line->points[1], a, b, &x) != std::optional<bool>(true))
            continue;
        changed = ExtendLineTo(*this, *line, x) || changed;
    }
    if (!changed) {
        DropPendingSnapshot(false);
        return;
    }
    m_document->SetModifiedFlag(true);
    FinishExtend(changes);
}

// Expects a pending snapshot and a list that already holds the shapes from before the change. It
// ends the snapshot on every path, by commit or by drop.
void CZandrelView::FinishExtend(CChangedShapes& changes)
{
    // The lines extended are among the selected.
    NoteSelection(changes, false);
    UINT failure = 0;
    // Linked shapes are brought along first and noted in the same list, so the range check that
    // follows covers them too.
    if (!PropagateLinks(true, &changes))
        failure = kStrTiedToLocked;
    else if (!m_document->HoldsChangedShapes(changes))
        failure = kStrExtendOutside;
    if (failure != 0) {
        // The lines have been changed by now, so true is passed here, where the callers pass false
        // when nothing has moved.
        DropPendingSnapshot(true);
        Tell(*m_document, failure);
        return;
    }
    CommitPendingUndo(kUndoExtend);
    m_lastCreatedShape = nullptr;
    InvalidateAll();
}

void CZandrelView::FilletSelection()
{
    auto* fillet =
        CornerContextUnlessSetup<CFilletContext>(*this, OperationSlot::Fillet, FilletSetupDialog());
    if (fillet == nullptr)
        return;
    if (!fillet->SelectLines(m_selection)) {
        Tell(*m_document, kStrSelectFilletLines);
        return;
    }
    // The sign carries the outcome: 0 means no fillet, a positive number n names candidate n - 1,
    // so 1 takes index 0, and a negative number leaves the choice to a click.
    const int found = fillet->MakeCandidates();
    if (found == 0)
        return;
    if (found > 0) {
        ChooseFilletCandidate(found - 1);
        return;
    }
    BeginPickMode(kPickFillet, 0, 0);
    InvalidateAll();
}

// With nothing selected it arms the pick mode, whose row calls this method again once two lines
// are selected.
void CZandrelView::ChamferSelection()
{
    auto* chamfer =
        CornerContextUnlessSetup<CChamferContext>(*this, OperationSlot::Chamfer, ChamferSetupDialog());
    if (chamfer == nullptr)
        return;
    if (m_selection.empty()) {
        BeginPickMode(kPickChamfer, 0, 0);
        return;
    }
    if (!chamfer->SelectLines(m_selection)) {
        Tell(*m_document, kStrSelectChamferLines);
        return;
    }
    MakeChamferFromSelection();
}

// Works on the lines that SelectLines stored in the context, so that call has to come first;
// without a first line it returns.
void CZandrelView::MakeChamferFromSelection()
{
    auto* chamfer = dynamic_cast<CChamferContext*>(GetOperationContext(OperationSlot::Chamfer));
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (chamfer == nullptr || layer == nullptr || chamfer->GetFirstLine() == nullptr)
        return;
    // A snapshot that was already pending belongs to the caller. If no chamfer is made it is left
    // alone, and just one begun here is dropped.
    const bool ownSnapshot = !HasPendingSnapshot();
    if (ownSnapshot)
        BeginPendingSnapshot();
    CQVShape* lines[2] = {chamfer->GetFirstLine(), chamfer->GetSecondLine()};
    CChangedShapes changes;
    // Noted before MakeChamfer, which may shorten the lines.
    changes.NoteAllBefore(lines);
    for (CQVShape* line : lines)
        InvalidateShape(line, true);
    std::unique_ptr<CQVShape> made = chamfer->MakeChamfer();
    if (made == nullptr) {
        // Nothing changed: no undo step.
        if (ownSnapshot)
            DropPendingSnapshot(false);
        if (chamfer->IsTooLong())
            Tell(*m_document, kStrChamferTooLong);
        return;
    }
    // Left until the chamfer exists, so a failed attempt keeps the links of both lines.
    for (CQVShape* line : lines)
        line->RemoveLinks(layer->m_links);
    CQVShape* added = made.release();
    m_document->AddShape(added, nullptr);
    SelectShape(added, true);
    changes.NoteAllAfter(lines);
    changes.NoteAfter(added);
    for (int i = 0; i < 2; ++i) {
        InvalidateShape(lines[i], true);
        // A cut line may leave a further piece. It is added, selected and noted, so the range
        // check below includes it.
        if (std::unique_ptr<CQVShape> piece = chamfer->TakeNewPiece(i)) {
            CQVShape* p = piece.release();
            m_document->AddShape(p, nullptr);
            SelectShape(p, true);
            changes.NoteAfter(p);
        }
    }
    // The check comes last, when both lines, the chamfer and any pieces are noted; if one lies
    // outside, the whole step is dropped.
    if (m_document->HoldsChangedShapes(changes)) {
        CommitPendingUndo(kUndoChamfer);
        m_document->SetModifiedFlag(true);
        return;
    }
    DropPendingSnapshot(true);
    Tell(*m_document, kStrChamferOutside);
}
