// Text of the drawing context: fonts scaled to the mapper, line layout of styled text with
// wrapping, spacing and alignment, and drawing inside a rotated box.
//
// Text is code-page bytes (the edition's ANSI code page) everywhere here; the font engine
// converts them where they meet Pango, and the translucent path converts each character the
// same way, so measuring and both drawing paths agree on what a byte is.

#include "dimensions/units/DimStandard.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "platform/text/CodePage.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "shapes/attributes/StyledText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

void CDrawContext::SetFont(const LOGFONTA& font, Fixed angle, bool tolerance)
{
    RestoreFont();
    LOGFONTA lf = font;
    int height = MulDiv(mapper->IntToView(lf.lfHeight), 72, 96);
    if (tolerance && dimStandard != nullptr)
        height = MulDiv(height, dimStandard->toleranceTextScale, 100);
    if (height == 0)
        height = 1;
    lf.lfHeight = height;
    // A set character width scales with the height.
    if (lf.lfWidth != 0) {
        int width = MulDiv(mapper->IntToView(lf.lfWidth), 72, 96);
        if (tolerance && dimStandard != nullptr)
            width = MulDiv(width, dimStandard->toleranceTextScale, 100);
        lf.lfWidth = width == 0 ? 1 : width;
    }
    if (angle != 0) {
        lf.lfEscapement = FixedToDeviceInt(angle * 10);
        lf.lfOrientation = lf.lfEscapement;
    }
    textFont.DeleteObject();
    if (!textFont.CreateFontIndirect(lf))
        return;
    savedFont = dc->SelectObject(&textFont);
}

void CDrawContext::RestoreFont()
{
    if (savedFont == nullptr)
        return;
    dc->SelectObject(savedFont);
    textFont.DeleteObject();
    savedFont = nullptr;
}

void CDrawContext::GetTextMetrics(TEXTMETRICA* metrics) const
{
    dc->GetTextMetrics(metrics);
}

SIZE CDrawContext::GetTextExtent(const char* bytes, int count) const
{
    return dc->GetTextExtent(bytes, count);
}

namespace {

// Sums of widths and heights of a long text in a huge font stop at the largest int.
int AddClamped(int a, int b)
{
    return int(std::clamp<std::int64_t>(std::int64_t(a) + b, INT_MIN, INT_MAX));
}

// Where the line after a wrap at white space starts: after the spaces and, when a line feed
// ends the line there anyway, after it; -1 when only spaces are left.
int PastWrapSpace(const CStyledText& text, int q)
{
    const std::string& bytes = text.GetBytes();
    std::size_t i = std::size_t(q);
    while (i < bytes.size() && bytes[i] != '\n' && IsMbcsSpace(MbcsCharAt(bytes, i)))
        i += MbcsCharLength(bytes, i);
    if (i < bytes.size() && bytes[i] == '\n')
        return int(i + 1); // the text length when the line feed ends the text: one empty line more
    return i >= bytes.size() ? -1 : int(i);
}

} // namespace

LongPoint CDrawContext::GetTextSize(const std::string& text, const LOGFONTA* font, bool tolerance)
{
    if (font != nullptr)
        SetFont(*font, 0, tolerance);
    const SIZE size = GetTextExtent(text.data(), int(text.size()));
    if (font != nullptr)
        RestoreFont();
    return {mapper->LengthToDoc(size.cx), mapper->LengthToDoc(size.cy)};
}

int CDrawContext::MeasureTextLine(const CStyledText& text, int start, int& ascent, int& descent, int& width,
                                  bool noWrap, int maxWidth)
{
    ascent = descent = width = 0;
    int p = start;
    int breakPos = -1;
    int breakWidth = 0;
    int charClass = 0; // 1 inside a word, 2 after white space
    std::string run;
    CStyledTextStyle style{};
    while (p != -1) {
        const int runStart = p;
        bool endOfLine = false;
        text.GetRun(p, run, style, endOfLine);
        SetFont(style.font);
        TEXTMETRICA tm{};
        GetTextMetrics(&tm);
        ascent = std::max<int>(ascent, tm.tmAscent);
        descent = std::max<int>(descent, tm.tmDescent + tm.tmExternalLeading);
        bool wrapped = false;
        if (noWrap) {
            width = AddClamped(width, GetTextExtent(run.data(), int(run.size())).cx);
        } else {
            for (std::size_t i = 0; i < run.size();) {
                const int length = int(MbcsCharLength(run, i));
                const int q = runStart + int(i);
                const int x = GetTextExtent(run.data() + i, length).cx;
                const bool white = IsMbcsSpace(MbcsCharAt(run, i));
                if (std::int64_t(width) + x > maxWidth) {
                    if (white) {
                        // White space that does not fit ends the line after the word before
                        // it, which fitted; the next line starts at the next word, so the
                        // spaces make no line of their own.
                        p = PastWrapSpace(text, q);
                    } else if (charClass == 2) {
                        // The character that does not fit starts a word: the line breaks before
                        // it, so a word that fitted is not moved down with it.
                        p = q;
                    } else if (breakPos != -1) {
                        p = breakPos;
                        width = breakWidth;
                    } else if (q == start) {
                        // A character wider than the box still takes a line of its own; it
                        // counts in the width so that alignment places it, and a line feed or
                        // the end of the text right after it ends this line, not one more.
                        width = AddClamped(width, x);
                        p = q + length;
                        if (p < text.GetLength() && text.GetBytes()[std::size_t(p)] == '\n')
                            ++p;
                        else if (p >= text.GetLength())
                            p = -1;
                    } else {
                        p = q;
                    }
                    wrapped = true;
                    break;
                }
                if (white) {
                    charClass = 2;
                } else {
                    if (charClass == 2) {
                        breakPos = q;
                        breakWidth = width;
                    }
                    charClass = 1;
                }
                width = AddClamped(width, x);
                i += std::size_t(length);
            }
        }
        RestoreFont();
        if (endOfLine || wrapped)
            break;
    }
    if (p == start)
        p = text.GetNextPos(p);
    return p;
}

