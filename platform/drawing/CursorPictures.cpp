#include "platform/drawing/CursorPictures.h"

#include "platform/drawing/DC.h"

#include <string_view>

namespace {

constexpr int kHot = 15; // every picture's hot spot, so the label picture lines up with it

// A 5 x 7 sign, one row a byte, bit 4 leftmost.
using Glyph = std::array<std::uint8_t, 7>;
constexpr Glyph kGlyphA{0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
constexpr Glyph kGlyphC{0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E};
constexpr Glyph kGlyphD{0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E};
constexpr Glyph kGlyphE{0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F};
constexpr Glyph kGlyphH{0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
constexpr Glyph kGlyphM{0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11};
constexpr Glyph kGlyphP{0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10};
constexpr Glyph kGlyphR{0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11};
constexpr Glyph kGlyphS{0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E};
constexpr Glyph kGlyph1{0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E};
constexpr Glyph kGlyph2{0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F};
constexpr Glyph kGlyphPlus{0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00};
constexpr Glyph kGlyphMinus{0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
constexpr Glyph kGlyphBox{0x00, 0x1F, 0x11, 0x11, 0x11, 0x1F, 0x00};
constexpr Glyph kGlyphLeftRight{0x00, 0x00, 0x0A, 0x1F, 0x0A, 0x00, 0x00};
constexpr Glyph kGlyphUpDown{0x04, 0x0E, 0x04, 0x04, 0x04, 0x0E, 0x04};
constexpr Glyph kGlyphDot{0x00, 0x00, 0x0E, 0x0E, 0x0E, 0x00, 0x00};

// Outlines as rows of text: '#' black, '.' white, anything else clear; placed with the hot
// spot at the marked offset of the rows.
constexpr std::string_view kArrow[] = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "#    #..#", "      #..#", "       ##",
};
constexpr std::string_view kHand[] = {
    "    ##",       "   #..# ##",   "   #..##..#", "   #..#..#.##", " ##.........#", "#..#.......#",
    " #.........#", "  #........#", "  #.......#", "   #......#",   "   #......#",
};
constexpr std::string_view kBeam[] = {
    "###.###", "   #", "   #", "   #", "   #", "   #", "   #", "   #",
    "   #",    "   #", "   #", "   #", "   #", "   #", "   #", "###.###",
};
constexpr std::string_view kMagnifier[] = {
    "   ####",   "  #....#",  " #......#",  "#........#",  "#........#",   "#........#",    "#........#",
    " #......#", "  #....##", "   ####.##", "        .##", "         .##", "          .##", "           ##",
};

// A tipped paint bucket pouring from its lower left corner.
constexpr std::string_view kBucket[] = {
    "       ##",      "      #..#",
    "     #.##.#",    "    #.#  #.#",
    "   #..#  #..#",  "  #...#  #...#",
    " ##....##....#", "#.#..........#",
    "#.##........#",  "#.# #......#",
    "#.#  #....#",    "#.#   #..#",
    "#.#    ##",      " #",
};

class CPainter {
public:
    explicit CPainter(CursorPicture& picture) : m_picture(picture) { picture = CursorPicture{}; }

    void Ink(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < CursorPicture::kSize && y < CursorPicture::kSize)
            m_picture.cells[std::size_t(y)][std::size_t(x)] = CursorPicture::kBlack;
    }
    void White(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < CursorPicture::kSize && y < CursorPicture::kSize &&
            m_picture.cells[std::size_t(y)][std::size_t(x)] == CursorPicture::kClear)
            m_picture.cells[std::size_t(y)][std::size_t(x)] = CursorPicture::kWhite;
    }

    // A thin cross with a gap at the centre, which keeps the picked pixel visible.
    void Cross()
    {
        constexpr int arm = 10;
        for (int d = -arm; d <= arm; ++d) {
            if (d >= -1 && d <= 1)
                continue;
            Ink(kHot + d, kHot);
            Ink(kHot, kHot + d);
        }
        Ink(kHot, kHot);
    }
    // A small open square around the centre: a point is picked there.
    void CentreSquare()
    {
        for (int d = -3; d <= 3; ++d) {
            Ink(kHot + d, kHot - 3);
            Ink(kHot + d, kHot + 3);
            Ink(kHot - 3, kHot + d);
            Ink(kHot + 3, kHot + d);
        }
    }
    void Sign(const Glyph& glyph, int left, int top)
    {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (glyph[std::size_t(row)] & (0x10 >> col))
                    Ink(left + col, top + row);
    }
    // The sign below right of a cross's centre.
    void CrossSign(const Glyph& glyph) { Sign(glyph, kHot + 5, kHot + 5); }
    // Rows of an outline with the hot spot at (hx, hy) of the rows.
    template <std::size_t N> void Outline(const std::string_view (&rows)[N], int hx, int hy)
    {
        for (std::size_t y = 0; y < N; ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                const int px = kHot - hx + int(x), py = kHot - hy + int(y);
                if (rows[y][x] == '#')
                    Ink(px, py);
                else if (rows[y][x] == '.')
                    White(px, py);
            }
    }
    // A white rim around every black cell not yet bordered.
    void Rim()
    {
        const auto cells = m_picture.cells;
        for (int y = 0; y < CursorPicture::kSize; ++y)
            for (int x = 0; x < CursorPicture::kSize; ++x)
                if (cells[std::size_t(y)][std::size_t(x)] == CursorPicture::kBlack)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            White(x + dx, y + dy);
    }

private:
    CursorPicture& m_picture;
};

} // namespace

