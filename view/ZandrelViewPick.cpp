// What the next click does: pick modes, the cursor of each mode and tool, the label that travels
// with the cursor, the auto-scroll step of drags, the coordinate fields, and the commands of
// the Edit menu that work on the selection and the undo history.

#include "tools/Sketcher.h"
#include "view/ZandrelView.h"

#include "dimensions/QVArea.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/CodePage.h"
#include "platform/drawing/CursorPictures.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/commands/KeyState.h"
#include "platform/SteadyClock.h"
#include "platform/text/StringTable.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVShape.h"
#include "view/models/AlignmentSettings.h"
#include "view/MainFrameServices.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// Auto-scroll steps are process-wide: one drag at a time scrolls.
CZandrelView::TickClock g_clock;
// Time of the last counted scrolling step. It has meaning only while g_stepped is true, so the
// initial zero is not taken for a step made at time zero.
std::int64_t g_lastStep = 0;
bool g_stepped = false;
// Set when a call came too soon after a step. The next scrolling call is then turned down whatever
// the time, and the flag is used up by it.
bool g_refuseNext = false;

std::int64_t Now()
{
    // An unset clock is empty and tests false, so the steady clock of the platform serves until
    // SetAutoScrollClock installs another.
    if (g_clock)
        return g_clock();
    return SteadyMilliseconds();
}

// The label's hot spot lies this far into the picture, where the cursor's own would be.
constexpr int kLabelHotSpot = 15;
// PaintLabel compares pixels with this value exactly, so a pixel that differs from it even
// slightly is drawn as part of the label.
constexpr COLORREF kLabelTransparent = RGB(0xFF, 0, 0);

} // namespace

void CZandrelView::SetAutoScrollClock(TickClock clock)
{
    // Readings of two clocks cannot be compared, so the earlier step is forgotten together with
    // its refusal. g_lastStep may keep its old value, because g_stepped hides it.
    g_clock = std::move(clock);
    g_stepped = false;
    g_refuseNext = false;
}

// ---------------------------------------------------------------------------------------------
// Feedback: the label picture and the cursor marks

void CZandrelView::HideFeedback()
{
    ShowDragImage(false);
    ShowCursorMarks(false);
}

// The label saves the pixels it covers, so it goes up last here and comes down first in
// HideFeedback. In another order it would put back pixels that no longer match the marks.
void CZandrelView::ShowFeedback()
{
    ShowCursorMarks(true);
    ShowDragImage(true);
}

SIZE CZandrelView::GetLabelSize() const
{
    // m_labelSize keeps the size of the previous label after the picture is gone, hence the test
    // of the picture itself.
    return m_labelImage != nullptr ? m_labelSize : SIZE{0, 0};
}

// Draws straight on the window: showing saves the pixels under the label and then paints it,
// hiding copies the saved pixels back. It leaves the show count alone, which is the business of
// ShowDragImage.
void CZandrelView::PaintLabel(bool show)
{
    std::unique_ptr<CDC> dc = m_host.CreateClientDC();
    if (dc == nullptr)
        return;
    if (!show) {
        // Restores at the place where the label was painted, not at m_labelPosition, which is the
        // place for the next painting.
        if (m_labelShown && m_labelUnder != nullptr)
            dc->BitBlt(m_labelShownAt.x, m_labelShownAt.y, m_labelSize.cx, m_labelSize.cy, m_labelUnder.get(),
                       0, 0, SRCCOPY);
        m_labelUnder.reset();
        m_labelShown = false;
        return;
    }
    // Painting over a label that is already up would save the label's own pixels as the
    // background, and hiding it would then leave them on the drawing.
    if (m_labelImage == nullptr || m_labelShown)
        return;
    const int w = m_labelSize.cx;
    const int h = m_labelSize.cy;
    // With the pointer at (100, 80) the picture's top left corner lands at (85, 65).
    const POINT at{m_labelPosition.x - kLabelHotSpot, m_labelPosition.y - kLabelHotSpot};
    m_labelUnder = std::make_unique<CDC>();
    m_labelUnder->CreateImage(w, h);
    // The background has to be copied before the first pixel of the label is set.
    m_labelUnder->BitBlt(0, 0, w, h, dc.get(), at.x, at.y, SRCCOPY);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = m_labelImage->GetPixel(x, y);
            if (c != kLabelTransparent && c != CLR_INVALID)
                dc->SetPixelV(at.x + x, at.y + y, c);
        }
    m_labelShownAt = at;
    m_labelShown = true;
}

