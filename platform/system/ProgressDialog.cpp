/*
 * Drives a progress bar held as numbers and mirrors it to a window when one exists. CProgressDlg
 * updates its CProgressBarModel first and then forwards the same call to the window, so range,
 * step and position are kept without a window too. Create makes the window through the installed
 * factory and hands it the range and step set so far.
 */
#include "platform/system/ProgressDialog.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT kDefaultCaption = 1007; // "Reading DXF File"

ProgressWindowFactory& Factory()
{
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
    m_window->SetRange(m_bar.GetLower(), m_bar.GetUpper());
    m_window->SetStep(m_bar.GetStep());
    // Showing the window restarts the position at the lower bound; a position set before Create is
    // dropped.
    m_window->SetPos(m_bar.GetLower());
    m_bar.SetPos(m_bar.GetLower());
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
    m_bar.SetRange(lower, upper);
    if (m_window != nullptr)
        m_window->SetRange(lower, upper);
}

void CProgressDlg::SetStep(int step)
{
    m_bar.SetStep(step);
    if (m_window != nullptr)
        m_window->SetStep(step);
}

int CProgressDlg::SetPos(int position)
{
    // The bar's own SetPos returns a percentage, which is not passed on; callers get the position
    // held before the call.
    const int previous = m_bar.GetPos();
    m_bar.SetPos(position);
    if (m_window != nullptr)
        m_window->SetPos(position);
    return previous;
}

int CProgressDlg::StepIt()
{
    const int previous = m_bar.GetPos();
    m_bar.StepIt();
    if (m_window != nullptr)
        m_window->StepIt();
    return previous;
}

BOOL CProgressDlg::CheckCancelButton()
{
    return m_window != nullptr && m_window->CheckCancelButton() ? TRUE : FALSE;
}

int CProgressBarModel::SetPos(int position)
{
    m_pos = position;
    return Percent(position, m_lower, m_upper);
}

int CProgressBarModel::StepIt()
{
    // Added in 64 bits, so a position near INT_MAX cannot overflow. With a range of 0 to 100,
    // position 95 and step 10, next is 105: the bar goes on at 5 and the percentage returned is 5.
    const long long next = static_cast<long long>(m_pos) + m_step;
    const long long stepped = next > m_upper ? static_cast<long long>(m_lower) + (next - m_upper) : next;
    m_pos = static_cast<int>(std::clamp<long long>(stepped, INT_MIN, INT_MAX));
    return Percent(next, m_lower, m_upper);
}

int CProgressBarModel::Percent(long long position, int lower, int upper)
{
    if (upper <= lower)
        return 0;
    const long long percent = (position - lower) * 100 / (static_cast<long long>(upper) - lower);
    // Exactly 100 is kept, so a full bar does not read 0 %.
    return static_cast<int>(percent == 100 ? 100 : percent % 100);
}

std::string CProgressBarModel::PercentText(int percent)
{
    return std::to_string(percent) + '%';
}
