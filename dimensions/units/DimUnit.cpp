#include "dimensions/units/DimUnit.h"

#include "geometry/Angle.h"
#include "platform/text/CodePage.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace {

// Unit names and marks in the edition's code page, loaded once per edition.
struct DimSymbols {
    std::array<std::string, 3> feet;   // 661-663
    std::array<std::string, 3> inch;   // 664-666
    std::array<std::string, 4> metric; // 667-670: mm, cm, dm, m
    std::array<std::string, 2> degree; // 653, 656
    std::array<std::string, 3> minute; // 654, 657, 658
    std::array<std::string, 3> second; // 655, 659, 660
    std::string fractionBar;           // 730
    std::array<std::string, 3> sign;   // 731-733: minus signs and inch-fraction separators
    std::array<std::string, 9> suffix; // 720-728, indexed by suffix code
    // Skipped after a matched mark like a blank; empty where the code page has none.
    std::string noBreakSpace;
    std::string areaMark;
    std::array<std::string, 4> radial; // 710-713: leading and trailing diameter, radius marks
    std::string plusMinus;             // 714
};

// The text in the code page when the code page can hold it, else empty.
std::string ExactInCodePage(std::string_view utf8, UINT codePage)
{
    std::string text = FromUtf8(utf8, codePage);
    return ToUtf8(text, codePage) == utf8 ? text : std::string();
}

DimSymbols LoadSymbols(LANGID language, UINT codePage)
{
    auto load = [&](UINT id) {
        std::string text;
        LoadString(id, language, text);
        return FromUtf8(text, codePage);
    };
    DimSymbols s;
    for (int i = 0; i < 3; ++i) {
        s.feet[i] = load(661 + i);
        s.inch[i] = load(664 + i);
        s.sign[i] = load(731 + i);
    }
    for (int i = 0; i < 4; ++i)
        s.metric[i] = load(667 + i);
    s.degree = {load(653), load(656)};
    s.minute = {load(654), load(657), load(658)};
    s.second = {load(655), load(659), load(660)};
    s.fractionBar = load(730);
    for (int i = 0; i < 9; ++i)
        s.suffix[i] = load(720 + i);
    s.noBreakSpace = ExactInCodePage("\u00A0", codePage);
    for (int i = 0; i < 4; ++i)
        s.radial[i] = load(710 + i);
    s.plusMinus = load(714);
    s.areaMark = ExactInCodePage("\u00B2", codePage);
    if (s.areaMark.empty())
        s.areaMark = "2";
    return s;
}

const DimSymbols& Symbols()
{
    if (GetEdition() == Edition::Japanese) {
        static const DimSymbols japanese = LoadSymbols(LANG_JAPANESE_JP, CP_SHIFT_JIS);
        return japanese;
    }
    static const DimSymbols english = LoadSymbols(LANG_ENGLISH_US, CP_WESTERN);
    return english;
}

constexpr double kMaxReadValue = 2147483647.0;

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
std::int64_t TruncSaturated(double v, double limit)
{
    if (std::isnan(v))
        return 0;
    if (v >= limit)
        return static_cast<std::int64_t>(limit);
    if (v <= -limit)
        return -static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(v);
}