// Shows and hides nest through a count, and the label is painted only on the step from 0 to 1 and
// removed on the step back to 0. Two hides from 1 lead to -1, so the first show after them reaches
// 0 and paints nothing, and the second brings the label back. The count moves even when there is
// no picture, so calls must stay paired.
void CZandrelView::ShowDragImage(bool show)
{
    if (show) {
        if (++m_dragImageCount == 1 && m_labelImage != nullptr)
            PaintLabel(true);
    } else if (--m_dragImageCount == 0 && m_labelShown) {
        PaintLabel(false);
    }
}

// Takes the label down or puts it up for a moment without changing the count. While the count is
// zero or less the label stays down, whatever is asked.
void CZandrelView::DragShowNolock(bool show)
{
    if (m_labelImage == nullptr || m_dragImageCount <= 0)
        return;
    if (show != m_labelShown)
        PaintLabel(show);
}

// A visible label is lifted at its old place before the position changes and painted at the new
// one. A hidden label just remembers the position for its next showing.
void CZandrelView::SetLabelPosition(POINT client)
{
    const bool shown = m_labelShown;
    if (shown)
        PaintLabel(false);
    m_labelPosition = client;
    if (shown)
        PaintLabel(true);
}

void CZandrelView::SetCursorLabel(int stringId)
{
    HideFeedback();
    // HideFeedback lowers the count by one, so the label can still be up if shows were nested. It
    // must come down before m_labelSize changes, since the saved background is copied back with
    // that size.
    if (m_labelShown)
        PaintLabel(false);
    m_labelImage.reset();
    m_labelId = stringId;
    // Id 0 means no label: the picture stays empty, and ShowFeedback below then only restores the
    // count and the marks.
    if (stringId != 0) {
        const std::string text = FromUtf8(LoadString(UINT(stringId)));
        LOGFONTA logFont{};
        if (auto* stock = static_cast<CFont*>(GetStockGdiObject(DEFAULT_GUI_FONT)))
            stock->GetLogFont(&logFont);
        logFont.lfWeight = FW_BOLD;
        // Whole pixels only: an edge blended with the see-through red would show as a red fringe.
        logFont.lfQuality = NONANTIALIASED_QUALITY;
        CFont font;
        font.CreateFontIndirect(logFont);
        // Text can be measured only in a context that has the font selected, and the real picture
        // cannot be made before its size is known, so a one-pixel picture stands in.
        CDC measure;
        measure.CreateImage(1, 1);
        measure.SelectObject(&font);
        const SIZE extent = measure.GetTextExtent(text.data(), int(text.size()));
        // The text starts at x 24, so the extra 32 leaves 8 pixels after it. A text of 100 by 16
        // gives a picture of 132 by 32.
        const int w = extent.cx + 32;
        const int h = std::max<int>(extent.cy, 32);
        m_labelSize = {w, h};
        m_labelImage = std::make_unique<CDC>();
        m_labelImage->CreateImage(w, h);
        // Pure red is the transparent colour: only the text shows over the drawing.
        m_labelImage->FillSolidRect({0, 0, w, h}, kLabelTransparent);
        m_labelImage->SelectObject(&font);
        m_labelImage->SetBkMode(TRANSPARENT);
        m_labelImage->SetTextColor(RGB(0, 0, 0));
        m_labelImage->TextOut(24, 8, text);
        // The picture outlives this method but the font does not. A font must not be destroyed
        // while a context still has it selected, so the stock font takes its place first.
        m_labelImage->SelectStockObject(SYSTEM_FONT);
        // The picture starts with the mode's cursor, lined up with the pointer's.
        if (CursorPicture cursor; GetCursorPicture(GetCursorForMode(false), cursor))
            DrawCursorPicture(*m_labelImage, cursor, 0, 0);
    }
    ShowFeedback();
}

