// Pattern and palette references of shapes: rewriting them when shapes move between
// documents or are saved.

#include "shapes/QVFillShape.h"

void CQVShape::ResolvePaletteRefs(CShapeDocument*, bool)
{
}

void CQVShape::MarkUsedPatterns(CShapeDocument*, std::span<int>)
{
}

void CQVShape::InternPatterns(CShapeDocument*, std::span<const int>)
{
}

void CQVShape::EmbedPatterns(const std::vector<CPackedItem>&, std::span<const int>)
{
}

void CQVShape::RemapCopiedPatterns(CShapeDocument*, CShapeDocument*, std::span<int>)
{
}

void CQVShape::MergePatterns(CShapeDocument*, CShapeDocument*)
{
}

void CQVFillShape::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVShape::ResolvePaletteRefs(document, embedPatterns);
}

void CQVFillShape::MarkUsedPatterns(CShapeDocument* document, std::span<int> used)
{
    CQVShape::MarkUsedPatterns(document, used);
}

void CQVFillShape::InternPatterns(CShapeDocument* document, std::span<const int> remap)
{
    CQVShape::InternPatterns(document, remap);
}

void CQVFillShape::EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap)
{
    CQVShape::EmbedPatterns(fillList, remap);
}

void CQVFillShape::RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                       std::span<int> remap)
{
    CQVShape::RemapCopiedPatterns(destination, source, remap);
}

void CQVFillShape::MergePatterns(CShapeDocument* destination, CShapeDocument* source)
{
    CQVShape::MergePatterns(destination, source);
}
