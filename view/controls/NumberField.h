#pragma once

// What a number field of the dialogs and palettes holds and shows, without its window: a plain
// number with a fixed count of decimals, or an angle or a length in the drawing's units at the
// active layer's scale. Typed text is read when the field is committed (focus lost, Enter);
// an unreadable angle or length brings back the last good value. Numbers are read and shown in
// the C locale whatever the user's locale is.

#include "geometry/Fixed.h"

#include <string>
#include <string_view>

class CShapeDocument;

// The widest length a field of the drawing may show, for fields to be made wide enough: the
// largest drawing's size, negative, in the drawing's units and places at its active layer's
// scale (five figures before the point in millimetres at 1 : 10).
std::string WidestLengthText(const CShapeDocument& document);

class CNumberField {
public:
    enum Mode : int { kNone = 0, kNumber = 1, kAngle = 3, kLength = 4 };

    // The drawing whose units and active layer's scale angle and length fields use (not owned).
    void SetDocument(const CShapeDocument* document) { m_document = document; }

    // A plain number, clamped to the floating limits when limiting is on.
    void SetDouble(double value);
    // A plain number without decimals, clamped as SetDouble clamps.
    void SetLong(long value);
    // An angle (kAngle) or a length (kLength) field showing value, not clamped.
    void SetFixedValue(int mode, Fixed value);

    // The text read as atof and atol read it, in the C locale.
    double GetDouble() const;
    long GetLong() const;
    // The stored angle or length.
    Fixed GetFixedValue() const { return m_value; }

    // Floating limits (plain numbers); limiting on.
    void SetRange(double minimum, double maximum);
    // Limits of the Fixed value of committed angle and length text; limiting on.
    void SetLongRange(int minimum, int maximum);
    void SetPrecision(int decimals) { m_decimals = decimals; }

    // What the user typed; Commit reads it.
    void SetText(std::string_view text) { m_text = text; }
    const std::string& GetText() const { return m_text; }
    // Reads the typed text by the mode and shows the result.
    void Commit();

    // False for the character codes the field swallows as they are typed: codes from 128 up,
    // and letters except in a length field, where they spell unit names ("2 in").
    bool AcceptsChar(int code) const;

    int GetMode() const { return m_mode; }

    // The widest length the field may show (WidestLengthText of its drawing); empty without one.
    std::string WidestLengthText() const;

private:
    void Show();
    double Clamp(double value) const;
    Fixed ClampFixed(Fixed value) const;
    ScaleRatio LayerScale() const;

    int m_mode = kNone;
    const CShapeDocument* m_document = nullptr;
    Fixed m_value = 0;
    int m_decimals = 2;
    bool m_limitDouble = false; // SetRange given
    bool m_limitFixed = false;  // SetLongRange given
    double m_minimum = 0;
    double m_maximum = 0;
    int m_intMinimum = 0;
    int m_intMaximum = 0;
    std::string m_text;
};
