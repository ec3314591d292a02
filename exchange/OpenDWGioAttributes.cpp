// The pen and fill a shape takes from its entity: the colour index, the line weight and the
// line type, each resolved through the layer or the enclosing block reference when the entity
// defers to them.

#include "exchange/OpenDWGio.h"

#include "shapes/QVShape.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

// Turns an entity's colour, line weight and line type into the pen and fill of a shape.
// ApplyEntityAttributes drives the work: MapColor, ResolveLineWeight and ResolveLineType follow
// deferred values to a layer or block reference, and the free functions turn the results into
// palette colours, width codes and dash indexes. The resolvers read the current layer, block layer
// and block reference from members, so these must be set for the entity beforehand.
constexpr std::int32_t kNoFillValue = 0x1000000;

// Red goes in the lowest byte: (255, 165, 0) becomes 0x00A5FF. Parts must lie in 0-255, or they
// spill into their neighbours.
constexpr COLORREF Rgb(int r, int g, int b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

// The hue rows 10-249: 24 hues 15 degrees apart, each at five brightnesses, full and half
// saturated.
constexpr COLORREF HueRowColor(int index)
{
    // Index 35 is hue 2, variant 5: value 127, half saturated. Its channels come out as 127, 95
    // and 63, the fractions being cut off.
    const int hue = (index - 10) / 10, variant = (index - 10) % 10;
    constexpr int kValues[] = {255, 165, 127, 76, 38};
    const double value = kValues[variant / 2];
    const bool pastel = variant % 2 == 1;
    // Each channel's share of the full-saturation colour (multiples of a quarter, so exact).
    auto channel = [&](int n) {
        double k = n + hue / 4.0;
        while (k >= 6)
            k -= 6;
        // The smaller of k and 4 - k, held to 0-1, is how far the channel drops from full value;
        // the offsets 5, 3 and 1 shift this one curve for red, green and blue.
        double m = k < 4 - k ? k : 4 - k;
        m = m < 1 ? m : 1;
        m = m > 0 ? m : 0;
        const double share = 1 - m;
        return int(pastel ? value / 2 + value / 2 * share : value * share);
    };
    return Rgb(channel(5), channel(3), channel(1));
}

constexpr std::array<COLORREF, 256> MakeAciPalette()
{
    std::array<COLORREF, 256> palette{};
    palette[0] = Rgb(0, 0, 0);
    palette[1] = Rgb(255, 0, 0);
    palette[2] = Rgb(255, 255, 0);
    palette[3] = Rgb(0, 255, 0);
    palette[4] = Rgb(0, 255, 255);
    palette[5] = Rgb(0, 0, 255);
    palette[6] = Rgb(255, 0, 255);
    palette[7] = Rgb(255, 255, 255);
    palette[8] = Rgb(128, 128, 128);
    palette[9] = Rgb(192, 192, 192);
    for (int i = 10; i < 250; ++i)
        palette[std::size_t(i)] = HueRowColor(i);
    constexpr int kGreys[] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        palette[std::size_t(250 + i)] = Rgb(kGreys[i], kGreys[i], kGreys[i]);
    return palette;
}

constexpr std::array<COLORREF, 256> kAciPalette = MakeAciPalette();

bool NameIs(const std::string& name, const char* keyword)
{
    return strcasecmp(name.c_str(), keyword) == 0;
}

} // namespace

COLORREF AciToRgb(int index)
{
    return index >= 0 && index <= 255 ? kAciPalette[std::size_t(index)] : kAciPalette[7];
}

