#pragma once

// Whether a menu button may open its menu now. A click outside an open popup closes it, and the
// same click then reaches the button: it must not open the menu again. So the button opens its
// menu only while the menu is closed, the button is not drawn pressed, and 300 ms have passed
// since the menu last closed. Times are milliseconds on any steady clock the caller chooses.

#include <limits>

class CMenuReopenGate {
public:
    static constexpr long long kReopenMs = 300;

    bool MayOpen(bool pressedLook, long long nowMs) const
    {
        return !m_open && !pressedLook && nowMs - m_lastClose >= kReopenMs;
    }
    void Opened() { m_open = true; }
    void Closed(long long nowMs)
    {
        m_open = false;
        m_lastClose = nowMs;
    }
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    // Long enough ago for any clock, without overflowing the subtraction.
    long long m_lastClose = std::numeric_limits<long long>::min() / 2;
};
