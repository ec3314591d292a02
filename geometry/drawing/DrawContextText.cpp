// Text of the drawing context: fonts scaled to the mapper, line layout of styled text with
// wrapping, spacing and alignment, and drawing inside a rotated box.
//
// Text is code-page bytes everywhere here: a styled text's in the code page of each run's
// character set, which its layout reads them by, other text (dimension values, labels) in the
// edition's ANSI code page; the font engine converts them where they meet Pango, and the
// translucent path converts each character the same way, so measuring and both drawing paths
// agree on what a byte is.

#include "dimensions/units/DimStandard.h"
#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "platform/text/CodePage.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "shapes/attributes/StyledText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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

LongPoint CDrawContext::GetTextSize(const std::string& text, const LOGFONTA* font, bool tolerance)
{
    if (font != nullptr)
        SetFont(*font, 0, tolerance);
    const SIZE size = GetTextExtent(text.data(), int(text.size()));
    if (font != nullptr)
        RestoreFont();
    return {mapper->LengthToDoc(size.cx), mapper->LengthToDoc(size.cy)};
}

void CDrawContext::GetClipRegion(CRgn& region) const
{
    if (dc->GetClipRgn(&region) == 0)
        region.CreateRectRgn(0, 0, dc->Width(), dc->Height());
}

double CDrawContext::TextBoxWrapWidth(const LongPoint box[4])
{
    return VectorLength(box[1] - box[0]) / 65536.0 - 2 * kTextMarginPoints;
}

void CDrawContext::DrawTextShape(int opacity, const CStyledText& text, const LongPoint box[4], bool noWrap,
                                 const CRgn* clip, int selStart, int selEnd)
{
    if (grayMode) {
        DrawTextLayout(CTextLayout(), opacity, text, box, clip, selStart, selEnd);
        return;
    }
    DrawTextLayout(CTextLayout(text, textParams, noWrap, TextBoxWrapWidth(box)), opacity, text, box, clip, selStart,
                   selEnd);
}

void CDrawContext::DrawTextLayout(const CTextLayout& layout, int opacity, const CStyledText& text,
                                  const LongPoint box[4], const CRgn* clip, int selStart, int selEnd,
                                  std::size_t firstLine, std::size_t endLine)
{
    if (grayMode) {
        MoveTo(box[3]);
        for (int i = 0; i < 4; ++i)
            LineTo(box[i]);
        return;
    }
    const Fixed angle = VectorAngle(box[1] - box[0]);
    const double maxWidth = TextBoxWrapWidth(box);

    CRgn savedClip;
    bool hadClip = false;
    if (clip != nullptr) {
        hadClip = dc->GetClipRgn(&savedClip) != 0;
        CRgn moved;
        moved.CopyRgn(clip);
        moved.OffsetRgn(dc->GetViewportOrg());
        dc->ExtSelectClipRgn(&moved, RGN_AND);
    }
    const bool plain = opacity == 255 && !forceGdiPlus;
    const BYTE alpha = plain ? 255 : BYTE(std::clamp(opacity, 0, 255));
    const double cosA = AngleCos(angle);
    const double sinA = AngleSin(angle);
    const double degrees = angle / 65536.0;
    const double z = mapper->PixelsPerPoint();
    const double fontScale = z * kPointsPerFontUnit;
    const POINT origin = mapper->PointToView(box[0]);
    const std::vector<CStyledTextStyle>& styles = text.GetStyles();
    const std::vector<std::int16_t>& styleIndexes = text.GetStyleIndexes();

    // The runs go to the device together, a line's before its selection is inverted.
    std::vector<ShapedTextOut> runs;
    const std::vector<CTextLayout::Line>& lines = layout.Lines();
    for (std::size_t i = firstLine; i < std::min(lines.size(), endLine); ++i) {
        const CTextLayout::Line& line = lines[i];
        // The line's start: the box's corner plus the offset turned with the box, in pixels.
        const LineOrigin start = LineOriginInBox(textParams.hAlign, maxWidth, line);
        const double ox = start.x, oy = start.y;
        // A point of the line: x points along its baseline, y points below it, in pixels.
        const auto onLine = [&](double x, double y) {
            return std::pair{origin.x + z * ((ox + x) * cosA - (oy + y) * sinA),
                             origin.y + z * ((oy + y) * cosA + (ox + x) * sinA)};
        };
        const int lineEnd = line.next == -1 ? text.GetLength() : line.next;

        for (const CTextLayout::Run& run : layout.LineRuns(text, i)) {
            if (std::size_t(run.start) >= styleIndexes.size())
                break; // a layout of another text
            const COLORREF color = styles[std::size_t(styleIndexes[std::size_t(run.start)])].color;
            // Translucent text takes its palette colours from the document, as fills do.
            const ARGB argb = plain ? 0 : ToArgb(color, 255);
            const auto [x, y] = onLine(run.x, 0);
            runs.push_back({x, y, &run.glyphs,
                            plain ? color : RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)});
        }
        if (selStart < selEnd && line.start < selEnd && selStart < lineEnd) {
            dc->TextOutShaped(runs, fontScale, degrees, alpha);
            runs.clear();
            // Each selected character's cell, from its edges as the glyphs stand, turned with the
            // line: from the line's ascent above the baseline to its descent below.
            const std::vector<LineEdge> edges = LineEdges(text, line);
            for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
                if (edges[e].index < selStart || edges[e].index >= selEnd)
                    continue;
                const double a = edges[e].x, b = edges[e + 1].x;
                POINT cell[4];
                int corner = 0;
                for (const auto& [x, y] : {onLine(a, -line.ascent), onLine(b, -line.ascent),
                                           onLine(b, line.descent), onLine(a, line.descent)})
                    cell[corner++] = {LONG(std::lround(x)), LONG(std::lround(y))};
                if (sinA == 0) {
                    dc->InvertRect(RECT{std::min(cell[0].x, cell[2].x), std::min(cell[0].y, cell[2].y),
                                        std::max(cell[0].x, cell[2].x), std::max(cell[0].y, cell[2].y)});
                } else {
                    CRgn region;
                    if (region.CreatePolygonRgn(cell, 4, ALTERNATE))
                        dc->InvertRgn(&region);
                }
            }
        }
    }
    dc->TextOutShaped(runs, fontScale, degrees, alpha);
    if (clip != nullptr)
        dc->SelectClipRgn(hadClip ? &savedClip : nullptr);
}
