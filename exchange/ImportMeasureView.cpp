/*
 * Answers a shape's requests for its document and a device context without a window; each
 * CreateClientDC call gives the caller a new context.
 */
#include "exchange/ImportMeasureView.h"

#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"

CImportMeasureView::CImportMeasureView(CZandrelDoc& document) : m_document(document), m_mapper(&document)
{
}

CShapeDocument* CImportMeasureView::GetShapeDocument()
{
    return &m_document;
}

std::unique_ptr<CDC> CImportMeasureView::CreateClientDC()
{
    auto dc = std::make_unique<CDC>();
    dc->CreateCompatibleDC(nullptr);
    return dc;
}
