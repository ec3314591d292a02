// The commands that ask a dialog before they change the selection: Edit > Move, Expand and
// Contract, Arrange > Rotate Options and Alignment Options.

#include "view/ZandrelView.h"

#include "document/ToolDocument.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVShape.h"
#include "view/models/AlignmentOptionsModel.h"
#include "view/ReferencePointClick.h"
#include "view/models/TransformDialogModels.h"

namespace {

// Runs a dialog and, if it is confirmed, hands its choice to the view method that changes the
// selection. The dialogs are reached through replaceable runners, and a runner that is not set
// disables its entry and makes the command do nothing. The undo step is left to the called
// methods, so a cancelled dialog leaves the shapes as they were. Rotate Options may ask for a
// click in the drawing between its dialog and the rotation.
constexpr int kCmdMove = 40211;
constexpr int kCmdExpand = 40218;
constexpr int kCmdContract = 40219;
constexpr int kCmdRotateOptions = 40608;
constexpr int kCmdAlignmentOptions = 40612;

} // namespace

void CZandrelView::RegisterTransformCommands()
{
    // The handlers pass the runner's state at each update, so a dialog supplied after registration
    // still enables its entry.
    const auto editable = [this](bool haveDialog) {
        return m_document != nullptr && haveDialog && m_currentTool != kToolEditDatum && CanEditSelection();
    };
    OnCommand(kCmdMove, [this] {
        const std::optional<LongPoint> origin = GetSelectionOrigin();
        if (!origin || !MoveObjectDialog())
            return;
        // The first pair of parentheses fetches the runner and the second runs it. Cancelling
        // gives no choice, and the selection is not moved.
        if (const std::optional<MoveObjectChoice> choice = MoveObjectDialog()(*this, *origin))
            MoveSelectionToLayer(choice->offset, choice->copy, choice->layer);
        m_lastCreatedShape = nullptr;
    });
    OnUpdate(kCmdMove, [this, editable](CCmdUI& ui) { ui.Enable(editable(bool(MoveObjectDialog()))); });

    // The flag is copied into the handlers, so Expand and Contract share this code and differ in
    // its value.
    for (const bool contract : {false, true}) {
        const int id = contract ? kCmdContract : kCmdExpand;
        OnCommand(UINT(id), [this, contract] {
            if (!ContractExpandDialog() || !ContractExpandDialog()(contract))
                return;
            // The dialog reports just whether it was confirmed; the factors are read from the
            // shared settings afterwards.
            const ContractExpandFactors& factors = SharedContractExpandFactors();
            // A zero factor for Contract passes this test, but ResizeSelection refuses it before
            // it divides.
            if (!contract && (factors.x == 0 || factors.y == 0))
                return;
            ResizeSelection(factors.x, factors.y, contract);
        });
        OnUpdate(UINT(id),
                 [this, editable](CCmdUI& ui) { ui.Enable(editable(bool(ContractExpandDialog()))); });
    }

    OnCommand(kCmdRotateOptions, [this] { RunRotateOptions(); });
    OnUpdate(kCmdRotateOptions,
             [this, editable](CCmdUI& ui) { ui.Enable(editable(bool(RotateOptionsDialog()))); });

    OnCommand(kCmdAlignmentOptions, [this] {
        if (m_document == nullptr || !AlignmentOptionsDialog())
            return;
        // Paired with ShowFeedback below, which is reached after Cancel too.
        HideFeedback();
        if (const std::optional<AlignmentSettings> chosen = AlignmentOptionsDialog()(CurrentAlignment())) {
            // The settings are stored through the returned reference before AlignAgain runs, so
            // that it works with the new ones.
            CurrentAlignment() = *chosen;
            AlignAgain();
        }
        ShowFeedback();
    });
    OnUpdate(kCmdAlignmentOptions,
             [this, editable](CCmdUI& ui) { ui.Enable(editable(bool(AlignmentOptionsDialog()))); });
}

void CZandrelView::RunRotateOptions()
{
    if (m_document == nullptr || !RotateOptionsDialog())
        return;
    // A text open for typing stands unturned until its edit ends: the dialog shows its angle.
    EndTextEdit();
    // Read after the text edit has ended. With several shapes there is no common angle to offer,
    // so the dialog starts at 0.
    const Fixed start = m_selection.size() == 1 ? m_selection.front()->rotation : 0;
    const std::optional<RotateOptionsChoice> choice =
        RotateOptionsDialog()(GetToolDocument()->GetAngleUnits(), start);
    if (!choice)
        return;
    // Stays at 0, 0 unless the choice is to turn about a point.
    LongPoint point{0, 0};
    if (choice->about == CRotateOptionsModel::kAboutPoint) {
        // One click inside the drawing area picks the point; cancelling it cancels the command.
        const std::optional<LongPoint> clicked = TrackReferencePointClick(*this);
        if (!clicked)
            return;
        point = *clicked;
    }
    RotateSelectionByOptions(choice->angle, choice->clockwise, choice->about, point);
}
