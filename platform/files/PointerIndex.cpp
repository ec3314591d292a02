#include "platform/files/PointerIndex.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr std::size_t kMinCapacity = 16;
// Smaller tables are cheap to make afresh.
constexpr std::size_t kMinKeptCapacity = 4096;

} // namespace

struct CPointerIndex::SpareTable {
    std::unique_ptr<Slot[]> slots;
    std::size_t capacity = 0;
};

CPointerIndex::SpareTable& CPointerIndex::ThreadSpare() noexcept
{
    thread_local SpareTable spare;
    return spare;
}

std::unique_ptr<CPointerIndex::Slot[]> CPointerIndex::TakeTable(std::size_t capacity)
{
    SpareTable& spare = ThreadSpare();
    if (spare.slots != nullptr && spare.capacity == capacity) {
        std::unique_ptr<Slot[]> slots = std::move(spare.slots);
        spare.capacity = 0;
        std::fill_n(slots.get(), capacity, Slot{nullptr, 0});
        return slots;
    }
    return std::make_unique<Slot[]>(capacity);
}

void CPointerIndex::KeepTable(std::unique_ptr<Slot[]> slots, std::size_t capacity) noexcept
{
    if (slots == nullptr || capacity < kMinKeptCapacity)
        return;
    // The newest is kept: the next index is most likely of the drawing just indexed.
    SpareTable& spare = ThreadSpare();
    spare.slots = std::move(slots);
    spare.capacity = capacity;
}

CPointerIndex::~CPointerIndex()
{
    KeepTable(std::move(m_slots), m_capacity);
}

CPointerIndex::CPointerIndex(CPointerIndex&& other) noexcept
    : m_slots(std::move(other.m_slots)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_size(std::exchange(other.m_size, 0)), m_shift(std::exchange(other.m_shift, 64))
{
}

CPointerIndex& CPointerIndex::operator=(CPointerIndex&& other) noexcept
{
    if (this == &other)
        return *this;
    KeepTable(std::move(m_slots), m_capacity);
    m_slots = std::move(other.m_slots);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_size = std::exchange(other.m_size, 0);
    m_shift = std::exchange(other.m_shift, 64);
    return *this;
}

std::size_t CPointerIndex::Home(const void* key) const
{
    // Fibonacci hashing: the high bits of the product mix every bit of the address, so
    // objects of one size, which differ only in their middle bits, spread over the table.
    return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >>
                       m_shift);
}

const std::uint32_t* CPointerIndex::Find(const void* key) const
{
    if (m_size == 0 || key == nullptr)
        return nullptr;
    const std::size_t mask = m_capacity - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.key == key)
            return &slot.value;
        if (slot.key == nullptr)
            return nullptr;
    }
}

bool CPointerIndex::Insert(const void* key, std::uint32_t value)
{
    if (key == nullptr)
        return false;
    // At most half full, so that probes stay short.
    if ((m_size + 1) * 2 > m_capacity)
        Rehash(std::max(kMinCapacity, m_capacity * 2));
    const std::size_t mask = m_capacity - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.key == key)
            return false;
        if (slot.key == nullptr) {
            slot = Slot{key, value};
            ++m_size;
            return true;
        }
    }
}

bool CPointerIndex::Erase(const void* key)
{
    if (m_size == 0 || key == nullptr)
        return false;
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = Home(key);
    while (m_slots[hole].key != key) {
        if (m_slots[hole].key == nullptr)
            return false;
        hole = (hole + 1) & mask;
    }
    // Later entries of the run move back into the hole when their home allows, so that no
    // search stops early at it.
    for (std::size_t j = (hole + 1) & mask; m_slots[j].key != nullptr; j = (j + 1) & mask) {
        const std::size_t home = Home(m_slots[j].key);
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_slots[hole].key = nullptr;
    --m_size;
    return true;
}

void CPointerIndex::Reserve(std::size_t count)
{
    const std::size_t wanted = std::bit_ceil(std::max(kMinCapacity, count * 2));
    if (wanted > m_capacity)
        Rehash(wanted);
}

void CPointerIndex::Clear()
{
    KeepTable(std::move(m_slots), m_capacity);
    m_capacity = m_size = 0;
    m_shift = 64;
}

void CPointerIndex::Rehash(std::size_t capacity)
{
    // The new table first: an index that cannot grow stays as it was.
    std::unique_ptr<Slot[]> fresh = TakeTable(capacity);
    std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::move(fresh));
    const std::size_t oldCapacity = m_capacity;
    m_capacity = capacity;
    m_shift = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (std::size_t k = 0; k < oldCapacity; ++k) {
        const void* key = old[k].key;
        if (key == nullptr)
            continue;
        std::size_t i = Home(key);
        while (m_slots[i].key != nullptr)
            i = (i + 1) & mask;
        m_slots[i] = old[k];
    }
}
