// The Layout menu's commands that go through a dialog: Set Scale/Units, Drawing Size and
// Position.

#include "view/ZandrelView.h"

#include "document/DocObserver.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "view/models/LayoutDialogs.h"

namespace {

// Registers the handlers and the enabling rules for three commands that each run a dialog callback
// on the document. A command does nothing if there is no document or its callback is not set, and
// the enabling rules test the same two things first. Scale and units work on the live drawing
// under a pending snapshot, whereas the other two change the drawing only once the dialog has
// returned a value.
constexpr UINT kCmdScaleUnits = 40801;
constexpr UINT kCmdDrawingSize = 40808;
constexpr UINT kCmdPosition = 40809;
constexpr int kActionPosition = 547;

} // namespace

void CZandrelView::RegisterLayoutDialogCommands()
{
    OnCommand(kCmdScaleUnits, [this] {
        if (m_document == nullptr || !ScaleUnitsDialog())
            return;
        CZandrelDoc& doc = *m_document;
        // The dialog's changes are not undoable, but Cancel (or a failed apply) must put the
        // drawing back as it was.
        if (!HasPendingSnapshot()) {
            // An already pending snapshot is reused, so the views are told and a new one is begun
            // only when there is none.
            doc.UpdateAllViews(nullptr, kHintBeforeRestore);
            BeginPendingSnapshot();
        }
        if (!ScaleUnitsDialog()(doc)) {
            // The argument true restores the drawing from the snapshot; the success path below
            // passes false to keep the changes.
            DropPendingSnapshot(true);
            return;
        }
        doc.UpdateAllViews(nullptr, kHintDrawingSize);
        doc.SetModifiedFlag(true);
        UpdateSnapGrid(GetSnapGridIndex());
        // Measures depend on scale and units, so they are recalculated in every layer, not just
        // the active one.
        for (int i = 0; i < doc.GetLayerCount(); ++i)
            doc.GetLayer(i).RecalcMeasures(this);
        m_lastCreatedShape = nullptr;
        DropPendingSnapshot(false);
        SaveUndo(0);
    });
    OnUpdate(kCmdScaleUnits, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && ScaleUnitsDialog() && m_currentTool != kToolEditDatum);
    });

    OnCommand(kCmdDrawingSize, [this] {
        if (m_document == nullptr || !DrawingSizeDialog())
            return;
        // No value means the dialog was cancelled, and nothing is stored.
        if (std::optional<DrawingSizeValues> chosen = DrawingSizeDialog()(GetDrawingSizeValues(*m_document)))
            StoreDrawingSizeValues(*m_document, *chosen);
    });
    OnUpdate(kCmdDrawingSize,
             [this](CCmdUI& ui) { ui.Enable(m_document != nullptr && DrawingSizeDialog() != nullptr); });

    OnCommand(kCmdPosition, [this] {
        if (m_document == nullptr || !PositionDialog())
            return;
        CZandrelDoc& doc = *m_document;
        const std::optional<LongPoint> offset = PositionDialog()(doc);
        if (!offset)
            return;
        // Saved only after an offset has come back, so cancelling leaves no undo step, and before
        // the shapes move.
        SaveUndo(kActionPosition);
        if (!(*offset == LongPoint{}))
            doc.OffsetAllShapes(*offset);
        doc.UpdateAllViews(nullptr, kHintRepaintAll);
        doc.SetModifiedFlag(true);
    });
    OnUpdate(kCmdPosition, [this](CCmdUI& ui) {
        // The document test must come first, since the extents callback dereferences m_document.
        // Inverted extents mean there is nothing to position, and the command is disabled.
        ui.Enable(m_document != nullptr && PositionDialog() != nullptr &&
                  SelectionAnswer(CSelectionAnswers::kDrawingHasExtents, [this] {
                      LongRect extents;
                      m_document->GetExtents(extents, true);
                      return !extents.IsInverted();
                  }));
    });
}
