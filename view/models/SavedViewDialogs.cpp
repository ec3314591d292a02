/*
 * Works out what the two saved-view dialogs offer and answer from the document's list of views,
 * read once in each constructor; later changes to the document do not show.
 */
#include "view/models/SavedViewDialogs.h"

#include "document/SavedView.h"
#include "document/ZandrelDoc.h"
#include "platform/text/CodePage.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <array>

namespace {

constexpr UINT IDS_USE_SHORTCUT = 1157; // "Use Ctrl+%d"

} // namespace

CSaveViewDlgModel::CSaveViewDlgModel(const CZandrelDoc& document)
{
    // Slot 0 stays unused so that a shortcut number is its own index.
    std::array<bool, CSavedView::kMaxShortcut + 1> used{};
    for (const auto& view : document.m_savedViews)
        if (view && view->shortcut >= 1 && view->shortcut <= CSavedView::kMaxShortcut)
            used[view->shortcut] = true;
    // Stops at the first free number: with 1 and 2 taken it offers 3, shown as Ctrl+7.
    for (int n = 1; n <= CSavedView::kMaxShortcut && m_offered == 0; ++n)
        if (!used[n])
            m_offered = n;
    m_useShortcut = m_offered != 0;
}

std::string CSaveViewDlgModel::GetCheckBoxText() const
{
    std::string text = LoadString(IDS_USE_SHORTCUT);
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, FormatInteger(m_offered + 4));
    return text;
}

SaveViewChoice CSaveViewDlgModel::GetChoice() const
{
    return {FromUtf8(m_name), m_useShortcut ? m_offered : 0};
}

CSelectViewDlgModel::CSelectViewDlgModel(const CZandrelDoc& document)
{
    // An empty entry still gets a blank row, so a row number stays the index of its view.
    for (const auto& view : document.m_savedViews)
        m_rows.push_back(view ? ToUtf8(view->name) : std::string());
}

std::optional<int> CSelectViewDlgModel::GetChoice() const
{
    if (m_picked < 0)
        return std::nullopt;
    return m_picked;
}
