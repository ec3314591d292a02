#pragma once

// The tool palette's bar: the picture buttons with press-and-hold. A press on a button whose
// command has variants (or on the text button) starts a 300 ms hold; when it runs out with the
// pointer still on the button, the variants pop up (or the Text menu), and the click then
// completes with the button's command as it stands.

#include "app/palettes/PaletteToolBar.h"
#include "app/palettes/ToolPalette.h"

#include <array>

class CToolPaletteBar : public CPaletteToolBar {
public:
    CToolPaletteBar(wxWindow* parent, CToolPalette* palette);
    ~CToolPaletteBar() override;

    bool Build();
    void SelectTool(UINT command);
    void SetHoldTimer(CToolPalette::HoldTimerFactory factory) { m_holdTimer = std::move(factory); }
    UINT GetPendingCommand() const { return m_pending; }
    int GetFirstImage(int button) const { return m_firstImage[static_cast<std::size_t>(button)]; }
    // The hold time is up (the timer's handler).
    void OnHoldTimer();

protected:
    void OnLeftDown(POINT pt) override;
    void OnLeftUp(POINT pt) override;

private:
    void StartHoldTimer();
    void StopHoldTimer();

    CToolPalette* m_toolPalette;
    POINT m_press{0, 0};
    UINT m_pending = 0;
    std::array<int, CToolPalette::kButtonCount> m_firstImage{};
    CToolPalette::HoldTimerFactory m_holdTimer;
    class wxTimer* m_timer = nullptr;
};