bool GetCursorPicture(int cursorId, CursorPicture& picture)
{
    CPainter p(picture);
    picture.hotSpot = POINT{kHot, kHot};
    const auto cross = [&p](const Glyph* sign) {
        p.Cross();
        if (sign != nullptr)
            p.CrossSign(*sign);
    };
    const auto arrow = [&p](const Glyph* badge) {
        p.Outline(kArrow, 0, 0);
        if (badge != nullptr)
            p.Sign(*badge, kHot + 10, kHot + 10);
    };
    switch (cursorId) {
    case 176: // placing a point
        cross(nullptr);
        break;
    case 211: // snap keys: end points, midpoints, centres
        cross(&kGlyphE);
        break;
    case 212:
        cross(&kGlyphM);
        break;
    case 213:
        cross(&kGlyphC);
        break;
    case 191: // a dimension's text sliding along a horizontal or a vertical line
        cross(&kGlyphLeftRight);
        break;
    case 192:
        cross(&kGlyphUpDown);
        break;
    case 152: // picking a point
        p.Cross();
        p.CentreSquare();
        break;
    case 179: // rotating
        cross(&kGlyphR);
        break;
    case 180: // the handles tool, Alt for its variant
        cross(&kGlyphH);
        break;
    case 182:
        cross(&kGlyphA);
        break;
    case 187: // constrained by Shift
        cross(&kGlyphS);
        break;
    case 188: // placing dropped data
        cross(&kGlyphD);
        break;
    case 189: // dimensions and the pick modes that place them
        cross(&kGlyphPlus);
        break;
    case 194:
        cross(&kGlyph1);
        break;
    case 195:
        cross(&kGlyph2);
        break;
    case 201: // picking attributes up (Alt) and applying them
        cross(&kGlyphP);
        break;
    case 202:
        cross(&kGlyphA);
        p.Sign(kGlyphDot, kHot + 10, kHot + 5);
        break;
    case 203:
        cross(&kGlyphA);
        p.Sign(kGlyphPlus, kHot + 10, kHot + 5);
        break;
    case 199: // picking shapes
        arrow(nullptr);
        break;
    case 186: // picking a point on a shape
        arrow(&kGlyphDot);
        break;
    case 190: // picking a shape for a command
        arrow(&kGlyphBox);
        break;
    case 207: // the chamfer's first and second shape
        arrow(&kGlyph1);
        break;
    case 1102:
        arrow(&kGlyph2);
        break;
    case 183: // zoom in, out with Alt
    case 184: {
        p.Outline(kMagnifier, 5, 5);
        const Glyph& sign = cursorId == 183 ? kGlyphPlus : kGlyphMinus;
        p.Sign(sign, kHot - 2, kHot - 3);
        break;
    }
    case 140: // moving the view
        p.Outline(kHand, 6, 5);
        break;
    case 141: // filling an area
        p.Outline(kBucket, 1, 12);
        break;
    case 1108: // text
        p.Outline(kBeam, 3, 8);
        break;
    default:
        return false;
    }
    p.Rim();
    return true;
}

void DrawCursorPicture(CDC& dc, const CursorPicture& picture, int x, int y)
{
    for (int row = 0; row < CursorPicture::kSize; ++row)
        for (int col = 0; col < CursorPicture::kSize; ++col) {
            const std::uint8_t cell = picture.cells[std::size_t(row)][std::size_t(col)];
            if (cell != CursorPicture::kClear)
                dc.SetPixel(x + col, y + row,
                            cell == CursorPicture::kBlack ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
}
