#pragma once

// Consecutive wrong clicks of a tool that picks a shape: the first ones beep, every period-th
// shows the tool's hint. A good pick or a new tool starts the count again.

#include "document/DocUserInteraction.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/StringTable.h"

class CMistakeCounter {
public:
    virtual ~CMistakeCounter() = default;

    void Mistake(CDocUserInteraction& ui, UINT hintId)
    {
        ++m_count;
        if (m_count % m_period == 0)
            ui.ShowMessage(hintId, LoadString(hintId));
        else
            MessageBeep(MB_ICONHAND);
    }
    void Reset() { m_count = 0; }
    int GetCount() const { return m_count; }

private:
    int m_count = 0;
    int m_period = 3;
};
