/*
 * Turns UTF-8 text into styled characters, and styled text into a text shape whose box is fitted
 * round it.
 */
#include "shapes/PastedText.h"

#include "geometry/drawing/TextLayout.h"
#include "platform/text/CharSet.h"

CStyledText PastedStyledText(const std::string& utf8, const CStyledTextStyle& style)
{
    CStyledText styled;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = NextUtf8Char(utf8, i);
        // Dropping this CR leaves the LF as the one break; a CR without an LF is kept.
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n')
            continue;
        if (c == '\t')
            c = ' ';
        styled.AppendUnicode(c, style);
    }
    return styled;
}

std::unique_ptr<CQVText> FramedPastedText(const CStyledText& styled, const TextParams& params,
                                          const LongPoint& linesTopLeft)
{
    auto text = std::make_unique<CQVText>(CQVText::kAnchor);
    const LongPoint corner{WrapSub(linesTopLeft.x, kTextMarginFixed),
                           WrapSub(linesTopLeft.y, kTextMarginFixed)};
    // The box starts as a single point; FitBox comes last because it needs the text and
    // parameters.
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, corner);
    text->styledText.Copy(styled);
    text->SetTextParams(params);
    text->FitBox();
    return text;
}
