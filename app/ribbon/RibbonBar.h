#pragma once

// The ribbon at the top of the main window: a strip of tabs and, below it, the groups of
// command items of the current tab. This class holds the content, lays it out, paints it and
// takes the mouse, without a window: the window (RibbonBarWindow.h) hands it its size, mouse
// and paints and implements the host. A click posts the item's command to the active frame
// (whose routing drops it when its update handler disables it) or opens the drop-down behind it;
// the idle update pass gathers the items' states from the same update handlers as every other
// control.

#include "platform/commands/CmdUI.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GraphicsText.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CCmdTarget;
class CRibbonBar;

// What the bar needs from its window and the main frame.
class CRibbonHost {
public:
    virtual ~CRibbonHost() = default;
    // The bar's height changed: the frame lays out its bars again.
    virtual void RecalcFrameLayout() = 0;
    virtual void Invalidate() = 0;
    virtual void SetCapture(bool capture) = 0;
    // Places and shows, or hides, one of the four scroll arrows (64200 + index).
    virtual void ShowArrow(int index, bool show, const RECT& rect) = 0;
    // Places and shows, or hides, the Properties tab's page.
    virtual void ShowPropertiesPage(bool show, const RECT& rect) = 0;
    virtual int GetPropertiesPageWidth() const = 0;
    // The drop-down behind an item (CMainFrame::ShowRibbonItemMenu).
    virtual void ShowItemMenu(UINT command) = 0;
    // Queues the command for the active frame's routing.
    virtual void PostCommand(UINT command) = 0;
    // The status prompt of a command; 0 for the idle prompt.
    virtual void SetMessageString(UINT command) = 0;
};

// An item's state as its update handler sets it.
class CRibbonCmdUI : public CCmdUI {
public:
    CRibbonCmdUI(CRibbonBar& bar) : CCmdUI(0), m_pOther(&bar) {}

    void Enable(bool on = true) override;
    void SetCheck(int state = 1) override;
    // Item labels never change.
    void SetText(const std::string&) override {}

    int m_nIndex = 0;    // the item in its group
    int m_nIndexMax = 0; // the group's item count
    int m_nGroup = 0;    // the group in the current tab
    CRibbonBar* m_pOther;
};

class CRibbonBar {
public:
    struct CItem {
        CItem() = default;
        // Copies command, enabled state, flags and label and clones both images, keeping which
        // one is current; the checked state and the layout start afresh.
        CItem(const CItem& other);
        CItem& operator=(const CItem& other);
        CItem(CItem&&) = default;
        CItem& operator=(CItem&&) = default;

        // The label, with " \u25BE" after it for a drop-down item.
        std::string GetDisplayText() const;

        int command = 0;
        bool enabled = false;
        bool checked = false;
        CGpBitmap* currentImage = nullptr; // the large or the small image
        std::unique_ptr<CGpBitmap> largeImage;
        std::unique_ptr<CGpBitmap> smallImage;
        std::string label; // UTF-8
        RECT itemRect{};
        RECT imageRect{};
        RECT labelRect{};
        int columnX = -1;
        int columnY = -1;
        int columnWidth = -1;
        int columnRow = -1;
        bool wrapLabel = false;
        bool dropDown = false;
        UINT imageId = 0; // the picture's resource id, loaded with the item's tab
    };
    struct CGroup {
        int rightEdge = 0;
        int rows = 3;
        std::string label;
        std::vector<CItem> items;
    };
    struct CTab {
        std::string label;
        std::vector<CGroup> groups;
        bool picturesLoaded = false;
    };
    struct ItemRef {
        int group = -1;
        int item = -1;
        bool operator==(const ItemRef&) const = default;
        bool IsNone() const { return group < 0; }
    };

    // Loads an item's picture by its image id, or one of the bar's icons (kHelpIcon,
    // kExpandedIcon, kCollapsedIcon); null when there is none.
    using ImageLoader = std::function<std::unique_ptr<CGpBitmap>(UINT imageId)>;
    static constexpr UINT kHelpIcon = 378;
    static constexpr UINT kExpandedIcon = 379;
    static constexpr UINT kCollapsedIcon = 380;
    static constexpr int kPropertiesTab = 9;
    static constexpr int kExpandedHeight = 140;
    static constexpr int kCollapsedHeight = 28;
    static constexpr int kRestoredHeight = 32;
    static constexpr UINT kHelpMenuCommand = 41211;
    static constexpr UINT kFirstArrowCommand = 64200;

    // Builds the whole content; images come from the "IMAGE" resources unless a loader is given.
    // The loader's bitmaps hold imageScale pixels per pixel of the bar (2 on a screen of double
    // density), so they are drawn at their size divided by it. The bar's icons are loaded at once;
    // a tab's item pictures when the tab is first reached through Tab (laid out, painted, shown).
    explicit CRibbonBar(ImageLoader loader = {}, int imageScale = 1);
    CRibbonBar(const CRibbonBar&) = delete;
    CRibbonBar& operator=(const CRibbonBar&) = delete;

    void SetHost(CRibbonHost* host) { m_host = host; }
    // The window exists (or changed size): the next paint lays the current tab out again.
    void SetClientSize(int width, int height);
    int GetCurrentHeight() const { return m_currentHeight; }

