/*
 * Keeps a list of page windows and shows either the selected one at full size or all of them as
 * tiles. Adding, removing, selecting, tiling and resizing end in LayoutPages, which sets the
 * background and then places, shows or hides the pages. A focus change inside a tile goes the
 * other way: it is reported through the callback, and m_selection stays as it is until
 * ChangeSelection is called.
 */
#include "app/DocumentArea.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

CDocumentArea::CDocumentArea(wxWindow* parent, std::function<void(wxWindow*)> pageFocused)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN),
      m_pageFocused(std::move(pageFocused))
{
    ShowEmptyOrPages();
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutPages(); });
    // Focus going into a tile (a click into its drawing) makes its window the active one.
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        // The focus may land on a control deep inside a page, so the walk climbs to the direct
        // child of this area, which is the window FindPage knows.
        for (wxWindow* w = event.GetWindow(); w != nullptr && w != this; w = w->GetParent())
            if (w->GetParent() == this) {
                const int index = FindPage(w);
                // Focus moving about within the selected tile is not reported.
                if (m_tiled && index != wxNOT_FOUND && index != m_selection && m_pageFocused)
                    m_pageFocused(w);
                break;
            }
    });
}

void CDocumentArea::AddPage(wxWindow* page)
{
    if (page->GetParent() != this)
        page->Reparent(this);
    m_pages.push_back(page);
    if (!m_tiled)
        page->Hide();
    if (m_selection == wxNOT_FOUND)
        m_selection = 0;
    LayoutPages();
}

void CDocumentArea::RemovePage(std::size_t index)
{
    if (index >= m_pages.size())
        return;
    m_pages.erase(m_pages.begin() + std::ptrdiff_t(index));
    // With page 2 selected, removing page 0 leaves the same window selected as page 1, removing
    // page 2 selects page 0, and removing page 3 changes nothing.
    if (m_selection == int(index))
        m_selection = m_pages.empty() ? wxNOT_FOUND : 0;
    else if (m_selection > int(index))
        --m_selection;
    if (m_pages.empty())
        m_tiled = false;
    LayoutPages();
}

void CDocumentArea::DeleteAllPages()
{
    // The list is emptied before the first Destroy, so code run by the destruction finds no page
    // here.
    const std::vector<wxWindow*> pages = std::move(m_pages);
    m_pages.clear();
    m_selection = wxNOT_FOUND;
    for (wxWindow* page : pages)
        page->Destroy();
}

int CDocumentArea::FindPage(const wxWindow* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? wxNOT_FOUND : int(found - m_pages.begin());
}

void CDocumentArea::ChangeSelection(std::size_t index)
{
    if (index >= m_pages.size() || int(index) == m_selection)
        return;
    m_selection = int(index);
    LayoutPages();
}

void CDocumentArea::SetTiled(bool tiled)
{
    if (tiled == m_tiled || (tiled && m_pages.empty()))
        return;
    m_tiled = tiled;
    LayoutPages();
}

std::vector<wxRect> CDocumentArea::TileRects(const wxSize& area, std::size_t count)
{
    std::vector<wxRect> rects;
    if (count == 0)
        return rects;
    const int rows = std::max(1, int(std::floor(std::sqrt(double(count)))));
    const int height = area.y - (rows - 1) * kTileGap;
    std::size_t placed = 0;
    for (int row = 0; row < rows; ++row) {
        // The first rows take one tile more where the tiles do not divide evenly.
        const std::size_t left = count - placed;
        // Rounds the remaining tiles per remaining row up: five tiles give two rows, the first (5
        // + 1) / 2 = 3 wide, the second (2 + 0) / 1 = 2.
        const int columns = int((left + std::size_t(rows - row) - 1) / std::size_t(rows - row));
        // Edges come from running totals, so rounding is spread and the last row ends at the
        // area's edge: 101 pixels in two rows leave 99 after the gap, giving 0 to 49 and 51 to
        // 101.
        const int top = row * kTileGap + height * row / rows;
        const int bottom = (row * kTileGap) + height * (row + 1) / rows;
        const int width = area.x - (columns - 1) * kTileGap;
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * kTileGap + width * column / columns;
            const int x1 = column * kTileGap + width * (column + 1) / columns;
            rects.emplace_back(x0, top, std::max(0, x1 - x0), std::max(0, bottom - top));
        }
        placed += std::size_t(columns);
    }
    return rects;
}

void CDocumentArea::ShowEmptyOrPages()
{
    // The gaps between tiles show the main window's border colour; with no window the area is
    // a plain part of the main window, in the colour of the desktop's window background (and
    // the window that takes the keys, so that the main window's shortcuts reach it).
    const bool empty = m_pages.empty();
    const wxColour background = empty ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : *wxBLACK;
    if (GetBackgroundColour() != background) {
        SetBackgroundColour(background);
        Refresh();
    }
}

void CDocumentArea::LayoutPages()
{
    ShowEmptyOrPages();
    const wxSize area = GetClientSize();
    if (m_tiled) {
        const std::vector<wxRect> rects = TileRects(area, m_pages.size());
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            m_pages[i]->SetSize(rects[i]);
            m_pages[i]->Show();
        }
        return;
    }
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (int(i) == m_selection) {
            m_pages[i]->SetSize(wxRect(wxPoint(0, 0), area));
            m_pages[i]->Show();
        } else {
            m_pages[i]->Hide();
        }
    }
}
