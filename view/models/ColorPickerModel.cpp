/*
 * Keeps one colour both as red, green, blue and as hue, luminance, saturation, and converts after
 * each change. The RGB setters recompute the HLS values, while the HLS setters and the two point
 * functions recompute RGB only. That one-way step lets a chosen hue survive while the colour is
 * grey or black, and keeps rounding from moving the values just set.
 */
#include "view/models/ColorPickerModel.h"

#include <algorithm>
#include <cmath>

namespace {

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

double HueToChannel(double m1, double m2, double hue)
{
    // Hue is a fraction of a full turn, and the caller's offset of a third takes it out of 0..1 by
    // less than one turn, so one correction is enough.
    if (hue < 0)
        hue += 1;
    if (hue > 1)
        hue -= 1;
    if (hue < 1.0 / 6)
        return m1 + (m2 - m1) * hue * 6;
    if (hue < 0.5)
        return m2;
    if (hue < 2.0 / 3)
        return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
    return m1;
}

} // namespace

CColorPickerModel::CColorPickerModel(COLORREF start)
    : m_original(start), m_red(GetRValue(start)), m_green(GetGValue(start)), m_blue(GetBValue(start))
{
    UpdateHls();
}

void CColorPickerModel::SetRed(int value)
{
    m_red = Clamp(value, 0, 255);
    UpdateHls();
}

void CColorPickerModel::SetGreen(int value)
{
    m_green = Clamp(value, 0, 255);
    UpdateHls();
}

void CColorPickerModel::SetBlue(int value)
{
    m_blue = Clamp(value, 0, 255);
    UpdateHls();
}

void CColorPickerModel::SetHue(int value)
{
    // The scale is a circle: kHlsMax would be the same hue as 0, so it is left out.
    m_hue = Clamp(value, 0, kHlsMax - 1);
    UpdateRgb();
}

void CColorPickerModel::SetSat(int value)
{
    m_sat = Clamp(value, 0, kHlsMax);
    UpdateRgb();
}

void CColorPickerModel::SetLum(int value)
{
    m_lum = Clamp(value, 0, kHlsMax);
    UpdateRgb();
}

void CColorPickerModel::SetSpectrumPoint(int x, int y, int width, int height)
{
    if (width <= 1 || height <= 1)
        return;
    // The last column and row are width - 1 and height - 1, hence the guard against dividing by
    // zero. Saturation is full in the top row and 0 in the bottom one.
    m_hue = Clamp(int(std::lround(double(x) * (kHlsMax - 1) / (width - 1))), 0, kHlsMax - 1);
    m_sat = Clamp(int(std::lround(double(height - 1 - y) * kHlsMax / (height - 1))), 0, kHlsMax);
    UpdateRgb();
}

void CColorPickerModel::SetLumPoint(int y, int height)
{
    if (height <= 1)
        return;
    SetLum(int(std::lround(double(height - 1 - y) * kHlsMax / (height - 1))));
}

COLORREF CColorPickerModel::FromHls(int hue, int lum, int sat)
{
    const double l = double(lum) / kHlsMax;
    const double s = double(sat) / kHlsMax;
    if (sat == 0) {
        const int grey = int(std::lround(l * 255));
        return RGB(grey, grey, grey);
    }
    const double h = double(hue) / kHlsMax;
    // m2 is the strongest channel and m1 the weakest. For pure red, l = 0.5 and s = 1 give m2 = 1
    // and m1 = 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    const auto channel = [&](double offset) {
        return Clamp(int(std::lround(HueToChannel(m1, m2, h + offset) * 255)), 0, 255);
    };
    return RGB(channel(1.0 / 3), channel(0), channel(-1.0 / 3));
}

void CColorPickerModel::UpdateHls()
{
    const int high = std::max({m_red, m_green, m_blue});
    const int low = std::min({m_red, m_green, m_blue});
    m_lum = int(std::lround(double(high + low) * kHlsMax / (2 * 255)));
    if (high == low) {
        // Greys have no hue; the picker shows the one it keeps for them.
        m_sat = 0;
        m_hue = kHlsMax * 2 / 3;
        return;
    }
    const double range = high - low;
    const double sum = high + low;
    // Neither divisor can be 0, since black and white returned above as greys.
    m_sat = int(std::lround(kHlsMax * (m_lum <= kHlsMax / 2 ? range / sum : range / (2 * 255 - sum))));
    double hue;
    if (m_red == high)
        hue = (m_green - m_blue) / range;
    else if (m_green == high)
        hue = 2 + (m_blue - m_red) / range;
    else
        hue = 4 + (m_red - m_green) / range;
    // So far the hue counts sixths of a turn from red. Magenta (255, 0, 255) gives -1, which
    // becomes five sixths of the scale once a turn is added.
    hue *= kHlsMax / 6.0;
    if (hue < 0)
        hue += kHlsMax;
    // Rounding can reach kHlsMax itself, which wraps to 0.
    m_hue = int(std::lround(hue)) % kHlsMax;
}

void CColorPickerModel::UpdateRgb()
{
    const COLORREF color = FromHls(m_hue, m_lum, m_sat);
    m_red = GetRValue(color);
    m_green = GetGValue(color);
    m_blue = GetBValue(color);
}
