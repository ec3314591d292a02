#pragma once

// The small arrow button that scrolls the ribbon's tab strip and group area and the document
// tabs: a left- or right-pointing arrow whose frame darkens under the mouse, sending its
// command once when pressed and again every 20 ms while held. CArrowButton is the behaviour,
// without a window; CArrowButtonWindow is the window that feeds it and paints it.

#include "platform/WinTypes.h"
#include "platform/wx/SurfaceWindow.h"

#include <functional>

class wxTimer;

// Places a child window (an arrow, a page) at rect and shows it on top, or hides it.
void ShowChildAt(wxWindow* child, bool show, const RECT& rect);

// What the button needs from its window.
class CArrowButtonHost {
public:
    virtual ~CArrowButtonHost() = default;
    // Sends the button's command to its parent.
    virtual void SendCommand() = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual bool IsTracking() const = 0;
    virtual void Repaint() = 0;
    // The 20 ms repeat timer.
    virtual void StartRepeat() = 0;
    virtual void StopRepeat() = 0;
    virtual bool IsButtonShown() const = 0;
    virtual SIZE GetButtonSize() const = 0;
};

class CArrowButton {
public:
    static constexpr int kRepeatMs = 20;

    explicit CArrowButton(CArrowButtonHost& host) : m_host(host) {}

    void SetDirection(int direction) { m_direction = direction; }
    int GetDirection() const { return m_direction; }
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    bool IsHovered() const { return m_hover == 1; }
    bool IsPressed() const { return m_pressed; }

    void OnLeftDown(POINT pt);
    void OnLeftUp(POINT pt);
    void OnMouseMove(POINT pt);
    // The repeat timer's tick.
    void OnTimer();
    void Paint(CDC& dc) const;

private:
    bool Inside(POINT pt) const;

    CArrowButtonHost& m_host;
    int m_hover = -1;
    int m_direction = 0; // 0 left, otherwise right
    bool m_pressed = false;
    bool m_autoRepeat = true;
};

// The button as a child window; its command goes to onCommand.
class CArrowButtonWindow : public CSurfaceWindow, private CArrowButtonHost {
public:
    CArrowButtonWindow(wxWindow* parent, UINT command, int direction, std::function<void(UINT)> onCommand);
    ~CArrowButtonWindow() override;

    CArrowButton& Button() { return m_button; }
    UINT GetCommand() const { return m_command; }

protected:
    void OnDraw(CDC* dc) override { m_button.Paint(*dc); }

private:
    void SendCommand() override { m_onCommand(m_command); }
    void SetCapture(bool capture) override;
    bool IsTracking() const override { return m_tracking; }
    void Repaint() override;
    void StartRepeat() override;
    void StopRepeat() override;
    bool IsButtonShown() const override { return wxWindow::IsShown(); }
    SIZE GetButtonSize() const override;

    CArrowButton m_button;
    UINT m_command;
    std::function<void(UINT)> m_onCommand;
    wxTimer* m_timer;
    bool m_tracking = false;
};