std::string IntText(std::int64_t v, int width = 0)
{
    std::string text = std::to_string(v);
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A read position in a typed text. Readers move it; every reader that can fail is given a
// copy, so a failed attempt leaves the caller's position alone.
struct TextCursor {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    bool OnDigit() const { return !AtEnd() && IsDigit(text[pos]); }

    void SkipBlanks(bool afterMark)
    {
        const std::string& nbsp = Symbols().noBreakSpace;
        while (!AtEnd()) {
            if (IsMbcsSpace(MbcsCharAt(text, pos)))
                pos += MbcsCharLength(text, pos);
            else if (afterMark && !nbsp.empty() && text.substr(pos).starts_with(nbsp))
                pos += nbsp.size();
            else
                break;
        }
    }

    // Whether a mark of length bytes that starts here ends on a character boundary.
    bool EndsOnCharacter(size_t length) const
    {
        size_t p = pos;
        while (p < pos + length)
            p += MbcsCharLength(text, p);
        return p == pos + length;
    }

    // Skips blanks, then tries each mark in order, case-insensitively. On a match skips the
    // blanks after it and returns the mark's position (1 for the first); else 0, the cursor
    // after the leading blanks. An empty mark always matches.
    int MatchMark(std::initializer_list<const std::string*> marks)
    {
        SkipBlanks(false);
        int index = 0;
        for (const std::string* mark : marks) {
            ++index;
            const size_t length = mark->size();
            if (length > text.size() - pos || !EndsOnCharacter(length))
                continue;
            if (MbsICompare(text.substr(pos, length), *mark) != 0)
                continue;
            pos += length;
            SkipBlanks(true);
            return index;
        }
        return 0;
    }

    int MatchInchMark()
    {
        const auto& s = Symbols().inch;
        return MatchMark({&s[0], &s[1], &s[2]});
    }
    int MatchFeetMark()
    {
        const auto& s = Symbols().feet;
        return MatchMark({&s[0], &s[1], &s[2]});
    }
    int MatchSign()
    {
        const auto& s = Symbols().sign;
        return MatchMark({&s[0], &s[1], &s[2]});
    }

    // A run of decimal digits.
    bool ReadDigits(double& value)
    {
        size_t end = pos;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        if (end == pos)
            return false;
        ReadDecimal(text.substr(pos, end - pos), value);
        pos = end;
        return true;
    }

    // Digits that fit a signed 32-bit integer.
    bool ReadWhole(double& value) { return ReadDigits(value) && value <= kMaxReadValue; }

    // Digits, an optional point and fraction digits; digits on at least one side.
    bool ReadNumber(double& value)
    {
        const size_t length = ReadDecimal(text.substr(pos), value);
        pos += length;
        return length > 0;
    }

    // numerator / denominator, the denominator not zero.
    bool ReadFraction(double& value)
    {
        double numerator = 0;
        double denominator = 0;
        if (!ReadWhole(numerator) || MatchMark({&Symbols().fractionBar}) == 0 || !ReadWhole(denominator) ||
            denominator == 0)
            return false;
        value = numerator / denominator;
        return true;
    }
};

// Decimal inches with an optional inch mark, to the end.
bool ParseInches(TextCursor c, double& inches)
{
    double value = 0;
    if (!c.ReadNumber(value))
        return false;
    c.MatchInchMark();
    if (!c.AtEnd())
        return false;
    inches = value;
    return true;
}

// A fraction, or whole inches with an optional separator and fraction; an optional inch
// mark; to the end.
bool ParseInchesFraction(TextCursor c, double& inches)
{
    double value = 0;
    TextCursor fraction = c;
    if (fraction.ReadFraction(value)) {
        c = fraction;
    } else {
        if (!c.ReadWhole(value))
            return false;
        c.MatchSign();
        TextCursor rest = c;
        double part = 0;
        if (rest.ReadFraction(part)) {
            value += part;
            c = rest;
        }
    }
    c.MatchInchMark();
    if (!c.AtEnd())
        return false;
    inches = value;
    return true;
}

} // namespace

CDimUnit::CDimUnit()
{
    Symbols();
}

CDimUnit::~CDimUnit() = default;

