#pragma once

#include "geometry/GradientPack.h"
#include "geometry/PackedDIB.h"
#include "platform/files/Object.h"
#include "shapes/ShapeDocument.h"

#include <cstdint>
#include <span>
#include <vector>

// The fill palette and the version of the records being archived.
// The shape document is a virtual base, which the drawing document shares with the tools' view
// of it (CToolDocument).
class CVersionDoc : public CObject, public virtual CShapeDocument {
public:
    CVersionDoc();
    ~CVersionDoc() override;

    int GetDocVersion() const override { return m_version; }
    std::span<CPackedDIB> GetPatternSlots() override;
    int GetPatternCount() const override { return m_patternCount; }
    std::span<CGradientPack> GetGradientSlots() override;
    int GetGradientCount() const override { return m_gradientCount; }
    CPackedItemArray& GetFillList() override { return m_fillList; }
    std::span<std::int32_t> GetPatternHashes() override;
    void SetPatternCount(int count) override;
    void SetGradientCount(int count) override;

    // Recomputes the hash of pattern slot i from its bitmap.
    void UpdatePatternHash(int i);

    std::int32_t m_version = kCurrentVersion;
    std::int32_t m_patternCount = 71;
    std::int32_t m_gradientCount = 8;
    CPackedItemArray m_fillList;

private:
    void MakeSlots();

    // kPatternSlots and kGradientSlots slots and a hash per pattern slot, made on first use
    // and never moved after (fill-list items point into them): a document that never reaches
    // its fills, such as the one a damaged archive fails to load into, does not pay for them.
    std::vector<CPackedDIB> m_patterns;
    std::vector<std::int32_t> m_patternHashes;
    std::vector<CGradientPack> m_gradients;
};