void CDrawContext::MeasureText(const CStyledText& text, const TextParams& params, RECT& rect, bool noWrap,
                               int maxWidth)
{
    rect = {0, 0, 0, 0};
    int p = text.GetStartPos();
    if (p == -1) {
        SetFont(params.font);
        TEXTMETRICA tm{};
        GetTextMetrics(&tm);
        rect.right = 1;
        rect.bottom = tm.tmExternalLeading + tm.tmDescent + tm.tmAscent;
        RestoreFont();
        return;
    }
    int y = -1;
    int d = 0;
    while (p != -1) {
        int ascent = 0, descent = 0, width = 0;
        p = MeasureTextLine(text, p, ascent, descent, width, noWrap, maxWidth);
        if (y == -1) {
            y = ascent;
        } else {
            d = SpacedLineStep(AddClamped(d, ascent), params.spacing);
            y = AddClamped(y, d);
        }
        d = descent;
        rect.right = std::max<LONG>(rect.right, width);
    }
    rect.bottom = AddClamped(y, d);
}

void CDrawContext::GetClipRegion(CRgn& region) const
{
    if (dc->GetClipRgn(&region) == 0)
        region.CreateRectRgn(0, 0, dc->Width(), dc->Height());
}

void CDrawContext::DrawTextShape(int opacity, const CStyledText& text, const LongPoint box[4], bool noWrap,
                                 const CRgn* clip, int selStart, int selEnd)
{
    if (grayMode) {
        MoveTo(box[3]);
        for (int i = 0; i < 4; ++i)
            LineTo(box[i]);
        return;
    }
    const Fixed angle = VectorAngle(box[1] - box[0]);
    const Fixed margin = IntToFixed(3);
    const int maxWidth = mapper->LengthToView(VectorLength(box[1] - box[0]) - 2 * margin);

    CRgn savedClip;
    bool hadClip = false;
    if (clip != nullptr) {
        hadClip = dc->GetClipRgn(&savedClip) != 0;
        CRgn moved;
        moved.CopyRgn(clip);
        moved.OffsetRgn(dc->GetViewportOrg());
        dc->ExtSelectClipRgn(&moved, RGN_AND);
    }
    {
        CGDIBackMode backMode(dc, TRANSPARENT);
        CGDITextAlign align(dc, TA_BASELINE | TA_UPDATECP);
        const bool plain = opacity == 255 && !forceGdiPlus;
        const double cosA = AngleCos(angle);
        const double sinA = AngleSin(angle);

        int p = text.GetStartPos();
        int y = -1;
        int d = 0;
        int h = 0;
        std::string run;
        CStyledTextStyle style{};
        while (p != -1) {
            int ascent = 0, descent = 0, width = 0;
            const int next = MeasureTextLine(text, p, ascent, descent, width, noWrap, maxWidth);
            if (y == -1) {
                y = ascent;
            } else {
                d = SpacedLineStep(d + ascent, textParams.spacing);
                y += d;
            }
            switch (textParams.hAlign) {
            case 0:
                h = 0;
                break;
            case 1:
                h = (maxWidth - width) / 2;
                break;
            case 2:
                h = maxWidth - width;
                break;
            default:
                break;
            }
            const LongPoint offset{mapper->LengthToDoc(h) + margin, mapper->LengthToDoc(y) + margin};
            dc->MoveTo(mapper->PointToView(box[0] + RotateVector(offset, angle)));

            int q = p;
            bool lineDone = false;
            while (!lineDone) {
                bool endOfLine = false;
                text.GetRun(p, run, style, endOfLine);
                SetFont(style.font, angle);
                CGDITextColor colour(dc, style.color);
                for (std::size_t i = 0; i < run.size();) {
                    const int length = int(MbcsCharLength(run, i));
                    const char* bytes = run.data() + i;
                    const POINT start = dc->GetCurrentPosition();
                    if (plain) {
                        dc->TextOut(0, 0, bytes, length);
                    } else {
                        const int x = GetTextExtent(bytes, length).cx;
                        dc->MoveTo(start.x + int(std::lround(x * cosA)), start.y - int(std::lround(x * sinA)));
                        TEXTMETRICA tm{};
                        GetTextMetrics(&tm);
                        // The cell's top at the baseline less the ascent, where the plain path
                        // puts it too.
                        CGraphics graphics(*dc);
                        const CGpSolidBrush brush(ToArgb(style.color, opacity));
                        graphics.DrawString(ToUtf8(std::string_view(bytes, std::size_t(length))),
                                            dc->CurrentLogFont(),
                                            {float(start.x), float(start.y - tm.tmAscent)}, brush);
                    }
                    if (selStart <= q && q < selEnd) {
                        const POINT end = dc->GetCurrentPosition();
                        dc->InvertRect(RECT{std::min(start.x, end.x), start.y - ascent, std::max(start.x, end.x),
                                            start.y + descent});
                    }
                    q += length;
                    i += std::size_t(length);
                    if (!noWrap && q == next) {
                        lineDone = true;
                        break;
                    }
                }
                RestoreFont();
                if (lineDone)
                    p = next;
                else if (endOfLine || p == -1)
                    lineDone = true;
            }
            d = descent;
        }
    }
    if (clip != nullptr)
        dc->SelectClipRgn(hadClip ? &savedClip : nullptr);
}