void CDimUnit::SetUnits(int unitsCode, bool hideMetricUnits, std::int16_t places, int resolution,
                        std::int16_t angleDisplay, std::int16_t anglePlaces)
{
    m_hideMetricUnits = hideMetricUnits;
    m_places = places;
    m_angleDisplay = angleDisplay;
    m_anglePlaces = anglePlaces;

    auto set = [this](std::int32_t kind, double factor, std::int16_t denominator) {
        m_unitKind = kind;
        m_factor = factor;
        m_fractionDenominator = denominator;
    };
    switch (unitsCode) {
    case kUnitsMillimetres:
        set(kMillimetres, 2.8, 1);
        break;
    case kUnitsCentimetres:
        set(kCentimetres, 28, 1);
        break;
    case kUnitsDecimetres:
        set(kDecimetres, 280, 1);
        break;
    case kUnitsMetres:
        set(kMetres, 2800, 1);
        break;
    case kUnitsFractionalInches:
        set(kFractionalInches, resolution / 64.0, 64);
        break;
    case kUnitsFeetFractionalInches:
        set(kFeetFractionalInches, resolution / 64.0, 64);
        break;
    case kUnitsDecimalInches:
        set(kDecimalInches, resolution, 1);
        break;
    case kUnitsFeetDecimalInches:
        set(kFeetDecimalInches, resolution, 1);
        break;
    case kUnitsDecimalFeet:
        // 72 per inch gives 864 per foot; 86 per tenth of a foot gives 860.
        set(kDecimalFeet, resolution == 72 ? resolution * 12.0 : resolution * 10.0, 1);
        break;
    default:
        break;
    }
}

void CDimUnit::ChangeUnits(int unitsCode, int resolution)
{
    SetUnits(unitsCode, m_hideMetricUnits, m_places, resolution, m_angleDisplay, m_anglePlaces);
}

double CDimUnit::FixedToValue(const ScaleRatio& scale, Fixed length) const
{
    const bool usable = scale.first != 0 && scale.second != 0;
    const double numerator = usable ? scale.first : 1;
    const double denominator = usable ? scale.second : 1;
    const double unit = m_fractionDenominator * m_factor;
    if (unit == 0)
        return 0;
    const double value = length / 65536.0 * denominator / numerator / unit;
    // A stored length stands for every value that is stored as it: the value given is the one of
    // fewest decimals among them, so that 340 cm at 1 : 50 reads 3400.0000 mm, not the
    // 3399.99989 mm its stored steps hold.
    for (double power = 1; power <= 1e9; power *= 10) {
        const double rounded = std::round(value * power) / power;
        if (ValueToFixed(scale, rounded) == length)
            return rounded;
    }
    return value;
}

Fixed CDimUnit::ValueToFixed(const ScaleRatio& scale, double value) const
{
    const bool usable = scale.first != 0 && scale.second != 0;
    const double numerator = usable ? scale.first : 1;
    const double denominator = usable ? scale.second : 1;
    // Halves round away from zero, so that a typed -340 is stored as the negation of 340.
    const double fixed =
        std::round(m_fractionDenominator * m_factor * value * numerator / denominator * 65536);
    if (std::isnan(fixed))
        return 0;
    if (fixed >= 2147483647.0)
        return std::numeric_limits<Fixed>::max();
    if (fixed <= -2147483648.0)
        return std::numeric_limits<Fixed>::min();
    return static_cast<Fixed>(fixed);
}

std::string CDimUnit::FormatDecimal(double value, int suffixCode) const
{
    std::string text = FormatFixedPoint(value, Places());
    if (suffixCode >= 0 && suffixCode < 9)
        text += Symbols().suffix[suffixCode];
    return text;
}

std::string CDimUnit::FormatValue(double value, bool numberOnly) const
{
    return FormatLength(value * m_fractionDenominator * m_factor, numberOnly);
}

namespace {

// Whole inches and sixty-fourths of a length, reduced; places 0 rounds to whole inches.
struct InchFraction {
    std::int64_t whole = 0;
    std::int64_t numerator = 0;
    int denominator = 64;
};

InchFraction SplitInches(double inches, bool wholeOnly)
{
    // Far beyond any drawing; keeps the integer arithmetic defined.
    constexpr double kLimit = 1e15;
    InchFraction f;
    f.whole = TruncSaturated(inches, kLimit);
    f.numerator = TruncSaturated(std::floor((inches - static_cast<double>(f.whole)) * 64 + 0.5), kLimit);
    if (wholeOnly) {
        if (f.numerator >= 32)
            ++f.whole;
        f.numerator = 0;
    } else if (f.numerator >= 64) {
        ++f.whole;
        f.numerator = 0;
    }
    while (f.numerator != 0 && f.numerator % 2 == 0) {
        f.numerator /= 2;
        f.denominator /= 2;
    }
    return f;
}

std::string FractionText(const InchFraction& f)
{
    return IntText(f.numerator) + "/" + IntText(f.denominator);
}

} // namespace

