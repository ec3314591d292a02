#pragma once

// The pattern and palette rules of the shapes, for a fill that a shape holds beside its own
// pen and fill (the band of a double line): the same rules as for the shape's own fill.

#include "shapes/attributes/ShapeAttributes.h"

#include <span>
#include <vector>

class CPackedItem;
class CShapeDocument;

// A palette colour becomes RGB; with embedPatterns a fill-list pattern above the built-in
// ones becomes an owned copy.
void ResolveFillPaletteRef(FillModel& fill, CShapeDocument* document, bool embedPatterns);
void MarkUsedFillPattern(FillModel& fill, std::span<int> used);
void InternFillPattern(FillModel& fill, CShapeDocument* document, std::span<const int> remap);
void EmbedFillPattern(FillModel& fill, const std::vector<CPackedItem>& fillList, std::span<const int> remap);
void RemapCopiedFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source,
                            std::span<int> remap);
void MergeFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source);
