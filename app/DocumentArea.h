#pragma once

// The main window's area for its document windows (drawings, symbol libraries, report windows).
// One window at a time fills it, the others hidden behind their tabs; tiled, every window shows
// side by side, each still with its tab, and a click into one makes it the active window.

#include <wx/window.h>

#include <functional>
#include <vector>

class CDocumentArea : public wxWindow {
public:
    CDocumentArea(wxWindow* parent, std::function<void(wxWindow*)> pageFocused);

    // The pages, in the order they were added.
    void AddPage(wxWindow* page);
    // The page leaves the area (it is not destroyed).
    void RemovePage(std::size_t index);
    void DeleteAllPages();
    std::size_t GetPageCount() const { return m_pages.size(); }
    wxWindow* GetPage(std::size_t index) const { return m_pages[index]; }
    int FindPage(const wxWindow* page) const;
    // The active page: the one shown when not tiled.
    int GetSelection() const { return m_selection; }
    wxWindow* GetCurrentPage() const { return m_selection == wxNOT_FOUND ? nullptr : m_pages[std::size_t(m_selection)]; }
    void ChangeSelection(std::size_t index);

    void SetTiled(bool tiled);
    bool IsTiled() const { return m_tiled; }

    // The places of count tiles in an area of that size: rows of equal height, as many as the
    // square root of count (rounded down), the tiles spread evenly over them, a gap between.
    static std::vector<wxRect> TileRects(const wxSize& area, std::size_t count);
    static constexpr int kTileGap = 2;

private:
    void ShowEmptyOrPages();
    void LayoutPages();

    std::vector<wxWindow*> m_pages;
    int m_selection = wxNOT_FOUND;
    bool m_tiled = false;
    std::function<void(wxWindow*)> m_pageFocused;
};