std::string CDimUnit::FormatFractionalInches(double length) const
{
    const double inches = length / (m_factor * 64);
    if (!std::isfinite(inches))
        return {};
    const InchFraction f = SplitInches(inches, m_places == 0);
    const std::string& mark = Symbols().inch[0];
    if (f.numerator == 0)
        return IntText(f.whole) + mark;
    if (f.whole == 0)
        return FractionText(f) + mark;
    return IntText(f.whole) + "-" + FractionText(f) + mark;
}

std::string CDimUnit::FormatFeetFractionalInches(double length) const
{
    const double inches = length / (m_factor * 64);
    if (!std::isfinite(inches))
        return {};
    const InchFraction f = SplitInches(inches, m_places == 0);
    const std::int64_t feet = f.whole / 12;
    const std::int64_t rest = f.whole % 12;
    const std::string& feetMark = Symbols().feet[0];
    const std::string& inchMark = Symbols().inch[0];

    std::string text;
    if (feet != 0) {
        text = IntText(feet) + feetMark;
        if (rest == 0 && f.numerator == 0)
            return text;
        text += " ";
    }
    if (rest != 0) {
        text += IntText(rest);
        if (f.numerator != 0)
            text += "-" + FractionText(f);
    } else if (f.numerator != 0) {
        text += FractionText(f);
    } else {
        text += "0";
    }
    return text + inchMark;
}

std::string CDimUnit::FormatFeetDecimalInches(double length) const
{
    const double inches = length / m_factor;
    double rest = std::fmod(inches, 12);
    std::int64_t feet = TruncSaturated(inches / 12, 1e15);
    // 11.999 inches at two places would read 12.00: show the next foot instead.
    if ((12 - rest) * std::pow(10.0, Places()) <= 0.5) {
        rest = 0;
        ++feet;
    }
    if (feet != 0)
        return IntText(feet) + Symbols().suffix[6] + " " + FormatDecimal(rest, 7);
    return FormatDecimal(inches, 7);
}

std::string CDimUnit::FormatLength(double length, bool numberOnly) const
{
    const bool negative = length < 0;
    const double magnitude = std::fabs(length);

    std::string text;
    switch (m_unitKind) {
    case kFractionalInches:
        text = FormatFractionalInches(magnitude);
        break;
    case kFeetFractionalInches:
        text = FormatFeetFractionalInches(magnitude);
        break;
    case kFeetDecimalInches:
        text = FormatFeetDecimalInches(magnitude);
        break;
    case kMetres:
    case kDecimetres:
    case kCentimetres:
    case kMillimetres:
    case kDecimalFeet:
    case kDecimalInches:
    case kNumberOnly: {
        const bool metric = m_unitKind >= kMetres && m_unitKind <= kMillimetres;
        const bool bare = numberOnly || (m_hideMetricUnits && metric);
        text = FormatDecimal(magnitude / m_factor, bare ? kNumberOnly : m_unitKind);
        break;
    }
    default:
        break;
    }

    if (negative && !text.empty() && IsDigit(text[0]))
        text.insert(0, "-");
    if (numberOnly) {
        while (!text.empty()) {
            const char c = text.back();
            if (IsDigit(c) || c == ' ' || c == '-' || c == '.' || c == '/')
                break;
            text.pop_back();
        }
    }
    return text;
}

const std::string& CDimUnit::AreaMark()
{
    return Symbols().areaMark;
}

const std::string& CDimUnit::DiameterMark(bool trailing)
{
    return Symbols().radial[trailing ? 1 : 0];
}

const std::string& CDimUnit::RadiusMark(bool trailing)
{
    return Symbols().radial[trailing ? 3 : 2];
}

