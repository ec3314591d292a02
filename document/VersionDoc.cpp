/*
 * Keeps the pattern and gradient slots of the fill palette and the counts in use, making all slots
 * on the first access through any of the slot getters.
 */
#include "document/VersionDoc.h"

#include "platform/Exception.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"

#include <memory>
#include <stdexcept>

CVersionDoc::CVersionDoc() = default;

CVersionDoc::~CVersionDoc() = default;

void CVersionDoc::MakeSlots()
{
    // Patterns present means all three vectors are made, since they are sized together here.
    if (!m_patterns.empty())
        return;
    m_patterns.resize(kPatternSlots);
    m_patternHashes.assign(kPatternSlots, 0);
    m_gradients.resize(kGradientSlots);
}

std::span<CPackedDIB> CVersionDoc::GetPatternSlots()
{
    MakeSlots();
    return m_patterns;
}

std::span<CGradientPack> CVersionDoc::GetGradientSlots()
{
    MakeSlots();
    return m_gradients;
}

std::span<std::int32_t> CVersionDoc::GetPatternHashes()
{
    MakeSlots();
    return m_patternHashes;
}

void CVersionDoc::UpdatePatternHash(int i)
{
    if (i < 0 || i >= kPatternSlots)
        throw std::out_of_range("pattern slot");
    CPackedDIB& slot = GetPatternSlots()[std::size_t(i)];
    // An empty slot, or one that yields no bitmap, hashes to 0, the value MakeSlots starts with.
    std::unique_ptr<CDib> dib = slot.IsEmpty() ? nullptr : slot.CreateDIBSection();
    GetPatternHashes()[std::size_t(i)] = dib ? HashBitmap(dib.get()) : 0;
}

void CVersionDoc::SetPatternCount(int count)
{
    // The counts only say how many slots are in use; the slots themselves are not resized.
    if (count < 0 || count > kPatternSlots)
        throw CInvalidArgException();
    m_patternCount = count;
}

void CVersionDoc::SetGradientCount(int count)
{
    if (count < 0 || count > kGradientSlots)
        throw CInvalidArgException();
    m_gradientCount = count;
}
