// The Text menu: font, justification, vertical alignment, spacing and case go to the text edited
// in place, else to the selected shapes that take them, else to the drawing's current text
// parameters; Select All Text and Hide Text.

#include "view/ZandrelView.h"

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/commands/CmdUI.h"
#include "platform/drawing/DC.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/CommandIds.h"

#include <bit>

namespace {

// In each range the offset from the first id is the value stored in the text parameters, so ids
// and values must keep the same order. Center is 40302 - 40301 = 1, which becomes hAlign 1.
constexpr UINT kCmdJustifyFirst = 40301; // Left, Center, Right
constexpr UINT kCmdJustifyLast = 40303;
constexpr UINT kCmdSpacingFirst = 40304; // Single, 1-1/2, Double
constexpr UINT kCmdSpacingLast = 40306;
constexpr UINT kCmdCaseFirst = 40307; // UPPERCASE, lowercase, Title Text
constexpr UINT kCmdCaseLast = 40309;
constexpr UINT kCmdSelectAllText = 40310;
constexpr UINT kCmdHideText = 40311;
constexpr UINT kCmdVAlignFirst = 40312; // Top, Middle, Bottom
constexpr UINT kCmdVAlignLast = 40314;

constexpr int kUndoFont = 529;
constexpr int kUndoSpacing = 532;
// Shared by horizontal and vertical alignment.
constexpr int kUndoJustification = 533;
constexpr int kUndoCase = 534;

// True for CQVText and classes derived from it. Select All Text and Hide Text go by this class
// test, while the attribute commands ask HasTextParams, which other kinds of shape may answer too.
bool IsTextShape(const CQVShape* shape)
{
    return shape->IsKindOf(RUNTIME_CLASS(CQVText));
}

} // namespace

// Only the fields named by mask count: 0x01 font, 0x02 horizontal and 0x04 vertical alignment,
// 0x08 spacing, 0x10 case. Callers can therefore fill one field of a fresh TextParams. Undo is
// left to them and must be saved before the call.
void CZandrelView::ApplyTextParamsToSelection(const TextParams& params, int mask)
{
    TouchAttributes();
    if (m_document == nullptr)
        return;
    bool changed = false;
    if (!m_selection.empty()) {
        // Measuring needs a context on the window; nothing is drawn.
        std::unique_ptr<CDC> dc = m_host.CreateClientDC();
        CDrawContext context(dc.get(), &m_mapper, m_document);
        for (CQVShape* shape : m_selection) {
            // Locked shapes and shapes without the asked parameters are passed over. If that
            // leaves none, changed stays false and the drawing's own parameters are set instead.
            if (shape->locked || !shape->HasTextParams(BYTE(mask)))
                continue;
            // Invalidated here for the area the shape covers now and again after the change, since
            // new text parameters can alter its size. The extents are updated in between, after
            // the measuring.
            InvalidateShape(shape, true);
            shape->ApplyTextParams(params, BYTE(mask), &context);
            shape->UpdateMeasure(this);
            shape->UpdateExtents();
            InvalidateShape(shape, true);
            changed = true;
        }
    }
    // Once at least one shape has taken the change, the drawing's current parameters stay as they
    // were.
    if (!changed)
        m_document->m_textParams.CopyMasked(params, BYTE(mask));
    m_document->SetModifiedFlag();
}