const std::string& CDimUnit::PlusMinusMark()
{
    return Symbols().plusMinus;
}

std::string CDimUnit::FormatArea(double area) const
{
    const double squared = area / (m_factor * m_factor);
    std::string text;
    switch (m_unitKind) {
    case kMetres:
    case kDecimetres:
    case kCentimetres:
    case kMillimetres:
        text = FormatDecimal(squared, m_unitKind);
        break;
    case kDecimalInches:
        text = FormatDecimal(squared, 0);
        break;
    case kFractionalInches:
        text = FormatDecimal(squared / (64.0 * 64.0), 0);
        break;
    case kDecimalFeet:
        text = FormatDecimal(squared, 1);
        break;
    case kFeetFractionalInches:
    case kFeetDecimalInches: {
        const double squareInches = m_unitKind == kFeetFractionalInches ? squared / (64.0 * 64.0) : squared;
        text = squareInches < 144 ? FormatDecimal(squareInches, 0) : FormatDecimal(squareInches / 144, 1);
        break;
    }
    default:
        break;
    }
    return text + AreaMark();
}

std::string CDimUnit::FormatAngle(Fixed angle, bool wholeNumber) const
{
    const int precision = wholeNumber ? 0 : (m_anglePlaces < 0 ? 6 : m_anglePlaces);
    const double degrees = angle / 65536.0;
    const DimSymbols& s = Symbols();

    if (m_angleDisplay < 0) {
        const int turn = -static_cast<int>(m_angleDisplay);
        const double value = degrees * turn / 360;
        if (precision == 0) {
            const std::int64_t units = TruncSaturated(value + 0.5, 2147483647.0);
            return IntText(units == turn ? 0 : units);
        }
        return FormatWithinATurn(value, turn, precision, 3);
    }
    if (m_angleDisplay == 0)
        return FormatWithinATurn(degrees, 360, precision, 3) + s.degree[0];
    if (m_angleDisplay == 1 || m_angleDisplay == 2) {
        const AngleDMS dms = AngleToDMS(angle);
        int deg = dms.degrees;
        int minutes = dms.minutes;
        if (m_angleDisplay == 2)
            return IntText(deg, 3) + s.degree[0] + " " + IntText(minutes, 2) + s.minute[0] + " " +
                   IntText(dms.seconds, 2) + s.second[0];
        if (dms.seconds >= 30)
            ++minutes;
        if (minutes == 60) {
            minutes = 0;
            ++deg;
        }
        if (deg == 360)
            deg = 0;
        return IntText(deg, 3) + s.degree[0] + " " + IntText(minutes, 2) + s.minute[0];
    }
    return {};
}

std::string CDimUnit::FormatWithinATurn(double value, double turn, int places, int width)
{
    std::string text = FormatFixedPoint(value, places, width);
    if (text == FormatFixedPoint(turn, places, width) || text == FormatFixedPoint(-turn, places, width))
        text = FormatFixedPoint(0.0, places, width);
    return text;
}

std::string CDimUnit::FormatAngleDMS(Fixed angle) const
{
    const DimSymbols& s = Symbols();
    std::string text;
    if (angle < 0) {
        text = "-";
        // The most negative Fixed has no magnitude; its neighbour is 1/65536 degree away.
        angle = angle == std::numeric_limits<Fixed>::min() ? std::numeric_limits<Fixed>::max() : -angle;
    }
    const AngleDMS dms = AngleToDMS(angle);
    const bool none = dms.degrees == 0 && dms.minutes == 0 && dms.seconds == 0;
    if (dms.degrees != 0 || none)
        text += IntText(dms.degrees) + s.degree[0];
    if (dms.minutes != 0 || (dms.degrees != 0 && dms.seconds != 0))
        text += " " + IntText(dms.minutes) + s.minute[0];
    if (dms.seconds != 0)
        text += " " + IntText(dms.seconds) + s.second[0];
    return text;
}

