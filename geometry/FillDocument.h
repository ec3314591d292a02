#pragma once

// What the fill objects and the attribute records need of the document: the version of the
// records being archived, the fixed pattern and gradient slots with the counts in use, and the
// fill list. The document implements it; the archive's attached document carries it.

#include "geometry/GradientPack.h"
#include "geometry/PackedDIB.h"

#include <span>

class CArchive;

class CFillDocument {
public:
    static constexpr int kPatternSlots = 2048;
    static constexpr int kGradientSlots = 2048;
    // The version documents are written with; 1 and earlier lack the opacity fields.
    static constexpr int kCurrentVersion = 2;

    virtual ~CFillDocument() = default;

    virtual int GetDocVersion() const = 0;
    // All kPatternSlots / kGradientSlots slots; the first Get...Count() of them are in use.
    virtual std::span<CPackedDIB> GetPatternSlots() = 0;
    virtual int GetPatternCount() const = 0;
    virtual std::span<CGradientPack> GetGradientSlots() = 0;
    virtual int GetGradientCount() const = 0;
    virtual CPackedItemArray& GetFillList() = 0;
};

// The document attached to the archive, when there is one and it keeps fills.
CFillDocument* GetFillDocument(const CArchive& ar);
// The version of the records in the archive: its document's, or the current version for an
// archive without one (clipboard, clones, undo snapshots).
int GetArchiveVersion(const CArchive& ar);