void CZandrelView::EndMouseTracking(bool restoreArrow)
{
    // The flag lets the hide happen once per tracking. Without it a repeated call would lower the
    // show count again and the label would not come back with the next show.
    if (m_mouseLeaveTracking) {
        m_mouseLeaveTracking = false;
        HideFeedback();
    }
    if (restoreArrow)
        m_host.GetTrackEvents().SetCursor(kCursorSystemArrow);
}

// ---------------------------------------------------------------------------------------------
// Pick modes and the arrow tool

void CZandrelView::BeginPickMode(int mode, int labelId, int snapMode)
{
    HideFeedback();
    EndTextEdit();
    // A mode still active is ended first. Its label and snap mode are thereby replaced by those of
    // the tool, and these are what the next two lines save.
    EndPickMode();
    m_savedLabelId = m_labelId;
    m_savedSnapMode = m_snapMode;
    m_pickMode = mode;
    if (mode == kPickLayer)
        InvalidateLayerButtons();
    // m_pickMode must be set by now, because the label's picture contains the cursor that
    // GetCursorForMode chooses for the mode.
    SetCursorLabel(labelId);
    m_snapMode = snapMode;
    ShowFeedback();
}

void CZandrelView::EndPickMode()
{
    // Without an active mode the saved label and snap mode are stale, and putting them back would
    // overwrite those of the current tool.
    if (m_pickMode == 0)
        return;
    const int mode = m_pickMode;
    HideFeedback();
    EndMouseTracking(false);
    if (mode == kPickFillet) {
        if (COperationContext* fillet = GetOperationContext(OperationSlot::Fillet))
            fillet->ForgetShapes();
        InvalidateAll();
    }
    if (mode == kPickLayer)
        InvalidateLayerButtons();
    // Distribute on a line took its snapshot when it was armed: unused, it must not be
    // filed under a later action.
    if (mode == kPickDistribute)
        DropPendingSnapshot(false);
    // An align tool's one-off settings go back when its click never came.
    if (mode == kPickAlignObject || mode == kPickAlignPoint)
        PutBackAlignment();
    // A chain of dimensions ends with its tool.
    if (mode == kPickCrosshairKept)
        m_keptDimTool.reset();
    // Cleared before the label is rebuilt, so that its picture gets the cursor of the tool and not
    // that of the ended mode.
    m_pickMode = 0;
    SetCursorLabel(m_savedLabelId);
    m_snapMode = m_savedSnapMode;
    ShowFeedback();
}

void CZandrelView::SelectArrowTool()
{
    HideFeedback();
    EndTextEdit();
    if (m_currentTool == kToolEditDatum && !m_selection.empty()) {
        InvalidateShape(m_selection.front(), true);
        m_lastCreatedShape = nullptr;
    }
    // Ending the mode puts back the saved label and snap mode, so it has to come before the
    // arrow's own values are set below.
    EndPickMode();
    m_currentTool = kToolArrow;
    m_snapMode = 2;
    SetCursorLabel(0);
    ShowFeedback();
}

void CZandrelView::InvalidateLayerButtons()
{
    // Just the strip at the right edge, as wide as a scroll bar and 57 pixels high, is repainted,
    // without erasing its background.
    const RECT buttons{m_client.cx - kScrollBarSize, 0, m_client.cx, 57};
    m_host.InvalidateRect(&buttons, false);
}

