/*
 * Builds a text shape from raw bytes and inserts it at the layer's front.
 */
#include "DxfTestSupport.h"

#include "support/DrawingShapes.h"

namespace dxftest {

CQVShape* AddText(CLayer& layer, const std::string& bytes)
{
    CQVShape* text = testsupport::NewText(bytes, testsupport::DocRect(20, 100, 220, 130), -16);
    layer.InsertShape(0, text);
    return text;
}

} // namespace dxftest
