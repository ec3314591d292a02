#pragma once

// The floating bar of drawing tools: twenty buttons in two columns of ten. A button with
// several variants shows the variant last chosen, carries a small marker in the corner of each
// of its pictures, and pops its variants up in a row when the mouse button is held on it for
// 300 ms; the click then completes with the chosen variant. Holding the text button pops up
// the Text menu instead.

#include "app/palettes/FloatingPalette.h"
#include "platform/drawing/GdiObject.h"

#include <array>
#include <functional>
#include <memory>

class CToolPaletteBar;
class wxTimer;

struct ToolButtonInfo {
    UINT firstCommand;
    UINT bitmap;
};

class CToolPalette : public CFloatingPalette {
public:
    static constexpr int kButtonCount = 20;
    static constexpr UINT kHoldTimerId = 254;
    static constexpr int kHoldMilliseconds = 300;
    // Press-and-hold works for the commands in this range.
    static constexpr UINT kFirstHoldCommand = 41002;
    static constexpr UINT kLastHoldCommand = 41052;
    static constexpr UINT kTextCommand = 41052;
    static const std::array<ToolButtonInfo, kButtonCount> kButtons;

    CToolPalette();
    ~CToolPalette() override;

    bool Create(wxWindow* frame) override;

    // Makes the button that owns `command` show that variant. Commands outside the press-and-
    // hold range, and those a button already carries, change nothing.
    void SelectTool(UINT command);

    // The bar (null before Create).
    CToolPaletteBar* GetBar() const { return m_bar; }
    // The command button `index` carries now.
    UINT GetButtonCommand(int index) const;

    // The button index that owns `command`: from the last button down while the command is
    // below the button's first command (headless).
    static int FindOwningButton(UINT command);

    // Tests replace the 300 ms hold timer: the function gets the callback to run when the
    // hold time is up (or null to cancel a pending one).
    using HoldTimerFactory = std::function<void(std::function<void()> fire)>;
    void SetHoldTimerForTesting(HoldTimerFactory factory);

private:
    CToolPaletteBar* m_bar = nullptr;
};