// The argument has red in bits 16-23, the reverse of COLORREF. Index 0 is never a candidate, and a
// tie keeps the lower index: 0xFF0000 gives 1, although index 10 is the same red.
int NearestAci(std::int32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    int best = 7;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const COLORREF c = kAciPalette[std::size_t(i)];
        const long dr = r - long(c & 0xFF), dg = g - long((c >> 8) & 0xFF), db = b - long((c >> 16) & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    return best;
}

BYTE WidthCodeForPoints(int points)
{
    if (points <= 1)
        return 1;
    if (points <= 3)
        return BYTE(points);
    if (points >= 12)
        return 13;
    return BYTE(points | 1); // 4-5 give 5, 6-7 give 7, ...
}

// The first dash's share of the pattern picks one of four columns, the number of dashes the row:
// four dashes with a first share of 0.75 give 1 + 4 + 1 = 6. A result of -1 means no match, and
// the caller then keeps the pen's dash bits. A pattern length of zero fails all three comparisons
// and lands in column 3.
int DashIndexForLineType(const DxfLineType& lineType)
{
    const std::size_t n = lineType.dashes.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return -1;
    if (n > 8)
        return 15;
    const double length = lineType.patternLength;
    const double first = length > 0 ? lineType.dashes.front() : 0;
    const int column = first < 0.7 * length ? 0 : first < 0.8 * length ? 1 : first < 0.9 * length ? 2 : 3;
    if (n == 8)
        return column == 3 ? -1 : 13 + column;
    return 1 + 4 * int((n - 2) / 2) + column;
}

BYTE COpenDWGio::WidthCode(double points)
{
    // Written as a negation so that NaN also gives 1. The cap at 13 below comes before the cast,
    // which keeps huge values from overflowing int.
    if (!(points > 1))
        return 1;
    return WidthCodeForPoints(points >= 13 ? 13 : int(points));
}

std::uint16_t COpenDWGio::MapColor(int color, bool onLayer0) const
{
    if (color == kDxfColorByBlock)
        return m_blockColor;
    int index = color;
    if (color == kDxfColorByLayer) {
        const DxfLayer* layer = onLayer0 && m_blockLayer != nullptr ? m_blockLayer : m_currentLayer;
        index = layer != nullptr ? layer->color : 7;
    }
    // An off layer keeps its colour negative; anything beyond the palette counts as white.
    if (index < -255 || index > 255)
        index = 7;
    // The range test has to come first, since std::abs of the lowest int overflows. Layer colour
    // -5 gives 5; 300 has become 7 and is returned as 0, which AciToRgb paints black.
    index = std::abs(index);
    return std::uint16_t(index == 7 ? 0 : index);
}

// Weights of zero or more are returned as they are. Otherwise fromLayer tells the caller that no
// explicit weight was found on the entity or its block reference, even if the layer supplied one.
int COpenDWGio::ResolveLineWeight(const DxfEntity& entity, bool onLayer0, bool& fromLayer) const
{
    const int weight = entity.lineWeight;
    const DxfLayer* layer = onLayer0 && m_blockLayer != nullptr ? m_blockLayer : m_currentLayer;
    fromLayer = false;
    if (weight >= 0)
        return weight;
    if (weight == kDxfWeightByBlock && m_currentBlockRef != nullptr) {
        int w = m_currentBlockRef->lineWeight;
        if (w == kDxfWeightByLayer) {
            // The reference's own layer counts here, whatever layer the entity is on.
            const DxfLayer* refLayer = m_blockLayer != nullptr ? m_blockLayer : m_currentLayer;
            w = refLayer != nullptr ? refLayer->lineWeight : kDxfWeightDefault;
        }
        if (w < 0) {
            fromLayer = true;
            return 0;
        }
        return w;
    }
    fromLayer = true;
    if (weight == kDxfWeightByLayer || weight == kDxfWeightByBlock) {
        const int w = layer != nullptr ? layer->lineWeight : kDxfWeightDefault;
        return w < 0 ? 0 : w;
    }
    return kDxfWeightDefault;
}

const DxfLineType* COpenDWGio::ResolveLineType(const DxfEntity& entity, bool onLayer0) const
{
    if (m_db == nullptr)
        return nullptr;
    auto ofLayer = [this](const DxfLayer* layer) {
        return layer != nullptr ? m_db->FindLineType(layer->lineType) : nullptr;
    };
    // Files from R2000 on write "ByLayer" and "ByBlock".
    if (NameIs(entity.lineType, "BYBLOCK")) {
        if (m_currentBlockRef == nullptr)
            return ofLayer(m_currentLayer);
        if (NameIs(m_currentBlockRef->lineType, "BYLAYER"))
            return ofLayer(m_blockLayer != nullptr ? m_blockLayer : m_currentLayer);
        return m_db->FindLineType(m_currentBlockRef->lineType);
    }
    if (NameIs(entity.lineType, "BYLAYER"))
        return ofLayer(onLayer0 && m_blockLayer != nullptr ? m_blockLayer : m_currentLayer);
    return m_db->FindLineType(entity.lineType);
}

void COpenDWGio::ApplyEntityAttributes(CQVShape& shape, const DxfEntity& entity, bool keepFill,
                                       bool fillWithColour)
{
    const bool onLayer0 = entity.layer == "0";
    // A colour given only as a true colour takes the nearest index.
    const int color =
        entity.trueColor && entity.color == kDxfColorByLayer ? NearestAci(*entity.trueColor) : entity.color;
    const std::uint16_t index = MapColor(color, onLayer0);

    PenModel pen = *shape.GetPenModel();
    bool fromLayer = false;
    const int weight = ResolveLineWeight(entity, onLayer0, fromLayer);
    // Width codes end at 13, so bit 0x80 is free to mark a weight that did not come from the
    // entity or block reference.
    pen.widthCode = BYTE(WidthCode(weight * m_lineWeightFactor * 0.01) | (fromLayer ? 0x80 : 0));
    if (const DxfLineType* lineType = ResolveLineType(entity, onLayer0)) {
        const int dash = DashIndexForLineType(*lineType);
        if (dash >= 0)
            pen.style = BYTE((pen.style & ~kPenDashMask) | dash);
    }

    // Palette entry 255 is pure white, so that index is drawn in light grey instead.
    const COLORREF rgb = index == 255 ? kLightGrey : AciToRgb(index);
    FillModel fill;
    if (const FillModel* own = shape.GetFillModel())
        fill = *own;
    pen.value = std::int32_t(rgb);
    if (fillWithColour) {
        fill.kind = kAttrColor;
        fill.value = std::int32_t(rgb);
    } else {
        fill.kind = kAttrNone;
        fill.value = kNoFillValue;
    }
    // Must follow the colour steps, as it overrides both the pen and any fill chosen above.
    if (entity.invisible) {
        fill.kind = kAttrNone;
        pen.kind = kAttrNone;
        pen.value = 0;
    }
    shape.SetPenModel(pen);
    if (!keepFill)
        shape.SetFillModel(fill);
}
