// The mirror tool: an axis drawn across the drawing turns the selection, or copies of it,
// over to its other side.

#include "view/ZandrelView.h"

#include "document/Layer.h"
#include "document/DocUserInteraction.h"
#include "document/ToolDocument.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "platform/text/StringTable.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVShape.h"
#include "tools/LineSketcher.h"
#include "view/AppServices.h"
#include "view/models/MirrorSetupDialog.h"
#include "view/StringIds.h"
#include "view/ToolTable.h"

#include <mutex>

namespace {

// The command arms a pick mode, the next click in that mode tracks an axis line, and the line's
// two ends go to MirrorSelection, which turns the selected shapes or clones of them as one
// undoable step. With Alt held, the command asks for the mode value kept in AppServices instead,
// and the pick handler reads it later to choose between moving and copying. The pick row has to be
// in the table before the mode is armed, so RegisterMirrorCommands adds it first.
constexpr int kCmdMirror = 41158;
constexpr int kPickMirror = 41158;
constexpr int kUndoMirror = 560;

void RegisterMirrorRow()
{
    CToolRow row;
    row.id = kPickMirror;
    row.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CRefLineSketcher axis;
        // The view may be gone by the time Track returns, so the token is taken beforehand and
        // tested before the view is used again.
        const std::weak_ptr<int> alive = view.GetLifeToken();
        const bool drawn = axis.Track(view, click.drawing, 0);
        if (!alive.expired() && drawn)
            view.MirrorSelection(axis.GetStart(), axis.GetEnd(), AppServices().GetMirrorMode() != 0);
        // The mode ends whether or not an axis was drawn.
        return true;
    };
    CToolTable::PickModes().Add(std::move(row));
}

} // namespace

// Handing out a reference lets other code install the runner. While it is empty, the command with
// Alt held does nothing.
MirrorSetupDialogRunner& MirrorSetupDialog()
{
    static MirrorSetupDialogRunner runner;
    return runner;
}

void CZandrelView::RegisterMirrorCommands()
{
    // The table is reached without a view, so its row goes in once, while the handlers below
    // capture this view and are set for each one.
    static std::once_flag once;
    std::call_once(once, RegisterMirrorRow);
    OnCommand(kCmdMirror, [this] { OnMirror(); });
    OnUpdate(kCmdMirror, [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); });
}

void CZandrelView::OnMirror()
{
    if (m_document == nullptr)
        return;
    if (m_host.GetTrackEvents().IsKeyDown(VK_MENU)) {
        if (!MirrorSetupDialog())
            return;
        if (const std::optional<int> mode = MirrorSetupDialog()(AppServices().GetMirrorMode()))
            AppServices().SetMirrorMode(*mode);
        return;
    }
    if (!CanEditSelection()) {
        GetToolDocument()->UserInteraction().ShowMessage(kStrIncompatible, LoadString(kStrIncompatible));
        return;
    }
    BeginPickMode(kPickMirror, 0, 0);
}

void CZandrelView::MirrorSelection(const LongPoint& a, const LongPoint& b, bool copies)
{
    CToolDocument* document = GetToolDocument();
    CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
    // Two equal ends give no direction to mirror across.
    if (layer == nullptr || a == b)
        return;
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    bool followed = true;
    // Iterating over a copy keeps the loop valid if the selection changes on the way.
    const std::list<CQVShape*> selected = m_selection;
    for (CQVShape* original : selected) {
        CQVShape* shape = original;
        if (copies) {
            shape = original->Clone().release();
            layer->InsertShape(0, shape);
        }
        InvalidateShape(shape, true);
        shape->DoShapeMirror(a, b);
        shape->RecalcDim(m_mapper);
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
        if (!PropagateShapeLinks(shape))
            followed = false;
    }
    // A tie to a locked shape puts everything back, as the other moves do.
    FinishMove(kUndoMirror, followed);
}
