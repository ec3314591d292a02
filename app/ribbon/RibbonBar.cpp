/*
 * Builds a tabbed strip of command buttons from a constant row table, then lays it out, paints it
 * and turns mouse input into host calls. Layout is pulled by painting: a new size or tab choice
 * sets m_layoutNeeded, and the next Paint runs RecalcItemLayout, which takes strip height and
 * padding from GetTabRect and then repeats LayOutItems with fewer labelled groups until the items
 * fit. Item rectangles are stored unscrolled, so drawing subtracts m_groupScrollOffset and hit
 * testing adds it. The host may be null, in which case the bar keeps its own state and skips the
 * notifications. CRibbonCmdUI carries the answers of command handlers back into the current tab's
 * items.
 */
#include "app/ribbon/RibbonBar.h"

#include "platform/Exception.h"
#include "platform/commands/CmdTarget.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/ImageResource.h"
#include "platform/text/StringTable.h"
#include "view/ClientRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// Paddings of the tab labels and items.
constexpr int kTabPaddingTop = 5;
constexpr int kTabPaddingBottom = 5;
// The widest padding on each side of a tab label; GetTabRect reduces it when the tabs would not
// fit.
constexpr int kDefaultTabPadding = 20;
constexpr int kItemPadding = 8;
constexpr int kImageTopMargin = 5;
constexpr int kItemInnerMargin = 1;
constexpr int kGroupAreaTopMargin = 15;
// Also the distance the first tab moves right while the left tab arrow is shown, so the arrow does
// not cover it.
constexpr int kScrollArrowWidth = 10;
// Both the size that pictures are reduced to and the limit above which LayOutItems gives an item a
// column of its own.
constexpr int kSmallImage = 20;
// MeasureText and DrawText must use the same value, or text would wrap at a different width when
// drawn than when measured.
constexpr float kTextPadding = 2;

constexpr ARGB kRibbonInk = 0xFF000000;
constexpr ARGB kPaperArgb = 0xFFFAFAFA;
constexpr ARGB kCheckedFill = 0xFFBEBEBE;
constexpr ARGB kCheckedHoverFrame = 0xFF787878;
// The top byte is alpha, so the hover and pressed colours tint the paper below them instead of
// covering it.
constexpr ARGB kHoverFill = 0x0F2878E6;
constexpr ARGB kHoverFrame = 0x502878E6;
constexpr ARGB kPressedFill = 0x3C2878E6;
constexpr ARGB kPressedFrame = 0xB42878E6;
constexpr ARGB kGroupLabel = 0xFF808080;
constexpr ARGB kGroupSeparator = 0x50808080;

// The content, row by row: a tab, its groups, each group's items. An item's picture is the
// "IMAGE" resource one past its label's string id unless it names one.
enum class Kind { Tab, Group, Item };
// Bits that combine in ContentRow::flags, so one item can both keep its line breaks and open a
// menu.
constexpr int kWrap = 1;
constexpr int kDropDown = 2;
struct ContentRow {
    Kind kind;
    int command;
    UINT text; // string id of the label (0: none)
    // Read from group rows: how many small items stack in one column before the next column
    // starts.
    int rows;
    UINT image;
    int flags;
};
// Order carries the structure: a group belongs to the last tab before it and an item to the last
// group. The first row must be a tab and each tab's first item must follow a group, because the
// constructor calls back() on these lists without checking for an empty one.
constexpr ContentRow kContent[] = {
#include "app/ribbon/RibbonContent.inc"
};

LOGFONTA RibbonFont()
{
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading, here 13 pixels; a
    // positive one would mean the whole cell.
    font.lfHeight = -13;
    font.lfWeight = FW_NORMAL;
    // The structure starts zeroed and the copy stops one byte short, so the name stays terminated
    // whatever its length.
    std::strncpy(font.lfFaceName, "Segoe UI", sizeof(font.lfFaceName) - 1);
    return font;
}

void FillRect(CGraphics& graphics, ARGB color, const RECT& r)
{
    if (!IsEmptyRect(r))
        graphics.FillRectangle(CGpSolidBrush(color), static_cast<float>(r.left), static_cast<float>(r.top),
                               static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top));
}

// A one-pixel frame on the rectangle's outer pixels.
void FrameRect(CGraphics& graphics, ARGB color, const RECT& r)
{
    if (IsEmptyRect(r))
        return;
    const float l = static_cast<float>(r.left);
    const float t = static_cast<float>(r.top);
    // A RECT excludes its right and bottom edges, so a rectangle from 0 to 10 is outlined at 0 and
    // 9 and the frame stays within the area that FillRect covers.
    const float rr = static_cast<float>(r.right - 1);
    const float b = static_cast<float>(r.bottom - 1);
    const GpPointF points[4] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
    graphics.DrawPolygon(CGpPen(color), points, 4);
}

GpRectF ToRectF(const RECT& r)
{
    return GpRectF{static_cast<float>(r.left), static_cast<float>(r.top),
                   static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)};
}

// Works on a copy, so the stored layout stays in unscrolled coordinates while painting shifts it.
RECT Offset(RECT r, int dx)
{
    r.left += dx;
    r.right += dx;
    return r;
}

// A scratch target for measuring text outside painting.
struct ScratchGraphics {
    ScratchGraphics() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), graphics(surface) {}
    ~ScratchGraphics() { cairo_surface_destroy(surface); }
    // Has to stand before graphics: members are initialised in declaration order, and graphics is
    // constructed from this surface.
    cairo_surface_t* surface;
    CGraphics graphics;
};