namespace {

// Length readers of CDimUnit::ParseLength; each reads from the position it is given to the
// end of the text. Results are in inches unless said otherwise.
class LengthReader {
public:
    LengthReader(const CDimUnit& unit, TextCursor start) : m_unit(unit), m_start(start) {}

    // Feet and decimal inches.
    bool FeetInches(double& inches) const
    {
        const bool feetFirst = m_unit.m_scaleIndex >= CDimUnit::kFeetScaleIndex;
        if (!feetFirst && ParseInches(m_start, inches))
            return true;
        TextCursor c = m_start;
        double feet = 0;
        if (!c.ReadNumber(feet))
            return false;
        return AfterFeet(
            c, feet, inches,
            [](TextCursor rest, double& value) {
                double number = 0;
                if (rest.ReadNumber(number))
                    rest.MatchInchMark();
                value = number;
                return rest.AtEnd();
            },
            ParseInches);
    }

    // Whole feet and fractional inches.
    bool FeetInchesFraction(double& inches) const
    {
        const bool feetFirst = m_unit.m_scaleIndex >= CDimUnit::kFeetScaleIndex;
        if (!feetFirst && ParseInchesFraction(m_start, inches))
            return true;
        TextCursor c = m_start;
        double feet = 0;
        if (!c.ReadWhole(feet))
            return false;
        return AfterFeet(c, feet, inches, ParseInchesFraction, ParseInchesFraction);
    }

    // A number with a metric unit name, in the current unit (inches for the English kinds).
    bool Metric(double& value) const
    {
        TextCursor c = m_start;
        double number = 0;
        if (!c.ReadNumber(number))
            return false;
        // Trailing blanks alone do not make the number English.
        TextCursor trailing = c;
        trailing.SkipBlanks(false);
        if (trailing.AtEnd()) {
            value = number;
            return true;
        }
        double multiplier = 1;
        switch (m_unit.m_unitKind) {
        case CDimUnit::kDecimetres:
            multiplier = 10;
            break;
        case CDimUnit::kCentimetres:
            multiplier = 100;
            break;
        case CDimUnit::kMillimetres:
            multiplier = 1000;
            break;
        case CDimUnit::kDecimalFeet:
        case CDimUnit::kDecimalInches:
        case CDimUnit::kFeetFractionalInches:
        case CDimUnit::kFeetDecimalInches:
        case CDimUnit::kFractionalInches:
            multiplier = 39.37; // inches per metre
            break;
        default:
            break;
        }
        const auto& names = Symbols().metric; // mm, cm, dm, m
        TextCursor metres = c;
        if (metres.MatchMark({&names[3]}) != 0 && metres.AtEnd()) {
            value = number * multiplier;
            return true;
        }
        // Text after dm, cm or mm is not looked at.
        for (int i = 2; i >= 0; --i) {
            multiplier /= 10;
            TextCursor unit = c;
            if (unit.MatchMark({&names[i]}) != 0) {
                value = number * multiplier;
                return true;
            }
        }
        return false;
    }

    // Feet alone, or decimal feet with an optional feet mark.
    bool DecimalFeet(double& feet) const
    {
        TextCursor c = m_start;
        double number = 0;
        if (!c.ReadNumber(number))
            return false;
        c.MatchFeetMark();
        if (!c.AtEnd())
            return false;
        feet = number;
        return true;
    }

private:
    // The text after the feet number: a feet mark or blanks, then inches read by readInches.
    // Feet directly at the end are feet. Anything else (text left over, or a number followed
    // directly by something other than a feet mark, as in 6" where feet come first) is the
    // whole text read again as inches alone.
    template <class InchReader, class WholeReader>
    bool AfterFeet(TextCursor c, double feet, double& inches, InchReader readInches,
                   WholeReader readAll) const
    {
        if (c.AtEnd()) {
            inches = feet * 12;
            return true;
        }
        const size_t afterNumber = c.pos;
        const bool separated = c.MatchFeetMark() != 0 || c.pos != afterNumber;
        double rest = 0;
        if (separated && (c.AtEnd() || readInches(c, rest))) {
            inches = feet * 12 + rest;
            return true;
        }
        return readAll(m_start, inches);
    }

