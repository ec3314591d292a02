// The drawing's fill and dash-style commands, which open the pattern, gradient and dash
// editors: disabled while no editors are installed. Each change they make is one undo step.

#include "app/ChildFrame.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/ListCommandIds.h"
#include "platform/commands/ListCommandRegistry.h"
#include "view/models/FillEditors.h"
#include "view/ZandrelView.h"

#include <optional>

namespace {

constexpr UINT kCmdNewPattern = 41220;
constexpr UINT kCmdNewGradient = 41215;
// The fill pickers name fill-list entry i by the lists' commands after these bases (42001 + i
// and 43001 + i for the first 999 entries, the lists' wide block for the others).
constexpr UINT kEditFillBase = 42000;
constexpr UINT kDuplicateFillBase = 43000;
constexpr UINT kDashStyleFirst = 33020;
constexpr UINT kDashStyleLast = 33035;
// The undo steps' action texts.
constexpr int kUndoNewPattern = 3710;
constexpr int kUndoNewGradient = 3700;
constexpr int kUndoEditFill = 1104;
constexpr int kUndoDuplicateFill = 64500;
constexpr int kUndoDashStyle = 545;

// The fill-list entry a command of the list names; -1 for the list's "none" cell.
int FillIndex(UINT base, UINT id)
{
    const std::optional<std::size_t> index = ListCommandIds::EntryIndex(base, id);
    return index ? int(*index) : -1;
}

} // namespace

void CChildFrame::RegisterFillCommands()
{
    CDrawingCommands& commands = *m_drawingCommands;
    // Runs the command with the drawing and the editors when both are there; what it changes
    // is undone in one step, back to the drawing as it was before the editor opened. A step
    // the command recorded itself (a new gradient applied to the selection) stands alone.
    const auto withEditors = [this](int action, auto command) {
        return [this, action, command](UINT id) {
            CFillEditors* editors = GetFillEditors();
            CZandrelDoc* document = GetDocument();
            if (editors == nullptr || document == nullptr)
                return;
            CZandrelView* view = GetActiveView();
            if (view != nullptr)
                view->BeginPendingSnapshot();
            const int steps = view != nullptr ? view->GetUndoPosition() : 0;
            const bool changed = command(*document, *editors, id);
            if (view == nullptr)
                return;
            if (changed && view->GetUndoPosition() == steps)
                view->CommitPendingUndo(action);
            else
                view->DropPendingSnapshot(false);
        };
    };

    commands.OnCommand(kCmdNewPattern,
                       [run = withEditors(kUndoNewPattern, [](CZandrelDoc& d, CFillEditors& e, UINT) {
                            return NewPattern(d, e);
                        })] { run(kCmdNewPattern); });
    commands.OnCommand(kCmdNewGradient,
                       [run = withEditors(kUndoNewGradient, [](CZandrelDoc& d, CFillEditors& e, UINT) {
                            return NewGradient(d, e);
                        })] { run(kCmdNewGradient); });
    const auto editFill = withEditors(kUndoEditFill, [](CZandrelDoc& d, CFillEditors& e, UINT id) {
        return EditFill(d, e, FillIndex(kEditFillBase, id));
    });
    const auto duplicateFill = withEditors(kUndoDuplicateFill, [](CZandrelDoc& d, CFillEditors& e, UINT id) {
        return DuplicateFill(d, e, FillIndex(kDuplicateFillBase, id));
    });
    commands.OnCommandRange(kDashStyleFirst, kDashStyleLast,
                            withEditors(kUndoDashStyle, [](CZandrelDoc& d, CFillEditors& e, UINT id) {
                                return EditDashStyle(d, e, int(id - kDashStyleFirst));
                            }));
    const auto enableFor = [this](CFillEditors::Editor editor) {
        return [this, editor](CCmdUI& ui) {
            CFillEditors* editors = GetFillEditors();
            ui.Enable(GetDocument() != nullptr && editors != nullptr && editors->Provides(editor));
        };
    };
    const auto enableFill = [this](UINT base) {
        return [this, base](CCmdUI& ui) {
            CFillEditors* editors = GetFillEditors();
            ui.Enable(GetDocument() != nullptr && editors != nullptr &&
                      CanEditFill(*GetDocument(), *editors, FillIndex(base, ui.m_nID)));
        };
    };
    commands.OnUpdate(kCmdNewPattern, enableFor(CFillEditors::Editor::Pattern));
    commands.OnUpdate(kCmdNewGradient, enableFor(CFillEditors::Editor::Gradient));
    // Every entry of the lists, past the first 999 too.
    const auto registerList = [&](UINT base, const auto& run) {
        ListCommandIds::NoteList(base);
        ListCommandIds::ForEachCommandBlock(base, [&](UINT from, UINT to) {
            commands.OnCommandRange(from, to, run);
            commands.OnUpdateRange(from, to, enableFill(base));
        });
    };
    registerList(kEditFillBase, editFill);
    registerList(kDuplicateFillBase, duplicateFill);
    commands.OnUpdateRange(kDashStyleFirst, kDashStyleLast, enableFor(CFillEditors::Editor::LineStyle));
}
