/*
 * Keeps a field's text and its value in step. In number mode the text itself is the value; angle
 * and length modes hold it in m_value, and Show writes it out in the drawing's units. Commit reads
 * the text back according to m_mode, so text that does not parse leaves m_value alone and the old
 * value is shown again. Plain numbers are clamped whenever they are set, angles and lengths only
 * on commit.
 */
#include "view/controls/NumberField.h"

#include "dimensions/units/DimUnit.h"
#include "document/DrawingSize.h"
#include "platform/text/NumberText.h"
#include "shapes/ShapeDocument.h"

#include <algorithm>

void CNumberField::SetDouble(double value)
{
    m_mode = kNumber;
    m_text = FormatFixedPoint(Clamp(value), m_decimals);
}

void CNumberField::SetLong(long value)
{
    m_mode = kNumber;
    // The zero stays in the field, so a later Commit, which goes through SetDouble, shows no
    // decimals either.
    m_decimals = 0;
    m_text = FormatFixedPoint(Clamp(static_cast<double>(value)), 0);
}

void CNumberField::SetFixedValue(int mode, Fixed value)
{
    m_mode = mode;
    m_value = value;
    Show();
}

double CNumberField::GetDouble() const
{
    return ReadLeadingDouble(m_text);
}

long CNumberField::GetLong() const
{
    return ReadLeadingLong(m_text);
}

void CNumberField::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_limitDouble = true;
}

void CNumberField::SetLongRange(int minimum, int maximum)
{
    m_intMinimum = minimum;
    m_intMaximum = maximum;
    m_limitFixed = true;
}

void CNumberField::Commit()
{
    switch (m_mode) {
    case kNumber:
        // With a range of 0 to 10, a typed 12.5 is read, clamped to 10 and written back as the
        // text.
        SetDouble(GetDouble());
        break;
    case kAngle:
        // The result goes into a local first, so m_value changes only when the parse succeeds.
        if (Fixed angle = 0; m_document && m_document->GetDimUnit().ParseAngle(m_text, angle))
            m_value = ClampFixed(angle);
        Show();
        break;
    case kLength:
        if (double value = 0; m_document && m_document->GetDimUnit().ParseLength(m_text, value))
            m_value = ClampFixed(m_document->GetDimUnit().ValueToFixed(LayerScale(), value));
        Show();
        break;
    default:
        break;
    }
}

bool CNumberField::AcceptsChar(int code) const
{
    // Control codes such as Backspace (8) and Enter (13) are below 128 and not letters, so they
    // pass.
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    return code < 128 && (!letter || m_mode == kLength);
}

void CNumberField::Show()
{
    if (m_document == nullptr)
        return;
    const CDimUnit& unit = m_document->GetDimUnit();
    if (m_mode == kAngle)
        m_text = unit.FormatAngleDMS(m_value);
    else if (m_mode == kLength)
        m_text = unit.FormatValue(unit.FixedToValue(LayerScale(), m_value), false);
}

std::string WidestLengthText(const CShapeDocument& document)
{
    const CDimUnit& unit = document.GetDimUnit();
    const std::int32_t largest = std::max(CDrawingSize::kMaxWidth, CDrawingSize::kMaxHeight);
    return unit.FormatValue(unit.FixedToValue(document.GetActiveLayerScale(), IntToFixed(-largest)), false);
}

std::string CNumberField::WidestLengthText() const
{
    // The :: is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return m_document != nullptr ? ::WidestLengthText(*m_document) : std::string();
}

double CNumberField::Clamp(double value) const
{
    if (!m_limitDouble)
        return value;
    if (value < m_minimum)
        return m_minimum;
    return value > m_maximum ? m_maximum : value;
}

Fixed CNumberField::ClampFixed(Fixed value) const
{
    if (!m_limitFixed)
        return value;
    if (value < m_intMinimum)
        return m_intMinimum;
    return value > m_intMaximum ? m_intMaximum : value;
}

// Needs a drawing: Commit and Show test m_document before they get here.
ScaleRatio CNumberField::LayerScale() const
{
    return m_document->GetActiveLayerScale();
}