// The small picture of a large one: scaled into 20 by 20 bar pixels when bigger, else a copy.
std::unique_ptr<CGpBitmap> MakeSmallImage(const CGpBitmap& large, int scale)
{
    // In bitmap pixels: at scale 2 the side is 40, which ImageWidth later reports as 20 bar
    // pixels.
    const int side = kSmallImage * scale;
    if (large.Width() <= side && large.Height() <= side)
        return CloneBitmap(large);
    auto small = std::make_unique<CGpBitmap>(side, side);
    CGraphics graphics(small->Surface());
    graphics.SetInterpolationMode(InterpolationMode::HighQualityBicubic);
    graphics.DrawImage(large, GpRectF{0, 0, static_cast<float>(side), static_cast<float>(side)}, 0, 0,
                       static_cast<float>(large.Width()), static_cast<float>(large.Height()));
    return small;
}

} // namespace

// --- Items -------------------------------------------------------------------------------------

CRibbonBar::CItem::CItem(const CItem& other)
{
    *this = other;
}

// Makes a deep copy of the content and pictures but not of the check mark or the layout, which the
// copy has to obtain for itself.
CRibbonBar::CItem& CRibbonBar::CItem::operator=(const CItem& other)
{
    // Going on with the same object would replace the pictures that currentImage is compared with
    // below, and would clear its check mark and layout.
    if (this == &other)
        return *this;
    command = other.command;
    enabled = other.enabled;
    wrapLabel = other.wrapLabel;
    dropDown = other.dropDown;
    imageId = other.imageId;
    label = other.label;
    largeImage = other.largeImage ? CloneBitmap(*other.largeImage) : nullptr;
    smallImage = other.smallImage ? CloneBitmap(*other.smallImage) : nullptr;
    // currentImage owns nothing and points at one of the item's two pictures. It is moved to the
    // matching clone here, since the other item's pointer would dangle once that item is
    // destroyed.
    currentImage = other.currentImage == nullptr                  ? nullptr
                   : other.currentImage == other.largeImage.get() ? largeImage.get()
                                                                  : smallImage.get();
    // The copy starts as an item that has not been laid out: empty rectangles match no pointer
    // position and -1 marks the column values as unset.
    checked = false;
    itemRect = imageRect = labelRect = RECT{};
    columnX = columnY = columnWidth = columnRow = -1;
    return *this;
}

// Measuring and painting both take their text from here, so the room reserved for a drop-down
// includes its marker.
std::string CRibbonBar::CItem::GetDisplayText() const
{
    return dropDown ? label + " \xE2\x96\xBE" : label;
}

// --- Content -----------------------------------------------------------------------------------

CRibbonBar::CRibbonBar(ImageLoader loader, int imageScale)
    : m_imageScale(std::max(imageScale, 1)), m_loader(std::move(loader)), m_font(RibbonFont())
{
    // Must be settled before the icons below are loaded. The loader is also kept, because Tab
    // calls it later for the item pictures.
    if (!m_loader)
        m_loader = [](UINT id) { return LoadImageResource(id, "IMAGE"); };
    m_helpIcon = m_loader(kHelpIcon);
    m_collapsedIcon = m_loader(kCollapsedIcon);
    m_expandedIcon = m_loader(kExpandedIcon);
    // Item labels may wrap and hang from the top of their box, just below the picture; tab labels
    // stay on one line, centred both ways.
    m_itemLabelFormat = {StringAlignment::Center, StringAlignment::Near, StringTrimming::Word, 0};
    m_tabLabelFormat = {StringAlignment::Center, StringAlignment::Center, StringTrimming::Word,
                        StringFormatFlagsNoWrap};
    for (const ContentRow& row : kContent) {
        switch (row.kind) {
        case Kind::Tab:
            m_tabs.push_back(CTab{LoadString(row.text), {}});
            break;
        case Kind::Group:
            m_tabs.back().groups.push_back(
                CGroup{0, row.rows, row.text != 0 ? LoadString(row.text) : "", {}});
            break;
        case Kind::Item: {
            CItem item;
            // With label string 500 and no picture of its own, an item uses picture 501. An item
            // without a label string therefore has to name its picture.
            item.imageId = row.image != 0 ? row.image : row.text + 1;
            if (row.text != 0)
                item.label = LoadString(row.text);
            item.command = row.command;
            item.wrapLabel = (row.flags & kWrap) != 0;
            item.dropDown = (row.flags & kDropDown) != 0;
            m_tabs.back().groups.back().items.push_back(std::move(item));
            break;
        }
        }
    }
}

// Gives checked access to a tab and loads its pictures on first use. Code that needs pictures must
// come through here, as Group and Item do, rather than index m_tabs directly.
CRibbonBar::CTab& CRibbonBar::Tab(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_tabs.size())
        throw CInvalidArgException();
    CTab& tab = m_tabs[index];
    if (!tab.picturesLoaded) {
        // Rendering every picture at start-up would cost the time of all tabs; each tab's own
        // come when it is first needed.
        tab.picturesLoaded = true;
        // Items that already have a picture keep it. One whose picture comes back null is not
        // asked for again, because the flag is already set.
        for (CGroup& group : tab.groups)
            for (CItem& item : group.items)
                if (!item.largeImage) {
                    item.largeImage = m_loader(item.imageId);
                    item.currentImage = item.largeImage.get();
                }
    }
    return tab;
}

// Going through Tab checks the tab index first and makes sure the pictures are loaded.
CRibbonBar::CGroup& CRibbonBar::Group(int tab, int group)
{
    CTab& t = Tab(tab);
    if (group < 0 || static_cast<std::size_t>(group) >= t.groups.size())
        throw CInvalidArgException();
    return t.groups[group];
}

