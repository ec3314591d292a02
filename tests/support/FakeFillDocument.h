#pragma once

// A stand-in for the document in tests of the fill objects and attribute records: the fixed
// slots, the counts in use, the fill list and the version, and archive helpers that attach it.

#include "geometry/FillDocument.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <functional>
#include <vector>

namespace testsupport {

class CFakeFillDocument : public CObject, public CFillDocument {
public:
    CFakeFillDocument() = default;
    // Fewer slots than a document has, for a fuzz target that needs only a few: making the
    // full 4096 for every input would cost more than reading it.
    CFakeFillDocument(std::size_t patternSlots, std::size_t gradientSlots)
        : patterns(patternSlots), gradients(gradientSlots)
    {
    }

    int GetDocVersion() const override { return version; }
    std::span<CPackedDIB> GetPatternSlots() override { return patterns; }
    int GetPatternCount() const override { return patternCount; }
    std::span<CGradientPack> GetGradientSlots() override { return gradients; }
    int GetGradientCount() const override { return gradientCount; }
    CPackedItemArray& GetFillList() override { return fillList; }

    // A fill list of `patterns` pattern entries, then `gradients` gradient entries.
    void BuildFillList(int patternEntries, int gradientEntries)
    {
        patternCount = patternEntries;
        gradientCount = gradientEntries;
        fillList.clear();
        for (int i = 0; i < patternEntries; ++i) {
            fillList.emplace_back(CPackedItem::kPattern);
            fillList.back().SetIndex(*this, i);
        }
        for (int i = 0; i < gradientEntries; ++i) {
            fillList.emplace_back(CPackedItem::kGradient);
            fillList.back().SetIndex(*this, i);
        }
    }

    int version = kCurrentVersion;
    std::vector<CPackedDIB> patterns = std::vector<CPackedDIB>(kPatternSlots);
    std::vector<CGradientPack> gradients = std::vector<CGradientPack>(kGradientSlots);
    int patternCount = 0;
    int gradientCount = 0;
    CPackedItemArray fillList;
};

using Bytes = std::vector<std::uint8_t>;

// The bytes written by `write` into an archive with the document attached (none when null).
inline Bytes StoreArchive(const std::function<void(CArchive&)>& write, CObject* document = nullptr)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = document;
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// A loading archive over a copy of the bytes, kept alive with its file.
struct ArchiveLoader {
    explicit ArchiveLoader(Bytes bytes, CObject* document = nullptr)
        : data(std::move(bytes)), file(data.data(), data.size()), ar(&file, CArchive::load)
    {
        ar.m_pDocument = document;
    }
    Bytes data;
    CMemFile file;
    CArchive ar;
};

} // namespace testsupport