// Fills the whole of out; mask only decides which shapes qualify, and callers then read the field
// they asked about. The last fallback uses m_document unchecked, so callers must first make sure
// there is a document.
void CZandrelView::GetCurrentTextParams(TextParams& out, int mask)
{
    if (m_editingText) {
        m_inplaceEdit.GetSelectionParams(out);
        return;
    }
    // The one unlocked shape with the asked parameters, else none.
    const auto onlyShape = [this, mask] {
        CQVShape* only = nullptr;
        int count = 0;
        for (CQVShape* shape : m_selection)
            if (!shape->locked && shape->HasTextParams(BYTE(mask))) {
                only = shape;
                ++count;
            }
        // Two or more matching shapes count as none, even if their parameters agree, and the
        // drawing's parameters are reported instead.
        return count == 1 ? only : nullptr;
    };
    // Each single-bit mask below 0x100 has its own answer key: 0x08 has three trailing zeros and
    // uses kOnlyTextShape + 3. A mask such as 0x03 has no key, so the selection is searched
    // directly.
    const unsigned bits = unsigned(mask);
    CQVShape* only = std::has_single_bit(bits) && bits < 0x100
                         ? reinterpret_cast<CQVShape*>(
                               SelectionAnswer(CSelectionAnswers::kOnlyTextShape + std::countr_zero(bits), onlyShape))
                         : onlyShape();
    out = only != nullptr ? *only->GetTextParams() : m_document->m_textParams;
}

