#include "view/models/EditLineStyleModel.h"

#include <algorithm>
#include <cstring>

CEditLineStyleModel::CEditLineStyleModel(const BYTE* row)
{
    std::memcpy(m_original.data(), row, kRowBytes);
    Revert();
}

CEditLineStyleModel::Row CEditLineStyleModel::GetRow() const
{
    Row row{};
    std::copy_n(m_working.begin(), kRowBytes, row.begin());
    return row;
}

bool CEditLineStyleModel::CanRevert() const
{
    return !std::equal(m_original.begin(), m_original.end(), m_working.begin());
}

void CEditLineStyleModel::Revert()
{
    m_working.fill(kEnd);
    std::copy(m_original.begin(), m_original.end(), m_working.begin());
    UpdateTotal();
    // The editor as it opened: the cursor at the start of the pattern, drawing dashes, not where
    // the last drag left it (past the end of a pattern that may now be shorter).
    m_position = 1;
    m_pressPosition = 1;
    m_dragging = false;
    m_gapMode = false;
}

void CEditLineStyleModel::UpdateTotal()
{
    // A count beyond the row (from a damaged file) stops at its last byte.
    const int count = std::min<int>(m_working[0], kRowBytes + 1);
    m_total = 0;
    for (int i = 1; i <= count && m_working[std::size_t(i)] != kEnd; ++i)
        m_total += m_working[std::size_t(i)];
}

int CEditLineStyleModel::PositionOf(int x) const
{
    const int position = std::max(x / kPixelsPerPoint, 1);
    return m_dragging ? position : std::min(position, m_total);
}

bool CEditLineStyleModel::MouseMove(int x, int y, int height)
{
    bool repaint = false;
    const int position = PositionOf(x);
    if (position != m_position) {
        m_position = position;
        if (m_dragging)
            Rebuild();
        repaint = true;
    }
    if (!m_dragging) {
        const bool gap = y < height / 2;
        repaint = repaint || gap != m_gapMode;
        m_gapMode = gap;
    }
    return repaint;
}

void CEditLineStyleModel::ButtonDown()
{
    std::copy_n(m_working.begin(), kRowBytes, m_snapshot.begin());
    m_pressPosition = m_position;
    m_dragging = true;
}

void CEditLineStyleModel::ButtonUp()
{
    m_dragging = false;
    if (m_working[0] > kMaxLengths) {
        m_working[0] = kMaxLengths;
        m_working[kRowBytes - 1] = kEnd;
        UpdateTotal();
    }
}

void CEditLineStyleModel::Rebuild()
{
    const Row& s = m_snapshot;
    Working& w = m_working;
    const int p0 = m_pressPosition;
    const int p = m_position;
    if (p == p0) {
        std::copy(s.begin(), s.end(), w.begin());
        UpdateTotal();
        return;
    }
    // The snapshot's lengths, with the end mark beyond the row's last byte.
    const auto S = [&s](int i) -> int { return i >= 1 && i < kRowBytes ? s[std::size_t(i)] : kEnd; };
    const auto add = [&w](int i, int amount) {
        w[std::size_t(i)] = BYTE(std::min(w[std::size_t(i)] + amount, kMaxLength));
    };
    w.fill(0);

    // Cut the segment under the smaller of the two positions.
    int g = std::min(p, p0);
    int i = 1;
    while (S(i) < g && i < kRowBytes) {
        w[std::size_t(i)] = BYTE(S(i));
        g -= S(i);
        ++i;
    }
    w[std::size_t(i)] = BYTE(std::min(g, kMaxLength));
    int m = S(i) - g;
    int pos = i;

    if (p < p0) {
        // Remove the stretch from p to p0.
        int h = p0 - p;
        if (h > m) {
            pos = i + 1;
            h -= m;
            while (S(pos) < h && pos < kRowBytes) {
                h -= S(pos);
                ++pos;
            }
            m = S(pos);
        }
        m -= h;
    } else {
        // Insert p - p0 points of the kind being drawn: stretch segment i when it is of that
        // kind (odd lengths are dashes), else start a new segment after it.
        const bool isDash = i % 2 == 1;
        const int r = isDash != m_gapMode ? i : i + 1;
        add(r, p - p0);
        pos = i;
        i = r;
    }
    if (m <= 0) {
        m = 0;
        ++pos;
    }
    if (S(pos) != kEnd) {
        if ((pos - i) % 2 != 0)
            ++i;
        add(i, m != 0 ? m : S(pos));
        for (int k = pos + 1; S(k) != kEnd && i < kRowBytes; ++k)
            w[std::size_t(++i)] = BYTE(S(k));
    }
    w[0] = BYTE(i);
    std::fill(w.begin() + i + 1, w.end(), kEnd);
    UpdateTotal();
}
