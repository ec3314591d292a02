// The drawing's fill and dash-style commands, which open the pattern, gradient and dash
// editors: disabled while no editors are installed.

#include "app/ChildFrame.h"

#include "document/ZandrelDoc.h"
#include "platform/CmdUI.h"
#include "view/FillEditors.h"

namespace {

constexpr UINT kCmdNewPattern = 41220;
constexpr UINT kCmdNewGradient = 41215;
// The fill pickers give fill-list entry i the ids 42001 + i and 43001 + i.
constexpr UINT kEditFillFirst = 42001;
constexpr UINT kEditFillLast = 42999;
constexpr UINT kDuplicateFillFirst = 43001;
constexpr UINT kDuplicateFillLast = 43999;
constexpr UINT kDashStyleFirst = 33020;
constexpr UINT kDashStyleLast = 33035;

} // namespace

void CChildFrame::RegisterFillCommands()
{
    // Runs the command with the drawing and the editors when both are there.
    const auto withEditors = [this](auto command) {
        return [this, command](UINT id) {
            if (CFillEditors* editors = GetFillEditors(); editors != nullptr && GetDocument() != nullptr)
                command(*GetDocument(), *editors, id);
        };
    };

    OnCommand(kCmdNewPattern, [run = withEditors([](CZandrelDoc& d, CFillEditors& e, UINT) {
                                   NewPattern(d, e);
                               })] { run(kCmdNewPattern); });
    OnCommand(kCmdNewGradient, [run = withEditors([](CZandrelDoc& d, CFillEditors& e, UINT) {
                                    NewGradient(d, e);
                                })] { run(kCmdNewGradient); });
    OnCommandRange(kEditFillFirst, kEditFillLast, withEditors([](CZandrelDoc& d, CFillEditors& e, UINT id) {
                       EditFill(d, e, int(id - kEditFillFirst));
                   }));
    OnCommandRange(kDuplicateFillFirst, kDuplicateFillLast,
                   withEditors([](CZandrelDoc& d, CFillEditors& e, UINT id) {
                       DuplicateFill(d, e, int(id - kDuplicateFillFirst));
                   }));
    OnCommandRange(kDashStyleFirst, kDashStyleLast, withEditors([](CZandrelDoc& d, CFillEditors& e, UINT id) {
                       EditDashStyle(d, e, int(id - kDashStyleFirst));
                   }));
    const auto enableFor = [this](CFillEditors::Editor editor) {
        return [this, editor](CCmdUI& ui) {
            CFillEditors* editors = GetFillEditors();
            ui.Enable(GetDocument() != nullptr && editors != nullptr && editors->Provides(editor));
        };
    };
    const auto enableFill = [this](UINT first) {
        return [this, first](CCmdUI& ui) {
            CFillEditors* editors = GetFillEditors();
            ui.Enable(GetDocument() != nullptr && editors != nullptr &&
                      CanEditFill(*GetDocument(), *editors, int(ui.m_nID - first)));
        };
    };
    OnUpdate(kCmdNewPattern, enableFor(CFillEditors::Editor::Pattern));
    OnUpdate(kCmdNewGradient, enableFor(CFillEditors::Editor::Gradient));
    OnUpdateRange(kEditFillFirst, kEditFillLast, enableFill(kEditFillFirst));
    OnUpdateRange(kDuplicateFillFirst, kDuplicateFillLast, enableFill(kDuplicateFillFirst));
    OnUpdateRange(kDashStyleFirst, kDashStyleLast, enableFor(CFillEditors::Editor::LineStyle));
}