    const CDimUnit& m_unit;
    TextCursor m_start;
};

} // namespace

bool CDimUnit::ParseLength(std::string_view text, double& value) const
{
    if (text.empty())
        return false;
    TextCursor c{text, 0};
    const bool negative = c.MatchSign() != 0;
    const LengthReader read(*this, c);

    double result = 0;
    double b = 1;
    bool ok = false;
    // The English readers in order; the first that reads the whole text wins.
    auto feetInchesDecimalFirst = [&] {
        return read.FeetInches(result) || read.FeetInchesFraction(result) || read.Metric(result);
    };
    auto feetInchesFractionFirst = [&] {
        return read.FeetInchesFraction(result) || read.FeetInches(result) || read.Metric(result);
    };
    switch (m_unitKind) {
    case kMetres:
    case kDecimetres:
    case kCentimetres:
    case kMillimetres:
        ok = read.Metric(result);
        if (!ok) {
            ok = read.FeetInches(result) || read.FeetInchesFraction(result);
            static constexpr double kInchInUnit[] = {0.0254, 0.254, 2.54, 25.4};
            b = kInchInUnit[m_unitKind - kMetres];
        }
        break;
    case kDecimalFeet:
        ok = read.DecimalFeet(result);
        if (!ok) {
            ok = feetInchesDecimalFirst();
            b = 1.0 / 12;
        }
        break;
    case kDecimalInches:
        ok = ParseInches(c, result) || feetInchesDecimalFirst();
        break;
    case kFeetDecimalInches:
        ok = feetInchesDecimalFirst();
        break;
    case kFractionalInches:
        ok = ParseInchesFraction(c, result) || feetInchesFractionFirst();
        break;
    case kFeetFractionalInches:
        ok = feetInchesFractionFirst();
        break;
    default:
        ok = read.Metric(result);
        break;
    }
    if (!ok)
        return false;
    result *= b;
    if (!std::isfinite(result) || std::fabs(result) > kMaxReadValue)
        return false;
    value = negative ? -result : result;
    return true;
}

bool CDimUnit::ParseAngle(std::string_view text, Fixed& angle)
{
    if (text.empty())
        return false;
    const DimSymbols& s = Symbols();
    TextCursor c{text, 0};
    const bool negative = c.MatchSign() != 0;

    enum { kDegrees, kMinutes, kSeconds };
    double slots[3] = {0, 0, 0};
    int slot = kDegrees;
    while (slot <= kSeconds) {
        double number = 0;
        if (!c.OnDigit() || !c.ReadNumber(number))
            break;
        const int mark = c.MatchMark({&s.degree[0], &s.degree[1], &s.minute[0], &s.minute[1], &s.minute[2],
                                      &s.second[0], &s.second[1], &s.second[2]});
        if (mark >= 1 && mark <= 2) {
            if (slot != kDegrees)
                return false;
        } else if (mark >= 3 && mark <= 5) {
            if (slot == kSeconds)
                return false;
            slot = kMinutes;
        } else if (mark >= 6) {
            slot = kSeconds;
        }
        slots[slot] = number;
        ++slot;
    }
    if (!c.AtEnd())
        return false;

    const double degrees = (slots[kSeconds] / 60 + slots[kMinutes]) / 60 + slots[kDegrees];
    if (!std::isfinite(degrees) || degrees > kMaxReadValue)
        return false;
    angle = AngleFromDegrees(negative ? -degrees : degrees);
    return true;
}

Fixed CDimUnit::AngleFromDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // To the nearest step, as lengths are (truncation would read 0.3 back as 0.29999), and only
    // then within a turn: an angle within half a step below a whole turn rounds to the turn
    // itself, which is 0. Rounding halves away from zero reads either sign alike; the remainder
    // of whole steps is exact.
    const double steps = std::round(degrees * 65536);
    return static_cast<Fixed>(std::fmod(steps, 360.0 * 65536));
}
