#include "DxfTestSupport.h"

#include "shapes/QVText.h"

namespace dxftest {

CQVText* AddText(CLayer& layer, const std::string& bytes)
{
    auto* text = new CQVText(0);
    LOGFONTA font{};
    font.lfHeight = -16;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    text->textParams.font = font;
    for (char c : bytes)
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    int i = 0;
    for (const LongPoint& p : {P(20, 100), P(220, 100), P(220, 130), P(20, 130)})
        text->SetShapeHandle(i++, p);
    text->UpdateExtents();
    layer.InsertShape(0, text);
    return text;
}

} // namespace dxftest
