/*
 * Holds constant tables of colours and gradients and copies them into a palette or a document.
 * BuildFills ties the parts together: it fills the document's pattern slots from bitmap resources
 * and its gradient slots from the table, and adds fill-list entries that refer to those slots by
 * index. The colour table and the gradient stops keep their bytes in opposite orders, so a value
 * cannot be moved from one to the other unchanged.
 */
#include "document/BuiltInFills.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// As 0xRRGGBB.
constexpr std::array<std::uint32_t, CBuiltInFills::kColorCount> kColors{
    0xFFFFFF, 0x000000, 0x7F7F7F, 0xDD0806, 0x008011, 0x0000D4, 0x02ABEA, 0xF20884, 0xFCF305, 0xFF1B00,
    0xFF3700, 0xFF5300, 0xFF6F00, 0xFF8B00, 0xFFA700, 0xFFC300, 0xFFDF00, 0xFFFB00, 0xE8FF00, 0xCCFF00,
    0xB0FF00, 0x94FF00, 0x79FF00, 0x5DFF00, 0x41FF00, 0x25FF00, 0x09FF00, 0x00FF12, 0x00FF2E, 0x00FF4A,
    0x00FF66, 0x00FF82, 0x00FF9E, 0x00FFBA, 0x00FFD6, 0x00FFF2, 0x00F2FF, 0x00D6FF, 0x00BAFF, 0x009EFF,
    0x0082FF, 0x0066FF, 0x004AFF, 0x002EFF, 0x0012FF, 0x0900FF, 0x2500FF, 0x4100FF, 0x5D00FF, 0x7800FF,
    0x9400FF, 0xB000FF, 0xCC00FF, 0xE800FF, 0xFF00FB, 0xFF00DF, 0xFF00C3, 0xFF00A7, 0xFF008B, 0xFF006F,
    0xFF0053, 0xFF0037, 0xFF001B, 0xFF0000, 0xC31500, 0xC32A00, 0xC33F00, 0xC35500, 0xC36A00, 0xC37F00,
    0xC39500, 0x3A3A3A, 0x535353, 0x6D6D6D, 0x868686, 0xA0A0A0, 0xB9B9B9, 0xD2D2D2, 0xEAEAEA, 0xCCCCCC,
    0x999999, 0x878787, 0x00FFFF,
};

struct Stop {
    double position;
    std::uint32_t colour; // as the gradient keeps it: alpha on top, red in the low byte
};

// In the table below the linear gradients leave the centre at 0 and the radial ones leave the
// angle at 0. Stops are listed by rising position and need not reach 0 or 1.
struct GradientDef {
    bool radial;
    double angle;
    double centreX;
    double centreY;
    std::initializer_list<Stop> stops;
};

// The arrays behind the stop lists live as long as this table because they are initialised with
// it. A list assigned later from braces would point to an array that is already gone.
const GradientDef kGradients[CBuiltInFills::kGradientCount] = {
    {false,
     -90,
     0,
     0,
     {{0, 0xFF05306A},
      {0.125, 0xFF214C7E},
      {0.25, 0xFF182846},
      {0.375, 0xFF22578A},
      {0.5, 0xFF00215D},
      {0.625, 0xFF00235B},
      {0.75, 0xFF1B2B49},
      {0.875, 0xFF123D7E},
      {1, 0xFF182846}}},
    {false,
     -90,
     0,
     0,
     {{0, 0xFFE6E3DE}, {0.2, 0xFFE5FDFF}, {0.5, 0xFFC1CDD6}, {0.75, 0xFFEEEDED}, {1, 0xFFBBD5D8}}},
    {false,
     -90,
     0,
     0,
     {{0, 0xFFDEA800},
      {0.2, 0xFF913333},
      {0.4, 0xFF8813E9},
      {0.6, 0xFF2E2DEB},
      {0.8, 0xFF2BE9FD},
      {1, 0xFF549E00}}},
    {false, 0, 0, 0, {{0, 0xFF2EF4FF}, {0.5, 0xFF9435A5}, {1, 0xFF2821DA}}},
    {false, -90, 0, 0, {{0, 0xFF40D2B0}, {0.45, 0xFF00DFFF}, {0.9, 0xFF4FAA00}}},
    {true, 0, 0, 0, {{0.25, 0xFFE6BA00}, {0.6, 0xFFF4DC74}, {0.9, 0xFFFFF5CC}, {1, 0xFFFFFFFF}}},
    {true, 0, -0.25, -0.25, {{0.4, 0xFF2E2DEB}, {0.6, 0xFF6867F1}, {0.9, 0xFFB8B8F8}, {1, 0xFFFFFFFF}}},
    {false,
     45,
     0,
     0,
     {{0.1, 0xFF131554},
      {0.2, 0xFF27508D},
      {0.4, 0xFF5295CB},
      {0.55, 0xFFDBF2FF},
      {0.75, 0xFF89B1D7},
      {0.9, 0xFF0D539C}}},
};

} // namespace

std::vector<PALETTEENTRY> CBuiltInFills::GetPaletteEntries()
{
    std::vector<PALETTEENTRY> entries;
    entries.reserve(kColors.size());
    // Red is the top byte here: 0xDD0806 becomes red 0xDD, green 0x08, blue 0x06.
    for (std::uint32_t rgb : kColors)
        entries.push_back(PALETTEENTRY{BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0});
    return entries;
}

void CBuiltInFills::CreatePalette(CPalette& palette)
{
    palette.DeleteObject();
    palette.CreatePalette(GetPaletteEntries());
}

CGradientPack CBuiltInFills::GetGradient(int n)
{
    CGradientPack gradient;
    if (n < 0 || n >= kGradientCount)
        return gradient;
    const GradientDef& def = kGradients[n];
    gradient.radial = def.radial;
    gradient.angle = def.angle;
    gradient.centreX = def.centreX;
    gradient.centreY = def.centreY;
    // Positions and colours grow together, so the same index in both lists belongs to one stop.
    for (const Stop& stop : def.stops) {
        gradient.positions.push_back(stop.position);
        gradient.colours.push_back(stop.colour);
    }
    return gradient;
}

bool CBuiltInFills::BuildFills(CFillDocument& document)
{
    bool complete = true;
    const std::span<CPackedDIB> patterns = document.GetPatternSlots();
    const std::span<CGradientPack> gradients = document.GetGradientSlots();
    CPackedItemArray& fillList = document.GetFillList();
    for (int i = 0; i < kPatternCount; ++i) {
        // The load stands to the left of && so that it still runs after an earlier failure; the
        // other way round, one missing resource would leave all later slots unloaded. The entry is
        // added either way, which keeps entry order and slot order alike.
        complete = patterns[std::size_t(i)].LoadBitmapResource(kFirstPatternResource + UINT(i)) && complete;
        fillList.emplace_back(CPackedItem::kPattern);
        fillList.back().SetIndex(document, i);
    }
    // Gradient indices start again at 0: in a list that was empty, gradient 0 is entry 71. Entries
    // are appended, so a second call would add them all again.
    for (int i = 0; i < kGradientCount; ++i) {
        gradients[std::size_t(i)] = GetGradient(i);
        fillList.emplace_back(CPackedItem::kGradient);
        fillList.back().SetIndex(document, i);
    }
    return complete;
}