// Checks all three indices through Group and Tab, and throws on the first that is out of range.
// The reference points into the group's vector and lasts only as long as that vector is unchanged.
CRibbonBar::CItem& CRibbonBar::Item(int tab, int group, int item)
{
    CGroup& g = Group(tab, group);
    if (item < 0 || static_cast<std::size_t>(item) >= g.items.size())
        throw CInvalidArgException();
    return g.items[item];
}

// Only records the size; the work waits for the next Paint, so several size changes in a row cost
// one layout.
void CRibbonBar::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    m_layoutNeeded = true;
}

void CRibbonBar::Invalidate()
{
    if (m_host != nullptr)
        m_host->Invalidate();
}

// RecalcItemLayout calls this during painting, so an unchanged height must return early; otherwise
// each new layout would make the host lay out its frame again. The new height is stored before the
// host is told, so a host that reads it back gets the current value.
void CRibbonBar::SetCurrentHeight(int height)
{
    if (m_currentHeight == height)
        return;
    m_currentHeight = height;
    if (m_host != nullptr)
        m_host->RecalcFrameLayout();
}

// Arrows 0 and 1 scroll the tabs left and right, 2 and 3 the groups. The state is remembered even
// without a host, because GetTabRect reads it to place the first tab.
void CRibbonBar::ShowArrow(int index, bool show, const RECT& rect)
{
    m_arrowShown[index] = show;
    if (m_host != nullptr)
        m_host->ShowArrow(index, show, rect);
}

// --- Layout ------------------------------------------------------------------------------------

GpRectF CRibbonBar::MeasureText(CGraphics& graphics, const std::string& text, const GpRectF& box,
                                const CGpStringFormat& format)
{
    // Measured with a little room on each side, so that neighbouring labels keep apart.
    GpRectF inner = box;
    // A zero width is passed on as zero instead of being raised to 1: MeasureTabs and the word
    // check in LayOutItems measure with such an empty box. Any other width loses the padding here
    // and the result gets it back below: a box of 48 is measured at 44, and a text found to be 40
    // wide is reported as 44.
    if (inner.Width > 0)
        inner.Width = std::max(inner.Width - 2 * kTextPadding, 1.0f);
    GpRectF bounds;
    MeasureString(graphics, text, m_font, inner, format, &bounds);
    if (!text.empty())
        bounds.Width += 2 * kTextPadding;
    return bounds;
}

void CRibbonBar::DrawText(CGraphics& graphics, const std::string& text, const GpRectF& box, ARGB color)
{
    // Narrows the box just as MeasureText does, so the lines break where the layout expected them
    // to.
    const GpRectF inner{box.X + kTextPadding, box.Y, std::max(box.Width - 2 * kTextPadding, 1.0f),
                        box.Height};
    DrawString(graphics, text, m_font, inner, m_itemLabelFormat, CGpSolidBrush(color));
}

// Measures the tab labels once and keeps the result, with filled widths marking it as done. Code
// that changes a label or the font would have to clear the widths. They stand in the order of
// m_tabs, so GetTabRect can use the same index for both.
const CRibbonBar::TabMetrics& CRibbonBar::MeasureTabs()
{
    TabMetrics& metrics = m_tabMetrics;
    if (!metrics.widths.empty())
        return metrics;
    ScratchGraphics scratch;
    float height = 0;
    for (const CTab& tab : m_tabs) {
        const GpRectF bounds = MeasureText(scratch.graphics, tab.label, GpRectF{}, CGpStringFormat{});
        metrics.widths.push_back(static_cast<int>(std::ceil(bounds.Width + 2)));
        height = std::max(height, bounds.Height);
    }
    metrics.height = static_cast<int>(std::ceil(height));
    return metrics;
}

// Gives the rectangle of tab n; the tab count itself stands for the collapse button and the count
// plus one for the help button. Each call also refreshes m_tabStripHeight and m_tabPadding, which
// layout and painting rely on, but visible arrows are updated only for n == 0. Needs at least one
// tab, since it divides by the count.
bool CRibbonBar::GetTabRect(int n, RECT& rect)
{
    const TabMetrics& metrics = MeasureTabs();
    const int count = static_cast<int>(m_tabs.size());
    const int width = m_clientWidth;
    int total = 0;
    int padded = 0;
    for (int w : metrics.widths) {
        total += w;
        padded += w + 2 * kDefaultTabPadding;
    }
    // Finds a cap for overlong labels from the third smallest distinct width, or the largest when
    // there are fewer than three. Widths 40, 50, 60 and 200 give 60, so limitedTotal is min(240,
    // 350) = 240 and limit is 60: only the 200 is cut. When the plain total is smaller, the cap is
    // the average width.
    const std::set<int> distinct(metrics.widths.begin(), metrics.widths.end());
    const int third = distinct.size() >= 3 ? *std::next(distinct.begin(), 2) : *distinct.rbegin();
    const int limitedTotal = std::min(third * count, total);
    const int limit = limitedTotal / count;

    m_tabStripHeight = metrics.height + kTabPaddingTop + kTabPaddingBottom;
    const RECT leftArrow{0, 0, kScrollArrowWidth, m_tabStripHeight};
    const RECT rightArrow{width - kScrollArrowWidth, 0, width, m_tabStripHeight};
    // With nothing to scroll the offset must return to 0, or the tabs would stay shifted with no
    // arrow to bring them back.
    auto hideArrows = [&] {
        m_tabScrollOffset = 0;
        if (n == 0) {
            ShowArrow(0, false, leftArrow);
            ShowArrow(1, false, rightArrow);
        }
    };

    int padding = kDefaultTabPadding;
    // Keeps the right end free for the collapse and help buttons, which start 64 pixels from the
    // edge.
    const int available = width - 84;
    // Shares out what is left after the labels. Four tabs of 60 need 400 at full padding; in a bar
    // 400 wide 316 are available, so the padding becomes (316 - 240) / 8 = 9.
    if (available < padded)
        padding = (available - total) / (2 * count);
    bool limited = false;
    if (padding > 1) {
        hideArrows();
    } else {
        // Second attempt: full labels leave too little padding, so long ones are cut to the limit
        // and the padding is worked out again.
        limited = true;
        padding = (available - limitedTotal) / (2 * count);
        if (padding > 1) {
            hideArrows();
        } else {
            // Chosen so that the last tab can be scrolled clear of the buttons. With limitedTotal
            // 700 and width 400 the range is 374; behind the 10-pixel left arrow the strip then
            // ends at 10 - 374 + 700 = 336 at most, before padding, which is where the collapse
            // button starts.
            m_tabScrollRange = limitedTotal - width + 74;
            if (width >= 300) {
                padding = 1;
                if (n == 0) {
                    ShowArrow(0, m_tabScrollOffset > 0, leftArrow);
                    ShowArrow(1, m_tabScrollOffset < m_tabScrollRange, rightArrow);
                }
            } else {
                // Padding 0 signals that the bar is too narrow to use: RecalcItemLayout then
                // reduces it to a height of 1, and Paint stops after the background.
                padding = 0;
                hideArrows();
            }
        }
    }
    m_tabPadding = padding;

    auto tabWidth = [&](int i) {
        return (limited ? std::min(metrics.widths[i], limit) : metrics.widths[i]) + 2 * padding;
    };
    if (n < count) {
        // Tabs are placed by adding up the widths before them, so x can be negative for a tab that
        // is scrolled out on the left.
        int x = (m_arrowShown[0] ? kScrollArrowWidth : 0) - m_tabScrollOffset;
        for (int i = 0; i < n; ++i)
            x += tabWidth(i);
        rect = RECT{x, 0, x + tabWidth(n), m_tabStripHeight};
        return true;
    }
    if (n == count) {
        rect = RECT{width - 64, 4, width - 40, 28};
        return true;
    }
    if (n == count + 1) {
        rect = RECT{width - 32, 4, width - 8, 28};
        return true;
    }
    rect = RECT{};
    return false;
}

