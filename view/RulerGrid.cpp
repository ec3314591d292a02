/*
 * Computes ruler ticks and grid lines from resolution, zoom, origin and scroll start. For a ruler,
 * the parameters chosen for the zoom go into LayoutRuler, which steps from one major tick to the
 * next; the grid functions step over the major spacing in a similar way. Nothing is kept between
 * calls, and a major spacing of zero or less gives empty lists.
 */
#include "view/RulerGrid.h"

#include <cmath>

namespace {

constexpr std::array<int, 10> kEnglishTicks{16, 2, 4, 2, 8, 2, 4, 2};
constexpr std::array<int, 10> kEnglishQuarterTicks{16, 2, 8, 2, 8, 2, 8, 2};
constexpr std::array<int, 10> kEnglishTenthTicks{16, 2, 2, 2, 2, 8, 2, 2, 2, 2};
constexpr std::array<int, 10> kTwoTicks{16, 8};
constexpr std::array<int, 10> kMetricTicks{16, 4, 8, 4};

// The remainder with the sign of the dividend, as C's % gives it.
int Rem(int a, int b)
{
    return a % b;
}

int DrawnSpacing(int spacing)
{
    return spacing == 9 ? 6 : spacing;
}

} // namespace

RulerTickParams GetRulerTickParams(bool english, int r, double z)
{
    RulerTickParams p;
    if (english) {
        const bool feet = r == 86;
        p.divisions = feet ? 2 : 8;
        if (z > 0.25) {
            p.spacing = int(std::trunc(r * z));
            p.labelStep = 1;
            p.lengths = feet ? kTwoTicks : kEnglishTicks;
        } else if (z == 0.25) {
            // At a quarter scale 72 pixels to the inch become 18, so a spacing of 72 covers the 4
            // inches of the label step.
            p.spacing = r;
            p.labelStep = 4;
            p.lengths = feet ? kTwoTicks : kEnglishQuarterTicks;
        } else if (z == 0.125 && !feet) {
            p.spacing = MulDiv(r, 10, 8);
            p.labelStep = 10;
            p.divisions = 10;
            p.lengths = kEnglishTenthTicks;
        } else if (z == 0.125) {
            p.spacing = r;
            p.labelStep = 10;
            p.lengths = kTwoTicks;
        } else {
            // Truncated before the multiplication: 72 at 1/16 gives 4 * 12 = 48. Below one pixel
            // the spacing is 0, and LayoutRuler then returns nothing.
            p.spacing = int(std::trunc(r * z)) * (feet ? 10 : 12);
            p.labelStep = feet ? 10 : 12;
            p.divisions = 2;
            p.lengths = kTwoTicks;
        }
        return p;
    }
    p.divisions = 4;
    p.lengths = kMetricTicks;
    if (z > 0.25) {
        p.spacing = int(std::trunc(2 * r * z));
        p.labelStep = 2;
    } else if (z == 0.25) {
        p.spacing = 2 * r;
        p.labelStep = 8;
    } else if (z == 0.125) {
        p.spacing = 2 * r;
        p.labelStep = 20;
    } else {
        p.spacing = int(std::trunc(2 * r * z)) * 10;
        p.labelStep = 20;
    }
    return p;
}

RulerLayout LayoutRuler(const RulerTickParams& params, int origin, int start, int extent)
{
    RulerLayout out;
    const int s = params.spacing;
    if (s <= 0 || params.divisions <= 0)
        return out;
    const int m = s / params.divisions;
    int p = 0;
    int k = 0;
    if (s < start) {
        k = start / s;
        p = k * s;
    }
    // Shifts the ticks so that index 0 lands on the origin, beginning one interval early to cover
    // the part before it. With s 72, start 0 and origin 100, o ends at 28 and k at -1, then p
    // becomes -44 and k -2; two steps on, index 0 is at 100.
    if (origin != 0) {
        int o = origin;
        // An origin to the left of or above the drawing counts the same way from below.
        while (o >= s) {
            o -= s;
            --k;
        }
        while (o < 0) {
            o += s;
            ++k;
        }
        p = p + o - s;
        --k;
    }
    for (; p < extent + start; p += s, ++k) {
        if (m > 0) {
            int i = 0;
            for (int x = p + 18; x - 18 < p + s; x += m, ++i)
                out.ticks.push_back({x, params.lengths[std::size_t(i % params.divisions)]});
        }
        out.labels.push_back({k, p + 18});
    }
    return out;
}

int RulerLabelStride(int spacing, int widestLabel)
{
    constexpr int kGap = 4;
    if (spacing <= 0)
        return 1;
    // Spacing 9 and a widest label of 20 need 24 pixels: strides 1 and 2 give 9 and 18, so 5 is
    // taken with 45.
    const int needed = widestLabel + kGap;
    for (int decade = 1; decade <= 100000000; decade *= 10)
        for (const int step : {1, 2, 5})
            if (step * decade * spacing >= needed)
                return step * decade;
    return 1000000000;
}

GridSpacing ComputeGridSpacing(int r, int c)
{
    GridSpacing g;
    g.major = c;
    const bool known = r == 72 || r == 86 || r == 28;
    int d = c;
    // Halving 72 stops at the odd 9, so d is 9; 72 is 8 times that, so m is 72 / 4 = 18.
    if (known && c > 8) {
        while (d > 8 && d % 2 == 0)
            d /= 2;
    }
    int m = c;
    if (known) {
        if (c >= 8 * d)
            m = c / 4;
        else if (c >= 4 * d)
            m = c / 2;
    }
    g.dot = DrawnSpacing(d);
    g.minor = DrawnSpacing(m);
    return g;
}

std::vector<int> GridMajorLines(int c, int origin, int start, int size)
{
    std::vector<int> lines;
    if (c <= 0)
        return lines;
    int h = origin != 0 ? Rem(origin, c) - c : 0;
    // Stops at the last line before start: with c 72, origin 100 and start 200 the list begins at
    // 172.
    while (h + c < start)
        h += c;
    for (; h <= size; h += c)
        if (h >= 0) // lines left of or above the drawing would fall into the margin
            lines.push_back(h);
    return lines;
}

bool GridShowsMinorPoints(int r, double factor, int shift)
{
    if (r == 86)
        return false;
    if (!(factor > 0.25) && shift <= -2)
        return false;
    return true;
}

std::vector<int> GridMinorRows(int r, int c, int origin, int start, int size)
{
    std::vector<int> rows;
    if (c <= 0)
        return rows;
    int a = c;
    if (r == 72 || r == 28) {
        int b = a;
        while (b > 8 && b % 2 == 0)
            b /= 2;
        if (a >= 8 * b)
            a /= 4;
        else if (a >= 4 * b)
            a /= 2;
    }
    if (a <= 0)
        return rows;
    const int n = c / a;
    const int g = c / n;
    if (g <= 0)
        return rows;
    int f = origin != 0 ? Rem(origin, c) - c : 0;
    int i = 0;
    while (f + g < start) {
        f += g;
        ++i;
    }
    // i counts from a major line, so its multiples of n fall on major lines and are left out; when
    // a stays equal to c, n is 1 and no row remains.
    for (; f <= size; f += g, ++i)
        if (i % n != 0 && f >= 0)
            rows.push_back(f);
    return rows;
}