// An active pick mode decides before the tool does. With withSnapKeys false the C, E and M keys,
// and Shift for tools 41038 to 41040, are ignored; the Alt and Shift choices of other tools still
// follow the keyboard.
int CZandrelView::GetCursorForMode(bool withSnapKeys) const
{
    const CTrackEventSource& keys = m_host.GetTrackEvents();
    const auto down = [&keys](int key) { return keys.IsKeyDown(key); };
    switch (m_pickMode) {
    case 0:
        break;
    case kPickExtend:
        return m_extendStepReady ? 190 : 186;
    case kPickFillet:
    case 41159:
    case 41160:
    case kPickLayer:
    case kPickShape:
        return 190;
    case kPickChamfer:
        // The cursor changes once the selection holds a shape.
        return m_selection.empty() ? 207 : 1102;
    case 41158:
    case kPickDistribute:
        return 186;
    case kPickAlignObject:
        return 199;
    case kPickAlignPoint:
        return 152;
    default:
        return 189;
    }
    const int t = m_currentTool;
    const auto in = [t](int a, int b) { return t >= a && t <= b; };
    if (t == kToolArrow)
        return m_handleDrag ? 176 : 199;
    if (t == kToolRotate)
        return down(VK_MENU) ? 189 : 179;
    if (in(41004, 41009) || in(41017, 41030) || in(41032, 41034) || t == 41036 || t == 41037 ||
        in(41041, 41044) || t == 41047 || t == 41048) {
        // When several of these keys are down, C wins over E and E over M.
        if (withSnapKeys) {
            if (down('C'))
                return 213;
            if (down('E'))
                return 211;
            if (down('M'))
                return 212;
        }
        return 176;
    }
    if (t == 41002 || t == 41003 || t == 41049 || t == kToolEditDatum)
        return 176;
    if (in(41010, 41016) || t == 41031 || t == 41035)
        return 152;
    if (in(41038, 41040))
        return withSnapKeys && down(VK_SHIFT) ? 187 : 176;
    if (t == 41045)
        return 194;
    if (t == 41046)
        return 195;
    if (t == 41050 || t == 41170)
        return 188;
    if (t == 41052)
        return 1108;
    if (t == 41101)
        return 140;
    // Alt is tested first, so it wins when Shift is down too.
    if (t == 41102)
        return down(VK_MENU) ? 201 : down(VK_SHIFT) ? 203 : 202;
    if (t == 41103)
        return down(VK_MENU) ? 184 : 183;
    if (in(41104, 41111))
        return 189;
    if (t == 41112)
        return down(VK_MENU) ? 182 : 180;
    // A tool that none of the tests above covers gets the system's "no" cursor.
    return kCursorSystemNo;
}

// ---------------------------------------------------------------------------------------------
// Auto-scroll and the coordinate fields

bool CZandrelView::AutoScrollStep(POINT client, bool scroll)
{
    // With scroll false this only asks whether a step would move the image: nothing moves and the
    // time is not recorded. With scroll true it makes the step, at a limited pace.
    const std::int64_t now = Now();
    if (!scroll) {
        g_refuseNext = false;
    } else if (g_refuseNext) {
        g_refuseNext = false;
        return false;
    }
    // After a step at 1000, a call at 1030 is refused and sets the flag, a call at 1080 is refused
    // by the flag alone, and a call at 1090 scrolls. Without the flag, 1050 would be the first
    // time to pass. The absolute difference also covers a clock that went back.
    if (g_stepped && std::llabs(now - g_lastStep) <= 49) {
        g_refuseNext = true;
        return false;
    }
    // Recorded before it is known whether the image can move, so an attempt at the end of the
    // scroll range counts for the pace as well.
    if (scroll) {
        g_lastStep = now;
        g_stepped = true;
    }
    // The drawing area begins after the ruler, and a pointer exactly on an edge does not scroll.
    // With an offset of 20 and a width of 600, x 19 goes left, 20 to 620 stays and 621 goes right.
    const int r = RulerOffset();
    const SIZE area = GetDrawingAreaSize();
    SIZE delta{0, 0};
    if (client.x < r)
        delta.cx = -m_lineStepX;
    else if (client.x > r + area.cx)
        delta.cx = m_lineStepX;
    if (client.y < r)
        delta.cy = -m_lineStepY;
    else if (client.y > r + area.cy)
        delta.cy = m_lineStepY;
    // A trial call that moves nothing. If it reports that no scrolling is possible, the feedback
    // is not taken down and the window is not repainted.
    if (!OnScrollBy(delta, false))
        return false;
    if (!scroll)
        return true;
    // The crosshair, the ruler marks and the cursor label belong where the pointer is: they
    // come down before the image moves under them and go up again over the repainted image,
    // whenever the window gets to paint it.
    HideFeedback();
    OnScrollBy(delta, true);
    m_host.InvalidateRect(nullptr, true);
    m_host.UpdateWindow();
    ShowFeedback();
    return true;
}

