#pragma once

// The view an import measures its dimensions with while the drawing has no window yet (a file
// opened as a new drawing is read before its window exists): the drawing's own mapper at full
// size and a memory device context, and nothing of a window's feedback.

#include "geometry/Mapper.h"
#include "shapes/QuietShapeView.h"

class CZandrelDoc;

class CImportMeasureView : public CQuietShapeView {
public:
    explicit CImportMeasureView(CZandrelDoc& document);

    bool IsFor(const CZandrelDoc& document) const { return &m_document == &document; }

    CShapeDocument* GetShapeDocument() override;
    CMapper& GetMapper() override { return m_mapper; }
    std::unique_ptr<CDC> CreateClientDC() override;

private:
    CZandrelDoc& m_document;
    CDocMapper m_mapper;
};