void CRibbonBar::ResetItemLayout()
{
    for (CGroup& group : Tab(m_currentTab).groups)
        for (CItem& item : group.items) {
            item.columnX = item.columnY = item.columnWidth = item.columnRow = -1;
            item.itemRect = item.imageRect = item.labelRect = RECT{};
        }
}

// Places the current tab's items from left to right for the present m_labelledGroups and returns
// the rectangle around them. Relies on m_tabStripHeight and m_labelHeight, so GetTabRect and the
// label measurement in RecalcItemLayout must come first.
void CRibbonBar::LayOutItems(CGraphics& graphics, RECT& unionRect)
{
    unionRect = RECT{};
    int x = m_groupAreaLeft = 10;
    std::vector<CGroup>& groups = Tab(m_currentTab).groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        CGroup& group = groups[g];
        int columnWidth = 0;
        int columnY = 0;
        int row = 0;
        // Labels are given up from the right: groups with an index below m_labelledGroups keep
        // labels and large pictures, the rest show small pictures only.
        const bool labelled = static_cast<int>(g) < m_labelledGroups;
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            CItem& item = group.items[i];
            // Made once, on the first layout that reaches the item, and kept for later ones. An
            // item without a large picture has no small one either.
            if (item.largeImage && !item.smallImage)
                item.smallImage = MakeSmallImage(*item.largeImage, m_imageScale);
            item.currentImage = labelled ? item.largeImage.get() : item.smallImage.get();
            const int iw = ImageWidth(item.currentImage);
            const int ih = ImageHeight(item.currentImage);
            // Decided by the picture now in use, so the items of an unlabelled group all stack, as
            // do labelled items whose own picture is no bigger than 20 pixels. A missing picture
            // counts as size 0.
            const bool large = iw > kSmallImage || ih > kSmallImage;
            if (large)
                row = columnY = columnWidth = 0;
            // Leaves room for the picture, its margins and two lines of label. With a 32-pixel
            // picture and a label height of 34 it is 32 + 2 + 5 + 34 = 73, and in a group of three
            // rows each small item gets 73 / 3 = 24. Row counts below 1 are treated as 1 to keep
            // the division valid.
            int height = static_cast<int>(std::max(ih, 32) + 2 + kImageTopMargin + m_labelHeight);
            if (!large)
                height /= std::max(group.rows, 1);
            int width = iw + 2 * kItemPadding;
            const int top = m_tabStripHeight + kGroupAreaTopMargin + columnY;
            // For the 73-pixel item the label runs from top + 38 to top + 72, which is exactly the
            // 34 pixels of its two lines.
            const int labelTop = top + kImageTopMargin + ih + kItemInnerMargin;
            const int labelBottom = top + height - kItemInnerMargin;
            if (!item.label.empty() && labelled) {
                // Widen the item while that takes its label to fewer lines; a wrapping label keeps
                // the line breaks of its first measurement once they fit below the picture
                // (until then it widens too: the fonts here may run wider than the labels were
                // written for).
                const bool keepLines =
                    item.wrapLabel || (item.dropDown && ImageWidth(item.largeImage.get()) < 20);
                const std::string text = item.GetDisplayText();
                const int baseWidth = width;
                const float labelHeight = static_cast<float>(labelBottom - labelTop);
                float keptHeight = 0;
                // Tries boxes 0 to 30 pixels wider in steps of 5. A label that keeps its lines may
                // go on up to 120, but only while it is still too tall for its space.
                for (int s = 0; s <= 30 || (keepLines && keptHeight > labelHeight && s <= 120); s += 5) {
                    // Every line measured, also those the label's height would cut.
                    const GpRectF box{static_cast<float>(x), static_cast<float>(labelTop),
                                      static_cast<float>(baseWidth + s), 0};
                    const GpRectF measured = MeasureText(graphics, text, box, m_itemLabelFormat);
                    // Stops before a wider box would merge lines that already fit. With room for
                    // 34, heights of 51, 34, 34 and 17 settle on 34 at the second step and break
                    // at the fourth, so the two-line width stays.
                    if (keepLines && s > 0 && measured.Height < keptHeight && keptHeight <= labelHeight)
                        break;
                    if (s == 0 || (keepLines && keptHeight > labelHeight))
                        keptHeight = measured.Height;
                    // Takes the width the text really used, not the width of the box, and never
                    // goes below the picture with its paddings.
                    width = std::max(width, static_cast<int>(std::ceil(measured.Width)));
                }
                // No word is broken inside: the fonts here may run wider than the labels were
                // written for.
                for (std::size_t at = 0; at < text.size();) {
                    // When no space is left, find returns npos and the minimum turns it into the
                    // end of the text. For "Snap Grid" the words are 0 to 4 and 5 to 9; the next
                    // start, 10, ends the loop.
                    const std::size_t end = std::min(text.find(' ', at), text.size());
                    const GpRectF word =
                        MeasureText(graphics, text.substr(at, end - at), GpRectF{}, m_itemLabelFormat);
                    width = std::max(width, static_cast<int>(std::ceil(word.Width)));
                    at = end + 1;
                }
            }
            // The widest item so far decides how far the next column moves, while each item keeps
            // its own width as its clickable area.
            columnWidth = std::max(columnWidth, width);
            item.itemRect = RECT{x, top, x + width, top + height};
            const int imageLeft = (item.itemRect.left + item.itemRect.right) / 2 - iw / 2;
            item.imageRect =
                RECT{imageLeft, top + kImageTopMargin, imageLeft + iw, top + kImageTopMargin + ih};
            item.labelRect = RECT{x, labelTop, x + width, labelBottom};
            if (large) {
                x += columnWidth;
                columnWidth = 0;
            } else {
                ++row;
                columnY += ih + 10;
                // A column closes when its rows are full or the group ends, so a partly filled
                // last column still moves x on. Five small items in three rows give columns of
                // three and two.
                if (row >= group.rows || i + 1 == group.items.size()) {
                    x += columnWidth;
                    columnWidth = row = columnY = 0;
                }
            }
            // Taken after the advance above, so these values tell where the next item would go,
            // not where this one stands.
            item.columnX = x;
            item.columnY = columnY;
            item.columnWidth = columnWidth;
            item.columnRow = row;
            if (IsEmptyRect(unionRect))
                unionRect = item.itemRect;
            else
                unionRect = RECT{std::min(unionRect.left, item.itemRect.left),
                                 std::min(unionRect.top, item.itemRect.top),
                                 std::max(unionRect.right, item.itemRect.right),
                                 std::max(unionRect.bottom, item.itemRect.bottom)};
        }
        // Puts the separator in the middle of the 20-pixel gap: when the items end at 150 the line
        // is at 160 and the next group starts at 170.
        group.rightEdge = x + 10;
        x += 20;
    }
}

