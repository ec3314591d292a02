// Choosing a tool: the palette's, menus' and keys' tool commands and their update handler.

#include "view/ZandrelView.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "view/MainFrameServices.h"
#include "view/ToolTable.h"

void CZandrelView::OnToolCommand(int id)
{
    const CTrackEventSource& keys = m_host.GetTrackEvents();
    const bool alt = keys.IsKeyDown(VK_MENU);
    if (id == kToolArrow && alt) {
        m_mistakes.Reset();
        InvalidateAll();
        return;
    }
    const ToolChoice choice = SetTool(id, alt, keys.IsKeyDown(VK_SHIFT));
    if (choice.altOpensOptions && alt) {
        const CToolRow* row = CToolTable::Tools().Find(id);
        if (row != nullptr && row->options) {
            // The row may be replaced while its dialog runs.
            const auto options = row->options;
            options(*this);
        }
    }
}

void CZandrelView::TakeToolOf(const CZandrelView& other)
{
    const int id = other.m_currentTool;
    // Waiting pasted data belongs to the other drawing; the free rotation has its own set-up.
    if (id == m_currentTool || id == kToolPlaceData || id == kToolRotate || CToolTable::Tools().Find(id) == nullptr)
        return;
    SetTool(id, false, false);
}

ToolChoice CZandrelView::SetTool(int id, bool alt, bool shift)
{
    m_mistakes.Reset();
    HideFeedback();
    if (id != kToolText)
        EndTextEdit();
    if ((m_currentTool == kToolEditDatum || id == kToolEditDatum) && !m_selection.empty()) {
        InvalidateShape(m_selection.front(), true);
        m_lastCreatedShape = nullptr;
    }
    EndPickMode();
    m_currentTool = id;
    const ToolChoice choice = ChooseToolSettings(id);
    if (id == kToolArrow && shift)
        m_currentTool = kToolZoom;
    m_snapMode = choice.snapMode;
    // With Alt a tool with options opens them (below) and shows no label.
    SetCursorLabel(choice.altOpensOptions && alt ? 0 : choice.label);
    ShowFeedback();
    // The palette shows the tool now current (the zoom tool after Shift with the arrow).
    MainFrameServices().SelectTool(m_currentTool == kToolPlaceData ? kToolRepeatedPaste : m_currentTool);
    return choice;
}

void CZandrelView::OnUpdateToolCommand(CCmdUI& ui)
{
    const int id = int(ui.m_nID);
    ui.Enable(m_document != nullptr && CToolTable::Tools().Find(id) != nullptr);
    ui.SetRadio(id == m_currentTool || (id == kToolRepeatedPaste && m_currentTool == kToolPlaceData));
}

void CZandrelView::RegisterToolCommands()
{
    // 41001 (free rotate) has its own handlers.
    const auto choose = [this](UINT id) { OnToolCommand(int(id)); };
    const auto update = [this](CCmdUI& ui) { OnUpdateToolCommand(ui); };
    OnCommand(kToolArrow, [choose] { choose(kToolArrow); });
    OnUpdate(kToolArrow, update);
    OnCommandRange(41002, 41113, choose);
    OnUpdateRange(41002, 41113, update);
    RegisterSketcherCommands();
}