void CZandrelView::RegisterTextAttributeCommands()
{
    OnCommand(kCmdFont, [this] {
        if (m_document == nullptr)
            return;
        TextParams params;
        // The font dialog starts from the current font. Cancelling it returns before any undo step
        // is saved.
        GetCurrentTextParams(params, 0x01);
        if (!m_host.AskFont(params.font))
            return;
        if (m_editingText) {
            int start = 0;
            int end = 0;
            m_inplaceEdit.GetSelection(start, end);
            // With equal ends there is only a caret, so the font is set for typing; otherwise it
            // goes to the selected characters.
            if (start == end)
                m_inplaceEdit.SetTypingParams(params);
            else
                m_inplaceEdit.SetSelectionParams(params);
            return;
        }
        // The font is an edit like the others: one undo step.
        SaveUndo(kUndoFont);
        ApplyTextParamsToSelection(params, 0x01);
    });
    OnUpdate(kCmdFont, [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); });

    OnCommandRange(kCmdJustifyFirst, kCmdJustifyLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        const int alignment = int(id - kCmdJustifyFirst);
        // The editor takes the change itself, so this branch leaves before SaveUndo and the
        // selected shapes are not touched. Spacing and case do the same.
        if (m_editingText) {
            m_inplaceEdit.SetJustification(alignment);
            return;
        }
        SaveUndo(kUndoJustification);
        TextParams params;
        params.hAlign = BYTE(alignment);
        ApplyTextParamsToSelection(params, 0x02);
    });
    OnUpdateRange(kCmdJustifyFirst, kCmdJustifyLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        if (m_document == nullptr)
            return;
        TextParams params;
        // The check mark follows the same source as the font dialog: the edited text, else the one
        // matching shape, else the drawing.
        GetCurrentTextParams(params, 0x02);
        ui.SetCheck(params.hAlign == ui.m_nID - kCmdJustifyFirst ? 1 : 0);
    });

    // Vertical alignment goes to the shapes even while a text is edited.
    OnCommandRange(kCmdVAlignFirst, kCmdVAlignLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        SaveUndo(kUndoJustification);
        TextParams params;
        params.vAlign = BYTE(id - kCmdVAlignFirst);
        ApplyTextParamsToSelection(params, 0x04);
    });
    OnUpdateRange(kCmdVAlignFirst, kCmdVAlignLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && !m_editingText);
        if (m_document == nullptr)
            return;
        TextParams params;
        GetCurrentTextParams(params, 0x04);
        ui.SetCheck(params.vAlign == ui.m_nID - kCmdVAlignFirst ? 1 : 0);
    });

    OnCommandRange(kCmdSpacingFirst, kCmdSpacingLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        // 1-1/2 is 40305 - 40304 = 1. The stored spacing is this index, not a line factor.
        const int spacing = int(id - kCmdSpacingFirst);
        if (m_editingText) {
            m_inplaceEdit.SetSpacing(spacing);
            return;
        }
        SaveUndo(kUndoSpacing);
        TextParams params;
        params.spacing = std::int16_t(spacing);
        ApplyTextParamsToSelection(params, 0x08);
    });
    OnUpdateRange(kCmdSpacingFirst, kCmdSpacingLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        if (m_document == nullptr)
            return;
        TextParams params;
        GetCurrentTextParams(params, 0x08);
        ui.SetCheck(params.spacing == int(ui.m_nID - kCmdSpacingFirst) ? 1 : 0);
    });

    OnCommandRange(kCmdCaseFirst, kCmdCaseLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        const int kind = int(id - kCmdCaseFirst);
        // The editor is told to change the case of its text, whereas shapes get the choice as a
        // textCase parameter.
        if (m_editingText) {
            m_inplaceEdit.ChangeCase(kind);
            return;
        }
        SaveUndo(kUndoCase);
        TextParams params;
        params.textCase = std::int16_t(kind);
        ApplyTextParamsToSelection(params, 0x10);
    });
    OnUpdateRange(kCmdCaseFirst, kCmdCaseLast, [this](CCmdUI& ui) {
        bool enable = m_document != nullptr && !m_document->m_hideText;
        // While a text is edited the shapes need not be asked. Otherwise one unlocked selected
        // shape with a case parameter is required, so unlike font or spacing the entry is not
        // offered just to set the drawing's default.
        if (enable && !m_editingText)
            enable = SelectionAnswer(CSelectionAnswers::kAnyCaseText, [this] {
                return std::any_of(m_selection.begin(), m_selection.end(),
                                   [](CQVShape* s) { return !s->locked && s->HasTextParams(0x10); });
            });
        ui.Enable(enable);
        // These entries act as one-off commands and show no current state.
        ui.SetCheck(0);
    });

    OnCommand(kCmdSelectAllText, [this] {
        CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        if (layer == nullptr || m_document->m_hideText || m_editingText)
            return;
        SaveUndo(0);
        // Clears the old selection first, so shapes other than texts do not stay selected beside
        // them.
        DeselectAll();
        // Walks the active layer only, and takes locked texts as well. A text may already be
        // selected at its turn, as the label of an earlier shape, hence the test before
        // SelectShape.
        for (CQVShape* shape : layer->m_shapes) {
            if (!IsTextShape(shape))
                continue;
            // SelectShape brings the shape's area label along.
            if (!IsShapeSelected(shape))
                SelectShape(shape, true);
            InvalidateShape(shape, true);
        }
    });
    OnUpdate(kCmdSelectAllText, [this](CCmdUI& ui) {
        CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        // A non-null layer implies a document, so m_hideText can be read after that test; keep the
        // order.
        ui.Enable(layer != nullptr && !m_document->m_hideText && !m_editingText &&
                  SelectionAnswer(CSelectionAnswers::kLayerHasText, [layer] {
                      return std::any_of(layer->m_shapes.begin(), layer->m_shapes.end(), IsTextShape);
                  }));
    });

    OnCommand(kCmdHideText, [this] {
        if (m_document == nullptr)
            return;
        SaveUndo(0);
        m_document->m_hideText = !m_document->m_hideText;
        if (m_document->m_hideText) {
            EndTextEdit();
            // Hidden texts leave the selection so that later commands do not act on shapes the
            // user cannot see; other shapes stay selected. erase returns the next position, so the
            // iterator moves on only when nothing was removed. Showing text again does not
            // reselect it here.
            for (auto it = m_selection.begin(); it != m_selection.end();)
                it = IsTextShape(*it) ? m_selection.erase(it) : std::next(it);
        }
        // A null rectangle stands for the whole window, as texts may lie anywhere in it.
        m_host.InvalidateRect(nullptr, false);
    });
    OnUpdate(kCmdHideText, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        ui.SetCheck(m_document != nullptr && m_document->m_hideText ? 1 : 0);
    });
}
