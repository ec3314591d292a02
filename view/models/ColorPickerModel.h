#pragma once

// The colour picker's colour without its window: red, green and blue, and hue, saturation and
// luminance on the picker's 0-240 scales (hue 0-239), each settable from its field, a point of
// the spectrum (hue across, saturation up) or the luminance bar. The starting colour is kept
// for the "Original:" sample.

#include "platform/WinTypes.h"

class CColorPickerModel {
public:
    static constexpr int kHlsMax = 240;

    explicit CColorPickerModel(COLORREF start);

    COLORREF GetOriginal() const { return m_original; }
    COLORREF GetColor() const { return RGB(m_red, m_green, m_blue); }
    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    int GetHue() const { return m_hue; }
    int GetSat() const { return m_sat; }
    int GetLum() const { return m_lum; }

    // A field's value, clamped to its range; the other scale follows.
    void SetRed(int value);
    void SetGreen(int value);
    void SetBlue(int value);
    void SetHue(int value);
    void SetSat(int value);
    void SetLum(int value);
    // The spectrum's point (x across width, y down height) sets hue and saturation; the bar's
    // (y down height) the luminance.
    void SetSpectrumPoint(int x, int y, int width, int height);
    void SetLumPoint(int y, int height);

    // The colour of hue, saturation and luminance.
    static COLORREF FromHls(int hue, int lum, int sat);

private:
    void UpdateHls();
    void UpdateRgb();

    COLORREF m_original;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_hue = 0;
    int m_sat = 0;
    int m_lum = 0;
};