    // --- Content ---------------------------------------------------------------------------
    // Every tab; the items of a tab not yet reached through Tab have no pictures yet.
    const std::vector<CTab>& GetTabs() const { return m_tabs; }
    // The tab, its item pictures loaded.
    CTab& Tab(int index);
    CGroup& Group(int tab, int group);
    CItem& Item(int tab, int group, int item);
    int GetCurrentTab() const { return m_currentTab; }
    int GetImageScale() const { return m_imageScale; }
    // The help icon, and the collapse button's icon for the bar's current height; may be null.
    const CGpBitmap* GetHelpIcon() const { return m_helpIcon.get(); }
    const CGpBitmap* GetCollapseIcon() const;
    bool IsPinned() const { return m_pinned; }

    // --- Layout ----------------------------------------------------------------------------
    // n below the tab count: tab n; the tab count: the collapse button; one more: the help
    // button. Lays out the whole tab strip; for n = 0 it also places the tab arrows.
    bool GetTabRect(int n, RECT& rect);
    void RecalcItemLayout();
    void GetItemRects(int group, int item, RECT& itemRect, RECT& imageRect, RECT& labelRect);
    bool HitTestItem(POINT pt, int& group, int& item);
    void SelectTab(int n);
    void ShowPropertiesPage(bool show);
    void UpdateGroupScrollButtons();
    int GetTabPadding() const { return m_tabPadding; }
    int GetTabStripHeight() const { return m_tabStripHeight; }
    int GetLabelledGroups() const { return m_labelledGroups; }
    int GetTabScrollRange() const { return m_tabScrollRange; }
    int GetTabScrollOffset() const { return m_tabScrollOffset; }
    int GetGroupScrollRange() const { return m_groupScrollRange; }
    int GetGroupScrollOffset() const { return m_groupScrollOffset; }
    bool IsArrowShown(int index) const { return m_arrowShown[index]; }
    bool IsLayoutNeeded() const { return m_layoutNeeded; }

    // --- Painting and the mouse --------------------------------------------------------------
    // Paints the whole client area (laying the tab out first when needed).
    void Paint(CDC& dc);
    // The same through a graphics object in the bar's pixels (on an image at the screen's scale).
    void Paint(CGraphics& graphics);
    void OnMouseMove(POINT pt);
    void OnMouseLeave();
    void OnLeftDown(POINT pt);
    void OnLeftUp(POINT pt);
    // The arrows' commands 64200 to 64203.
    void OnArrowCommand(UINT command);
    ItemRef GetHoverItem() const { return m_hover; }
    ItemRef GetPressedItem() const { return m_pressed; }

    // --- Commands ----------------------------------------------------------------------------
    // The idle update of the current tab's items through the route's update handlers.
    void OnUpdateCmdUI(std::span<CCmdTarget* const> route, bool disableIfNoHandler);
    // What a click on an item does: its drop-down or its command.
    void ActOnItem(int group, int item);
    // An update changed an item's state.
    void Invalidate();

private:
    struct TabMetrics {
        std::vector<int> widths;
        int height = 0;
    };
    const TabMetrics& MeasureTabs();
    void ResetItemLayout();
    void LayOutItems(CGraphics& graphics, RECT& unionRect);
    void SetCurrentHeight(int height);
    void ShowArrow(int index, bool show, const RECT& rect);
    void DrawItems(CGraphics& graphics);
    GpRectF MeasureText(CGraphics& graphics, const std::string& text, const GpRectF& box,
                        const CGpStringFormat& format);
    void DrawText(CGraphics& graphics, const std::string& text, const GpRectF& box, ARGB color);
    void DrawImage(CGraphics& graphics, const CGpBitmap& image, const RECT& rect,
                   const CGpImageAttributes* attributes = nullptr) const;
    int ImageWidth(const CGpBitmap* image) const;
    int ImageHeight(const CGpBitmap* image) const;

    CRibbonHost* m_host = nullptr;
    int m_expandedHeight = kExpandedHeight;
    int m_tabScrollRange = 0;
    int m_tabScrollOffset = 0;
    int m_groupScrollRange = 0;
    int m_groupScrollOffset = 0;
    bool m_arrowShown[4] = {false, false, false, false};
    int m_labelledGroups = 0;
    int m_tabPadding = 0;
    bool m_pinned = true;
    int m_imageScale = 1;
    ImageLoader m_loader;
    std::unique_ptr<CGpBitmap> m_helpIcon;
    std::unique_ptr<CGpBitmap> m_collapsedIcon;
    std::unique_ptr<CGpBitmap> m_expandedIcon;
    CGpStringFormat m_itemLabelFormat;
    CGpStringFormat m_tabLabelFormat;
    ItemRef m_hover;
    ItemRef m_pressed;
    int m_currentTab = 0;
    std::vector<CTab> m_tabs;
    int m_tabStripHeight = 0;
    LOGFONTA m_font{};
    int m_groupAreaLeft = 10;
    float m_labelHeight = 0;
    bool m_layoutNeeded = false;
    int m_currentHeight = kExpandedHeight;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    TabMetrics m_tabMetrics; // the labels and font never change: measured once
};
