#pragma once

// The current start and end marks: the left half of a line with the start mark and the right
// half with the end mark. A click asks the parent (through the sink) for the end-mark picker.

#include "view/controls/EndmarksDisplay.h"
#include "view/controls/LineWnd.h"

#include <functional>

class CEndmarksWnd : public CLineWnd, public CEndmarksDisplay {
public:
    // A child at the rectangle's top-left, 53 by 14 pixels, sending `command` when clicked.
    CEndmarksWnd(wxWindow* parent, const RECT& rect, UINT command);

    void SetCaps(std::uint32_t caps) override;
    int GetStartMark() const { return m_start; }
    int GetEndMark() const { return m_end; }
    // Clicks take the default processing instead of a command.
    void SetPassive(bool passive) { m_passive = passive; }
    // Where the click's command goes (the parent's command routing when unset).
    void SetCommandSink(std::function<void(UINT)> sink) { m_sink = std::move(sink); }

protected:
    void Paint(CDC& dc, const RECT& client) override;

private:
    BYTE m_start = 0;
    BYTE m_end = 0;
    CBitmap m_strip;
    bool m_passive = false;
    UINT m_command = 0;
    std::function<void(UINT)> m_sink;
};
