#include "shapes/PastedText.h"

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

std::unique_ptr<CQVText> FramedPastedText(const CStyledText& styled, const TextParams& params, const LongRect& lines)
{
    const Fixed margin = IntToFixed(3);
    const LongRect box{lines.left - margin, lines.top - margin, lines.right + margin, lines.bottom + margin};
    auto text = std::make_unique<CQVText>(CQVText::kAnchor);
    text->SetShapeHandle(0, {box.left, box.top});
    text->SetShapeHandle(1, {box.right, box.top});
    text->SetShapeHandle(2, {box.right, box.bottom});
    text->SetShapeHandle(3, {box.left, box.bottom});
    text->styledText.Copy(styled);
    text->SetTextParams(params);
    text->UpdateExtents();
    return text;
}
