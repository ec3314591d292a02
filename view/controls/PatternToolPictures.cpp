/*
 * Holds small pictures as rows of characters and answers the colour of one cell at a time. Rows
 * finds the table for an id and gives an empty span for an id it does not know; Has tests for just
 * that, and Pixel turns the character at a position into a colour or into nothing. The tables may
 * have fewer than 16 rows, or rows of unequal length, because Pixel checks against the real sizes
 * and reads whatever is missing as transparent.
 */
#include "view/controls/PatternToolPictures.h"

#include <span>
#include <string_view>

namespace PatternToolPictures {

namespace {

// Black on the left, white on the right: the colours change places.
constexpr std::string_view kInvertRows[] = {
    "",
    " ############## ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " #######......# ",
    " ############## ",
};
// A filled shape and its outlined mirror image either side of a dotted axis.
constexpr std::string_view kMirrorLeftRightRows[] = {
    "       #        ", "               ",  "   #   #   #    ", "  ##       ##   ", " ###   #   #.#  ",
    "####      #..#  ", "####   #   #..# ", "####      #...# ", "####   #   #..# ", "####      #..#  ",
    " ###   #   #.#  ", "  ##       ##   ", "   #   #   #    ", "                ", "       #        ",
};
// The same picture turned: the filled shape above, its outlined image below, and the dotted axis
// in row 6. The table stops after 13 rows, and the cells below are transparent.
constexpr std::string_view kMirrorTopBottomRows[] = {
    "                ", "     ####       ", "    ######      ", "   ########     ", "  ##########    ",
    "                ", "# # # # # # # # ", "                ", "  ##########    ", "  #........#    ",
    "   #......#     ", "    #....#      ", "     ####       ",
};
// A slanting white body with a black outline, ending in a solid point at the bottom left.
constexpr std::string_view kPencilRows[] = {
    "           ##   ", "          #..#  ", "         #..##  ", "        #..#.#  ", "       #..#.#   ",
    "      #..#.#    ", "     #..#.#     ", "    #..#.#      ", "   #..#.#       ", "  ####.#        ",
    "  #..##         ", "  ##.#          ", "  ###           ",
};
// A round brush on a handle; its hairs take the brush's colour.
constexpr std::string_view kBlendRows[] = {
    "            ##  ", "           #..# ", "          #..#  ", "         #..#   ", "        #..#    ",
    "     ####.#     ", "    #cccc#      ", "   #cccccc#     ", "   #cccccc#     ", "  #cccccc#      ",
    "  #ccccc#       ", " #cccc##        ", " ####           ",
};
// No cell here is 'c', so the brush colour passed to Pixel makes no difference to this picture.
constexpr std::string_view kFloodFillRows[] = {
    "       ##       ", "      #..#      ", "     #.##.#     ", "    #.#  #.#    ", "   #..#  #..#   ",
    "  #...#  #...#  ", " ##....##....#  ", "#.#..........#  ", "#.##........#   ", "#.# #......#    ",
    "#.#  #....#     ", "#.#   #..#      ", "#.#    ##       ", " #              ",
};
// Arrows out of the middle in the four directions.
constexpr std::string_view kShiftRows[] = {
    "       #        ", "      ###       ", "     #####      ", "       #        ", "  #    #    #   ",
    " ##    #    ##  ", "############### ", " ##    #    ##  ", "  #    #    #   ", "       #        ",
    "     #####      ", "      ###       ", "       #        ",
};
// The black cell in the middle of the brush is at column 7 of row 7, which is kBrushHotSpot.
// Adding or removing a row above it would move the mark away from the click point.
constexpr std::string_view kBrushCursorRows[] = {
    "",
    "",
    "     #####      ",
    "    #ccccc#     ",
    "   #ccccccc#    ",
    "   #ccccccc#    ",
    "   #ccccccc#    ",
    "   #ccc#ccc#    ",
    "   #ccccccc#    ",
    "   #ccccccc#    ",
    "    #ccccc#     ",
    "     #####      ",
    "      #.#       ",
    "      #.#       ",
    "      #.#       ",
    "      ###       ",
};

// The spans point into the constant tables above, so they stay valid for the whole run. A new
// picture needs its case here, or Has and Pixel treat its id as unknown.
std::span<const std::string_view> Rows(int id)
{
    switch (id) {
    case kInvert:
        return kInvertRows;
    case kMirrorLeftRight:
        return kMirrorLeftRightRows;
    case kMirrorTopBottom:
        return kMirrorTopBottomRows;
    case kPencil:
        return kPencilRows;
    case kBlend:
        return kBlendRows;
    case kFloodFill:
        return kFloodFillRows;
    case kShift:
        return kShiftRows;
    case kBrushCursor:
        return kBrushCursorRows;
    default:
        return {};
    }
}

} // namespace

bool Has(int id)
{
    return !Rows(id).empty();
}

std::optional<COLORREF> Pixel(int id, int x, int y, COLORREF brush)
{
    const std::span<const std::string_view> rows = Rows(id);
    // The order matters: negative values are refused before the casts, which would turn them into
    // huge unsigned numbers, and y is checked before rows[y] is used to check x.
    if (x < 0 || y < 0 || std::size_t(y) >= rows.size() || std::size_t(x) >= rows[std::size_t(y)].size())
        return std::nullopt;
    // In the brush cursor, for example, cell (7, 7) is '#' and gives black, while (6, 7) is 'c'
    // and gives the caller's brush colour.
    switch (rows[std::size_t(y)][std::size_t(x)]) {
    case '#':
        return RGB(0, 0, 0);
    case '.':
        return RGB(255, 255, 255);
    case 'c':
        return brush;
    default:
        return std::nullopt;
    }
}

} // namespace PatternToolPictures
