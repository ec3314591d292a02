/*
 * Builds a one-page drawing for the view tests, setting the page size before UpdateMaxZoom and
 * clearing the modified flag last, after the other changes.
 */
#include "ViewTestSupport.h"

namespace viewtest {

std::unique_ptr<CZandrelDoc> NewDrawing(int width, int height)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    doc->m_size.pageWidth = width;
    doc->m_size.pageHeight = height;
    doc->m_size.pagesAcross = 1;
    doc->m_size.pagesDown = 1;
    doc->m_showRulers = false;
    doc->m_hideGridLines = true;
    doc->m_hidePageBreaks = true;
    doc->UpdateMaxZoom();
    doc->SetModifiedFlag(false);
    return doc;
}

} // namespace viewtest