void CRibbonBar::RecalcItemLayout()
{
    // Without a size there is nothing to fit the items into; SetClientSize requests the layout
    // again once there is one.
    if (m_clientWidth <= 0 || m_clientHeight <= 0)
        return;
    ResetItemLayout();
    RECT first;
    // Called for its side effects: it sets the strip height and m_tabPadding, which is tested
    // next, and brings the tab arrows up to date.
    GetTabRect(0, first);
    // A height of 1 is the mark of a bar that was too narrow. Once the tabs fit again it regains a
    // usable height, and the opposite case below shrinks it.
    if (m_tabPadding >= 1 && m_currentHeight == 1)
        SetCurrentHeight(m_pinned ? m_expandedHeight : kRestoredHeight);
    else if (m_tabPadding < 1 && m_currentHeight >= 2)
        SetCurrentHeight(1);

    ScratchGraphics scratch;
    // Two lines' worth, taken from a sample with tall and descending letters that fits on one line
    // in the wide box.
    m_labelHeight =
        2 * MeasureText(scratch.graphics, "WApyg", GpRectF{0, 0, 200, 200}, m_itemLabelFormat).Height;
    m_labelledGroups = static_cast<int>(Tab(m_currentTab).groups.size());
    RECT unionRect{};
    // Starts with every group labelled and takes the labels from one more group on the right each
    // time. Three groups are tried with 3, 2, 1 and 0 labelled; if even 0 is too wide that layout
    // stays and the group arrows take over.
    for (;;) {
        ResetItemLayout();
        LayOutItems(scratch.graphics, unionRect);
        if (unionRect.right - unionRect.left < m_clientWidth)
            break;
        if (--m_labelledGroups < 0) {
            m_labelledGroups = 0;
            break;
        }
    }
    // The properties tab shows a page of the host, so its width comes from there instead of from
    // the items. For items the extra 10 is the left margin: 900 pixels of items in a bar of 700
    // give a range of 210, and fully scrolled their right end is at 10 + 900 - 210 = 700.
    if (m_currentTab == kPropertiesTab)
        m_groupScrollRange = (m_host != nullptr ? m_host->GetPropertiesPageWidth() : 0) - m_clientWidth + 10;
    else
        m_groupScrollRange = (unionRect.right - unionRect.left) - m_clientWidth + 10;
    UpdateGroupScrollButtons();
}

