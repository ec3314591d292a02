/*
 * Holds the table that ties each button to its first command and its strip of pictures, and hands
 * the work to the bar built by Create; before that, selecting does nothing and a button's command
 * reads as 0.
 */
#include "app/palettes/ToolPalette.h"

#include "app/palettes/ToolPaletteBar.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

const std::array<ToolButtonInfo, CToolPalette::kButtonCount> CToolPalette::kButtons = {{
    {41000, 155},  {41001, 5079}, {41002, 5080}, {41101, 5078}, {41004, 163},
    {41010, 167},  {41017, 170},  {41052, 154},  {41019, 162},  {41023, 169},
    {41026, 171},  {41032, 161},  {41036, 168},  {41038, 164},  {41042, 166},
    {41047, 5099}, {41049, 215},  {41102, 214},  {41103, 216},  {41115, 156},
}};

CToolPalette::CToolPalette() : CFloatingPalette(kToolPaletteId) {}

CToolPalette::~CToolPalette() = default;

bool CToolPalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    m_bar = new CToolPaletteBar(GetDockFrame()->GetClientWindow(), this);
    if (!m_bar->Build())
        return false;
    AttachBar(m_bar);
    return true;
}

// For 41020 the walk passes 41023 at index 9 and stops at 41019, index 8; for 41003 it passes
// 41004 and the out-of-order 41101 and stops at 41002, index 2. A command below the whole table
// gives 0, so the result is a valid index.
int CToolPalette::FindOwningButton(UINT command)
{
    // The table is not sorted by command; the buttons whose commands lie above every variant
    // range are passed over by this walk for the commands that can reach it.
    int i = kButtonCount - 1;
    while (i > 0 && command < kButtons[static_cast<std::size_t>(i)].firstCommand)
        --i;
    return i;
}

void CToolPalette::SelectTool(UINT command)
{
    if (m_bar != nullptr)
        m_bar->SelectTool(command);
}

UINT CToolPalette::GetButtonCommand(int index) const
{
    if (m_bar == nullptr || index < 0 || index >= m_bar->GetButtonCount())
        return 0;
    return m_bar->GetButton(index).command;
}

void CToolPalette::SetHoldTimerForTesting(HoldTimerFactory factory)
{
    if (m_bar != nullptr)
        m_bar->SetHoldTimer(std::move(factory));
}
