/*
 * Keeps a progress bar's range, step and position in the object and forwards each change to the
 * window, if there is one. The operation can therefore make the same calls whether or not Create
 * succeeded.
 */
#include "platform/ProgressDialog.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT kDefaultCaption = 1007; // "Reading DXF File"

ProgressWindowFactory& Factory()
{
    // Built on first use, so a factory can be installed even during static initialisation.
    static ProgressWindowFactory factory;
    return factory;
}

} // namespace

void SetProgressWindowFactory(ProgressWindowFactory factory)
{
    Factory() = std::move(factory);
}

CProgressDlg::CProgressDlg(UINT captionId) : m_captionId(captionId != 0 ? captionId : kDefaultCaption)
{
}

CProgressDlg::~CProgressDlg() = default;

BOOL CProgressDlg::Create()
{
    if (m_window != nullptr)
        return TRUE;
    if (!Factory())
        return FALSE;
    m_window = Factory()(m_captionId);
    if (m_window == nullptr)
        return FALSE;
    // A new window knows none of the settings made earlier, so it gets them here. The position
    // starts at the lower bound: one set before Create is dropped.
    m_window->SetRange(m_lower, m_upper);
    m_window->SetStep(m_step);
    m_window->SetPos(m_lower);
    m_pos = m_lower;
    return TRUE;
}

BOOL CProgressDlg::DestroyWindow()
{
    const bool had = m_window != nullptr;
    m_window.reset();
    return had ? TRUE : FALSE;
}

void CProgressDlg::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    if (m_window != nullptr)
        m_window->SetRange(lower, upper);
}

void CProgressDlg::SetStep(int step)
{
    m_step = step;
    if (m_window != nullptr)
        m_window->SetStep(step);
}

int CProgressDlg::SetPos(int position)
{
    const int previous = m_pos;
    m_pos = position;
    if (m_window != nullptr)
        m_window->SetPos(position);
    return previous;
}

int CProgressDlg::StepIt()
{
    const int previous = m_pos;
    // The bar starts over from the lower bound once a step passes the upper one.
    const long long next = static_cast<long long>(m_pos) + m_step;
    // With range 0 to 100, step 30 and position 90, next is 120 and the bar goes to 20. Landing
    // exactly on 100 stays there. The sum is taken in long long so that it cannot overflow.
    const long long stepped = next > m_upper ? static_cast<long long>(m_lower) + (next - m_upper) : next;
    m_pos = static_cast<int>(std::clamp<long long>(stepped, INT_MIN, INT_MAX));
    if (m_window != nullptr)
        m_window->StepIt();
    return previous;
}

BOOL CProgressDlg::CheckCancelButton()
{
    return m_window != nullptr && m_window->CheckCancelButton() ? TRUE : FALSE;
}