// The rectangles are unscrolled; a caller that wants screen positions has to subtract the group
// scroll offset.
void CRibbonBar::GetItemRects(int group, int item, RECT& itemRect, RECT& imageRect, RECT& labelRect)
{
    const CItem& it = Item(m_currentTab, group, item);
    itemRect = it.itemRect;
    imageRect = it.imageRect;
    labelRect = it.labelRect;
}

bool CRibbonBar::HitTestItem(POINT pt, int& group, int& item)
{
    // Moves the point into layout coordinates: with the groups scrolled by 30, a click at 100 is
    // looked up at 130.
    const POINT shifted{pt.x + m_groupScrollOffset, pt.y};
    const std::vector<CGroup>& groups = Tab(m_currentTab).groups;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t i = 0; i < groups[g].items.size(); ++i)
            if (Contains(groups[g].items[i].itemRect, shifted)) {
                group = static_cast<int>(g);
                item = static_cast<int>(i);
                return true;
            }
    // A miss sets both indices to -1 so that callers never act on values left from an earlier hit.
    group = item = -1;
    return false;
}

// Ignores an index outside the tabs, unlike Tab, which throws. Choosing the current tab again
// keeps its scroll positions but still requests a new layout.
void CRibbonBar::SelectTab(int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= m_tabs.size())
        return;
    if (n != m_currentTab) {
        m_currentTab = n;
        m_tabScrollOffset = m_groupScrollOffset = 0;
    }
    RECT rect;
    GetTabRect(n, rect);
    // Called for every tab, since leaving the properties tab has to hide the host's page.
    ShowPropertiesPage(n == kPropertiesTab);
    m_layoutNeeded = true;
    Invalidate();
}

void CRibbonBar::ShowPropertiesPage(bool show)
{
    if (m_host == nullptr)
        return;
    if (!show) {
        m_host->ShowPropertiesPage(false, RECT{});
        return;
    }
    RECT tab;
    GetTabRect(kPropertiesTab, tab);
    const int top = tab.bottom;
    // A page wider than the bar keeps its width: the group scroll brings its right part in.
    const int width = std::max(m_clientWidth, m_host->GetPropertiesPageWidth());
    // The page starts below the tab strip and leaves the bar's last pixel row free for the line
    // that Paint draws there. The height is held at 0 for a bar that is lower than its strip.
    m_host->ShowPropertiesPage(true, RECT{-m_groupScrollOffset, top, -m_groupScrollOffset + width,
                                          top + std::max(m_currentHeight - top - 1, 0)});
}

// Runs after each change of the group scroll offset or range, to show an arrow only on a side that
// can still be scrolled to.
void CRibbonBar::UpdateGroupScrollButtons()
{
    // The page is the host's own and is not shifted by painting, so it has to be placed again for
    // the present offset.
    if (m_currentTab == kPropertiesTab)
        ShowPropertiesPage(true);
    const RECT left{0, m_tabStripHeight, kScrollArrowWidth, m_currentHeight};
    const RECT right{m_clientWidth - kScrollArrowWidth, m_tabStripHeight, m_clientWidth, m_currentHeight};
    if (m_groupScrollRange <= 0) {
        m_groupScrollOffset = 0;
        ShowArrow(2, false, left);
        ShowArrow(3, false, right);
    } else {
        ShowArrow(2, m_groupScrollOffset > 0, left);
        ShowArrow(3, m_groupScrollOffset < m_groupScrollRange, right);
    }
}

void CRibbonBar::OnArrowCommand(UINT command)
{
    // Subtracting as signed numbers makes a command below the first arrow negative, so the range
    // check rejects it; unsigned arithmetic would wrap around.
    const int index = static_cast<int>(command) - static_cast<int>(kFirstArrowCommand);
    if (index < 0 || index > 3)
        return;
    // Even indices are the left arrows and odd ones the right, and each command moves 3 pixels.
    const int step = (index % 2 == 0) ? -3 : 3;
    if (index < 2) {
        // The range can be negative when everything fits, and std::clamp needs its upper bound to
        // be no less than the lower. The tab arrows themselves are updated when the next Paint
        // asks for tab 0.
        m_tabScrollOffset = std::clamp(m_tabScrollOffset + step, 0, std::max(m_tabScrollRange, 0));
    } else {
        m_groupScrollOffset = std::clamp(m_groupScrollOffset + step, 0, std::max(m_groupScrollRange, 0));
        // The items need no new layout, because painting applies the offset.
        UpdateGroupScrollButtons();
    }
    Invalidate();
}

// --- Painting ----------------------------------------------------------------------------------

int CRibbonBar::ImageWidth(const CGpBitmap* image) const
{
    // Turns bitmap pixels into bar pixels: a picture 40 pixels wide at scale 2 takes up 20. The
    // constructor holds the scale at 1 or more, so the division is valid, and a missing picture
    // has no size.
    return image != nullptr ? image->Width() / m_imageScale : 0;
}

int CRibbonBar::ImageHeight(const CGpBitmap* image) const
{
    return image != nullptr ? image->Height() / m_imageScale : 0;
}

// The whole bitmap into rect, which is in the bar's pixels: a picture rendered at a higher
// density is drawn from all its pixels.
void CRibbonBar::DrawImage(CGraphics& graphics, const CGpBitmap& image, const RECT& rect,
                           const CGpImageAttributes* attributes) const
{
    graphics.DrawImage(image, ToRectF(rect), 0, 0, static_cast<float>(image.Width()),
                       static_cast<float>(image.Height()), attributes);
}

const CGpBitmap* CRibbonBar::GetCollapseIcon() const
{
    // Any height other than the expanded one counts as collapsed, including the single row of a
    // bar that is too narrow.
    return m_currentHeight == m_expandedHeight ? m_expandedIcon.get() : m_collapsedIcon.get();
}

void CRibbonBar::Paint(CDC& dc)
{
    CGraphics graphics(dc);
    Paint(graphics);
}