void CZandrelView::SetPanelFieldText(int field, int labelCode, Fixed value)
{
    if (m_document == nullptr || field < 0 || field > 3)
        return;
    const CDimUnit& units = m_document->GetDimUnit();
    std::string text;
    // Codes from 1 up are lengths, converted with the scale of the active layer. Lower codes are
    // angles, which do not depend on the scale.
    if (labelCode >= 1)
        text = units.FormatValue(units.FixedToValue(m_document->GetActiveLayerScale(), value), false);
    else
        text = units.FormatAngle(value, false);
    // The label string follows from the code, so code 3 loads string 823. The text is kept in
    // m_panelFields as well, because the update handler of commands 41165 to 41168 reads it from
    // there.
    m_panelFields[std::size_t(field)] = LoadString(UINT(820 + labelCode)) + ToUtf8(text);
    MainFrameServices().SetCoordinateFieldText(field, m_panelFields[std::size_t(field)]);
}

void CZandrelView::ClearPanelFields()
{
    for (std::size_t i = 0; i < m_panelFields.size(); ++i) {
        m_panelFields[i].clear();
        MainFrameServices().SetCoordinateFieldText(int(i), {});
    }
}

// ---------------------------------------------------------------------------------------------
// Edit commands

void CZandrelView::RegisterEditCommands()
{
    OnCommand(57643, [this] { OnEditUndo(); });
    OnUpdate(57643, [this](CCmdUI& ui) { OnUpdateEditUndo(ui); });
    OnCommand(57644, [this] { OnEditRedo(); });
    OnUpdate(57644, [this](CCmdUI& ui) { OnUpdateEditRedo(ui); });

    // Captured by value in the handlers below, since they run after this method has returned and
    // its local variables are gone.
    const auto layerHasShapes = [this] {
        const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        return m_currentTool != kToolEditDatum && layer != nullptr && !layer->m_shapes.empty();
    };
    OnCommand(57642, [this] { SelectAll(); });
    OnUpdate(57642, [layerHasShapes](CCmdUI& ui) { ui.Enable(layerHasShapes()); });
    OnCommand(40209, [this] { SelectNone(); });
    OnUpdate(40209, [this](CCmdUI& ui) {
        // Area labels alone do not enable Select None; at least one other shape must be selected,
        // and no pick mode may be active.
        ui.Enable(m_currentTool != kToolEditDatum && m_pickMode == 0 &&
                  SelectionAnswer(CSelectionAnswers::kAnyNonArea, [this] {
                      return std::any_of(m_selection.begin(), m_selection.end(),
                                         [](CQVShape* s) { return !s->IsKindOf(RUNTIME_CLASS(CQVArea)); });
                  }));
    });
    OnCommand(40210, [this] {
        if (m_document == nullptr)
            return;
        // An empty answer means there are no criteria to apply, and the selection stays as it was.
        if (std::optional<SelectMatchingCriteria> criteria =
                m_host.AskSelectMatching(*m_document, m_document->m_fieldNames))
            SelectMatching(*criteria);
    });
    OnUpdate(40210, [this, layerHasShapes](CCmdUI& ui) {
        ui.Enable(m_host.CanAskSelectMatching() && layerHasShapes());
    });

    OnCommand(40507, [this] { ShowAreaLabels(true); });
    OnUpdate(40507, [this](CCmdUI& ui) { ui.Enable(CanShowArea()); });
    OnCommand(40508, [this] { ShowAreaLabels(false); });
    OnUpdate(40508, [this](CCmdUI& ui) { ui.Enable(CanHideArea()); });
    OnCommand(40550, [this] { ToggleAreaLabels(); });
    OnUpdate(40550, [this](CCmdUI& ui) {
        // One shape with an area or a shown label is enough; ToggleAreaLabels then decides between
        // showing and hiding.
        ui.Enable(SelectionAnswer(CSelectionAnswers::kAnyAreaOrLabel, [this] {
            return std::any_of(m_selection.begin(), m_selection.end(),
                               [](CQVShape* s) { return s->HasArea() || s->HasAreaLabel(); });
        }));
    });

    // The command id gives the field: 41165 reads index 0 and 41168 index 3, the same range that
    // SetPanelFieldText accepts.
    OnUpdateRange(41165, 41168, [this](CCmdUI& ui) { ui.SetText(m_panelFields[ui.m_nID - 41165]); });
}
