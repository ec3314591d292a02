#include "shapes/PastedText.h"

#include "geometry/drawing/TextLayout.h"

CStyledText PastedStyledText(const std::string& text, const CStyledTextStyle& style)
{
    CStyledText styled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\t')
            c = ' ';
        styled.AppendChar(BYTE(c), style);
    }
    return styled;
}

std::unique_ptr<CQVText> FramedPastedText(const CStyledText& styled, const TextParams& params,
                                          const LongPoint& linesTopLeft)
{
    auto text = std::make_unique<CQVText>(CQVText::kAnchor);
    const LongPoint corner{WrapSub(linesTopLeft.x, kTextMarginFixed),
                           WrapSub(linesTopLeft.y, kTextMarginFixed)};
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, corner);
    text->styledText.Copy(styled);
    text->SetTextParams(params);
    text->FitBox();
    return text;
}