void CRibbonBar::Paint(CGraphics& graphics)
{
    // The flag is cleared first, so a size change that the host makes in answer to a new height
    // sets it again and is not lost.
    if (m_layoutNeeded) {
        m_layoutNeeded = false;
        RecalcItemLayout();
    }
    FillRect(graphics, kRibbonInk, RECT{0, 0, m_clientWidth, m_clientHeight});
    if (m_tabPadding < 1)
        return;
    const int count = static_cast<int>(m_tabs.size());
    for (int i = 0; i < count; ++i) {
        RECT r;
        GetTabRect(i, r);
        const bool current = i == m_currentTab;
        FillRect(graphics, current ? kPaperArgb : kRibbonInk, r);
        DrawString(graphics, m_tabs[i].label, m_font, ToRectF(r), m_tabLabelFormat,
                   CGpSolidBrush(current ? kRibbonInk : kPaperArgb));
    }
    RECT collapse;
    RECT help;
    GetTabRect(count, collapse);
    GetTabRect(count + 1, help);
    // Comes after the tabs, so a tab scrolled under the buttons is painted over before the icons
    // are drawn.
    FillRect(graphics, kRibbonInk, RECT{collapse.left, 0, m_clientWidth, m_tabStripHeight});
    // The 24-pixel icons, centred on their buttons.
    for (const auto& [icon, r] : {std::pair{GetHelpIcon(), help}, std::pair{GetCollapseIcon(), collapse}}) {
        if (icon == nullptr)
            continue;
        const int w = ImageWidth(icon), h = ImageHeight(icon);
        const int left = (r.left + r.right - w) / 2, top = (r.top + r.bottom - h) / 2;
        DrawImage(graphics, *icon, RECT{left, top, left + w, top + h});
    }

    // The order matters: the paper covers the whole area below the tabs, and the dark bottom line
    // is then drawn over its last row.
    FillRect(graphics, kPaperArgb, RECT{0, m_tabStripHeight, m_clientWidth, m_currentHeight});
    FillRect(graphics, kRibbonInk, RECT{0, m_currentHeight - 1, m_clientWidth, m_currentHeight});
    if (m_pinned)
        DrawItems(graphics);
}

void CRibbonBar::DrawItems(CGraphics& graphics)
{
    const int dx = -m_groupScrollOffset;
    // Each colour channel becomes a third of the sum of all three, so a pixel of 200, 100, 0 turns
    // into about 99 in each. The entry at 3, 3 keeps the alpha, so transparent parts of a disabled
    // picture stay transparent.
    ColorMatrix grey{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grey.m[r][c] = 0.33f;
    grey.m[3][3] = 1;
    grey.m[4][4] = 1;
    CGpImageAttributes greyAttributes;
    greyAttributes.SetColorMatrix(grey);

    std::vector<CGroup>& groups = Tab(m_currentTab).groups;
    int previousEdge = m_groupAreaLeft;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        CGroup& group = groups[g];
        const bool labelled = static_cast<int>(g) < m_labelledGroups;
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            const CItem& item = group.items[i];
            const ItemRef ref{static_cast<int>(g), static_cast<int>(i)};
            const RECT box = Offset(item.itemRect, dx);
            // A checked item keeps its fill under the pointer and only its frame changes.
            // Drop-downs never look checked, and disabled items get neither fill nor frame.
            if (item.enabled && item.checked && !item.dropDown) {
                FillRect(graphics, kCheckedFill, box);
                FrameRect(graphics, m_hover == ref ? kCheckedHoverFrame : kCheckedFill, box);
            } else if (m_hover == ref && item.enabled) {
                // Looks pressed only while the pointer is also on the item, so moving off it with
                // the button held removes the effect.
                const bool pressed = m_pressed == ref;
                FillRect(graphics, pressed ? kPressedFill : kHoverFill, box);
                FrameRect(graphics, pressed ? kPressedFrame : kHoverFrame, box);
            }
            if (item.currentImage != nullptr) {
                const RECT image = Offset(item.imageRect, dx);
                DrawImage(graphics, *item.currentImage, image, item.enabled ? nullptr : &greyAttributes);
            }
            if (labelled && !item.label.empty())
                DrawText(graphics, item.GetDisplayText(), ToRectF(Offset(item.labelRect, dx)), kRibbonInk);
        }
        // Group labels vanish together with the item labels. The text is centred between the
        // group's two edges and moved down by its measured height, so that it ends at the bottom
        // of the bar.
        if (!group.label.empty() && labelled) {
            const GpRectF box{static_cast<float>(previousEdge + dx), static_cast<float>(m_currentHeight - 32),
                              static_cast<float>(group.rightEdge - previousEdge), 32};
            const GpRectF measured = MeasureText(graphics, group.label, box, m_itemLabelFormat);
            const GpRectF at{box.X, m_currentHeight - measured.Height, box.Width, measured.Height};
            DrawText(graphics, group.label, at, kGroupLabel);
        }
        if (g + 1 < groups.size())
            graphics.DrawLine(CGpPen(kGroupSeparator), static_cast<float>(group.rightEdge + dx),
                              static_cast<float>(m_tabStripHeight + 16),
                              static_cast<float>(group.rightEdge + dx),
                              static_cast<float>(m_currentHeight - 16));
        previousEdge = group.rightEdge;
    }
}

// --- Mouse -------------------------------------------------------------------------------------

