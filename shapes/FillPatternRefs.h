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
// A fill-list index outside the table marks the table's last element (see QVShapePatterns.cpp).
void MarkUsedFillPattern(FillModel& fill, std::span<int> used);
void InternFillPattern(FillModel& fill, CShapeDocument* document, std::span<const int> remap);
void EmbedFillPattern(FillModel& fill, const std::vector<CPackedItem>& fillList, std::span<const int> remap);
void RemapCopiedFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source,
                            std::span<int> remap);
void MergeFillPattern(FillModel& fill, CShapeDocument* destination, CShapeDocument* source);

// The document's fill-list index of an entry equal to this one (a gradient equal by value, a
// pattern with the same pixels), the entry taking the next free slot and a new fill-list
// index when there is none; -1 when every slot of its kind is taken or the entry is empty.
int InternFillEntry(CShapeDocument& document, const CPackedItem& entry);