void CRibbonBar::OnMouseMove(POINT pt)
{
    ItemRef hit;
    HitTestItem(pt, hit.group, hit.item);
    // Movement within one item changes nothing, so it costs neither a repaint nor a new status
    // text.
    if (hit == m_hover)
        return;
    m_hover = hit;
    // The status bar tells the item under the pointer, and "Ready" again once it leaves the
    // items: the prompt of a command already given would stay there for good.
    if (m_host != nullptr) {
        const CItem* item = hit.IsNone() ? nullptr : &Item(m_currentTab, hit.group, hit.item);
        m_host->SetMessageString(item == nullptr || item->dropDown ? 0 : static_cast<UINT>(item->command));
    }
    Invalidate();
}

void CRibbonBar::OnMouseLeave()
{
    // The message is reset only if an item was under the pointer, so leaving from an empty area
    // does not touch the status text.
    if (!m_hover.IsNone() && m_host != nullptr)
        m_host->SetMessageString(0);
    m_hover = ItemRef{};
    Invalidate();
}

void CRibbonBar::OnLeftDown(POINT pt)
{
    const int count = static_cast<int>(m_tabs.size());
    for (int i = 0; i < count; ++i) {
        RECT r;
        GetTabRect(i, r);
        if (!Contains(r, pt))
            continue;
        SelectTab(i);
        // Choosing a tab on a collapsed bar opens it again and keeps it open.
        if (!m_pinned) {
            m_pinned = true;
            SetCurrentHeight(m_expandedHeight);
        }
    }
    RECT r;
    GetTabRect(count, r);
    if (Contains(r, pt)) {
        // An expanded bar collapses. At any other height the pin is flipped and the height follows
        // it, so a collapsed, unpinned bar becomes pinned and expanded.
        if (m_currentHeight == m_expandedHeight) {
            m_pinned = false;
            SetCurrentHeight(kCollapsedHeight);
        } else {
            m_pinned = !m_pinned;
            SetCurrentHeight(m_pinned ? m_expandedHeight : kCollapsedHeight);
        }
    }
    GetTabRect(count + 1, r);
    if (Contains(r, pt) && m_host != nullptr)
        m_host->ShowItemMenu(kHelpMenuCommand);
    Invalidate();
    // With the mouse captured, the release reaches the bar even when it happens outside, and
    // OnLeftUp can end the press.
    if (m_host != nullptr)
        m_host->SetCapture(true);
    // Remembers the item under the press, or -1 for none, for OnLeftUp to compare with. It follows
    // the tab handling, so it looks at the tab that is current after the click.
    HitTestItem(pt, m_pressed.group, m_pressed.item);
}

void CRibbonBar::OnLeftUp(POINT pt)
{
    if (m_host != nullptr)
        m_host->SetCapture(false);
    ItemRef hit;
    if (HitTestItem(pt, hit.group, hit.item)) {
        // Copied and cleared before acting, so the item no longer counts as pressed while its
        // command or menu runs.
        const ItemRef pressed = m_pressed;
        m_pressed = ItemRef{};
        Invalidate();
        // A press on one item that is released on another does nothing.
        if (hit == pressed)
            ActOnItem(hit.group, hit.item);
    }
    Invalidate();
}

// --- Commands ----------------------------------------------------------------------------------

void CRibbonBar::ActOnItem(int group, int item)
{
    const CItem& it = Item(m_currentTab, group, item);
    if (m_host == nullptr)
        return;
    // A drop-down uses its command id to name the menu to show; a plain item, or a drop-down
    // without a positive id, posts the id as a command.
    if (it.dropDown && it.command > 0)
        m_host->ShowItemMenu(static_cast<UINT>(it.command));
    else
        m_host->PostCommand(static_cast<UINT>(it.command));
}

// Asks the command targets for the state of the current tab's items only; another tab's items are
// updated once it is chosen and this runs again.
void CRibbonBar::OnUpdateCmdUI(std::span<CCmdTarget* const> route, bool disableIfNoHandler)
{
    std::vector<CGroup>& groups = Tab(m_currentTab).groups;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t i = 0; i < groups[g].items.size(); ++i) {
            const CItem& item = groups[g].items[i];
            if (item.command <= 0)
                continue;
            // A new object for each item, so nothing a handler did to one item carries over to the
            // next. The group and item indices set below are how Enable and SetCheck find the item
            // again.
            CRibbonCmdUI one(*this);
            one.m_nID = static_cast<UINT>(item.command);
            one.m_nIndex = static_cast<int>(i);
            one.m_nGroup = static_cast<int>(g);
            one.m_nIndexMax = static_cast<int>(groups[g].items.size());
            // With the flag set the standard update also decides about items that no handler
            // answers for. Without it the targets are asked in order, null ones are skipped, and
            // the first that handles the command ends the search.
            if (disableIfNoHandler) {
                UpdateCommandUI(route, one);
            } else {
                // Only a handler may change the item.
                for (CCmdTarget* target : route)
                    if (target != nullptr && target->RunUpdateHandler(one))
                        break;
            }
        }
}

void CRibbonCmdUI::Enable(bool on)
{
    CCmdUI::Enable(on);
    // The item is looked up in the tab that is current now, so a handler must not change tabs
    // before it calls this.
    CRibbonBar::CItem& item = m_pOther->Item(m_pOther->GetCurrentTab(), m_nGroup, m_nIndex);
    // Updates run again and again with mostly equal answers; repainting only on a real change
    // avoids needless drawing.
    if (item.enabled != on) {
        item.enabled = on;
        m_pOther->Invalidate();
    }
}

void CRibbonCmdUI::SetCheck(int state)
{
    CCmdUI::SetCheck(state);
    CRibbonBar::CItem& item = m_pOther->Item(m_pOther->GetCurrentTab(), m_nGroup, m_nIndex);
    // Any state other than 0 counts as checked, so an undetermined state of 2 looks the same as 1.
    if (item.checked != (state != 0)) {
        item.checked = state != 0;
        m_pOther->Invalidate();
    }
}
