#include "platform/files/Archive.h"

#include "platform/files/File.h"
#include "platform/files/MemFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// Indexes must stay clear of the class bit with room to spare.
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
// Class names are short identifiers; a longer one is not a class we know.
constexpr std::uint16_t kMaxClassNameLength = 255;
// New objects read inside new objects recurse; a hostile file must not exhaust the stack.
// Real drawings nest only as deep as groups of groups go.
constexpr int kMaxObjectDepth = 1024;
// Room a write window asks of a growing memory file, so that it is not reopened for every value.
constexpr std::size_t kWriteWindowRoom = 64 * 1024;

// The loading archives alive on this thread, for ForgetObject.
thread_local CArchive* t_loadingArchives = nullptr;

// Each thread keeps the largest list a storing archive let go of, for the next one: every
// undo step writes lists as long as the drawing, and memory already touched costs far less
// than fresh pages.
constexpr std::size_t kMinKeptListEntries = 4096;

template <class T> std::vector<T>& SpareList()
{
    thread_local std::vector<T> spare;
    return spare;
}

template <class T> void TakeSpareList(std::vector<T>& list)
{
    if (list.capacity() == 0)
        list.swap(SpareList<T>());
}

template <class T> void KeepSpareList(std::vector<T>& list) noexcept
{
    std::vector<T>& spare = SpareList<T>();
    if (list.capacity() >= kMinKeptListEntries && list.capacity() > spare.capacity()) {
        list.clear();
        spare.swap(list);
    }
}

} // namespace

CArchive::CArchive(CFile* file, unsigned mode, int, void*) : m_file(file), m_loading((mode & load) != 0)
{
    if (file == nullptr)
        throw CInvalidArgException("An archive needs a file.");
    m_strFileName = file->GetFilePath();
    m_memFile = dynamic_cast<CMemFile*>(file);
    // The file does not change while it is being read, so its end is fixed.
    if (m_loading) {
        m_loadLength = file->GetLength();
        // Last, so that an archive whose construction failed is never in the list.
        m_nextLoading = t_loadingArchives;
        t_loadingArchives = this;
    }
}

CArchive::~CArchive()
{
    CloseWindow();
    if (!m_loading) {
        KeepSpareList(m_written);
        KeepSpareList(m_ownedBits);
        return;
    }
    // Deleting one may delete others it holds (each forgets itself first), so take them out.
    while (!m_unowned.empty()) {
        CObject* object = *m_unowned.begin();
        m_unowned.erase(m_unowned.begin());
        delete object;
    }
    for (CArchive** link = &t_loadingArchives; *link != nullptr; link = &(*link)->m_nextLoading) {
        if (*link == this) {
            *link = m_nextLoading;
            break;
        }
    }
}

void CArchive::ForgetObject(const CObject* object) noexcept
{
    for (CArchive* ar = t_loadingArchives; ar != nullptr; ar = ar->m_nextLoading) {
        if (!ar->m_loadIndexed && ar->m_loadMap.size() > 1) {
            try {
                ar->m_loadIndex.Reserve(ar->m_loadMap.size());
                for (std::size_t i = 1; i < ar->m_loadMap.size(); ++i)
                    ar->m_loadIndex.Insert(ar->m_loadMap[i].object, std::uint32_t(i));
                ar->m_loadIndexed = true;
            } catch (const std::bad_alloc&) {
                // No room for the index: look the object up entry by entry this time.
                ar->m_loadIndex.Clear();
                for (LoadEntry& entry : ar->m_loadMap)
                    if (entry.object == object)
                        entry.object = nullptr;
            }
        }
        if (const std::uint32_t* index = ar->m_loadIndex.Find(object)) {
            ar->m_loadMap[*index].object = nullptr;
            ar->m_loadIndex.Erase(object);
        }
        if (!ar->m_unowned.empty())
            ar->m_unowned.erase(const_cast<CObject*>(object));
    }
}

void CArchive::ThrowArchive(int cause) const
{
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::CheckStoring() const
{
    if (m_file == nullptr)
        ThrowArchive(CArchiveException::genericException);
    if (m_loading)
        ThrowArchive(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (m_file == nullptr)
        ThrowArchive(CArchiveException::genericException);
    if (!m_loading)
        ThrowArchive(CArchiveException::writeOnly);
}

void CArchive::OpenWindow()
{
    if (m_memFile == nullptr || m_file == nullptr)
        return;
    if (m_loading) {
        const CMemFile::Window window = m_memFile->OpenReadWindow();
        m_readPos = window.position;
        m_readEnd = window.end;
    } else {
        const CMemFile::Window window = m_memFile->OpenWriteWindow(kWriteWindowRoom);
        m_writePos = window.position;
        m_writeEnd = window.end;
    }
}

void CArchive::CloseWindow() const
{
    if (m_readPos != nullptr)
        m_memFile->CloseReadWindow(m_readPos);
    if (m_writePos != nullptr)
        m_memFile->CloseWriteWindow(m_writePos);
    m_readPos = m_writePos = m_writeEnd = nullptr;
    m_readEnd = nullptr;
}

CFile* CArchive::GetFile() const
{
    CloseWindow();
    return m_file;
}

void CArchive::Close()
{
    Flush(); // hands the window back too
    m_file = nullptr;
}

void CArchive::Abort()
{
    CloseWindow();
    m_file = nullptr;
}

void CArchive::Flush()
{
    CloseWindow();
    if (m_file != nullptr && !m_loading)
        m_file->Flush();
}

std::size_t CArchive::Read(void* buffer, std::size_t count)
{
    CheckLoading();
    if (count <= std::size_t(m_readEnd - m_readPos)) {
        if (count != 0)
            std::memcpy(buffer, m_readPos, count);
        m_readPos += count;
        return count;
    }
    CloseWindow();
    const std::size_t read = m_file->Read(buffer, count);
    OpenWindow();
    return read;
}

void CArchive::Write(const void* buffer, std::size_t count)
{
    CheckStoring();
    if (count <= std::size_t(m_writeEnd - m_writePos)) {
        if (count != 0)
            std::memcpy(m_writePos, buffer, count);
        m_writePos += count;
        return;
    }
    CloseWindow();
    m_file->Write(buffer, count);
    OpenWindow();
}

std::uint64_t CArchive::GetBytesLeft() const
{
    CheckLoading();
    const std::uint64_t position =
        m_readPos != nullptr ? std::uint64_t(m_readPos - m_memFile->GetData()) : m_file->GetPosition();
    return position < m_loadLength ? m_loadLength - position : 0;
}

void CArchive::RequireBytes(std::uint64_t count) const
{
    if (count > GetBytesLeft())
        ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::ReadExact(void* buffer, std::size_t count)
{
    if (Read(buffer, count) != count)
        ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::ToLittleEndian(const void* value, std::uint8_t* bytes, std::size_t size)
{
    std::memcpy(bytes, value, size);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + size);
}

void CArchive::FromLittleEndian(const std::uint8_t* bytes, void* value, std::size_t size)
{
    std::memcpy(value, bytes, size);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(static_cast<std::uint8_t*>(value), static_cast<std::uint8_t*>(value) + size);
}

CArchive& CArchive::operator>>(bool& v)
{
    std::uint8_t byte = 0;
    *this >> byte;
    v = byte == 1;
    return *this;
}

void CArchive::WriteString(const std::string& s)
{
    CheckStoring();
    const std::size_t length = s.size();
    if (length < 0xFF) {
        *this << std::uint8_t(length);
        // Most strings of a drawing are short or empty: straight into the window when it has room.
        if (length <= std::size_t(m_writeEnd - m_writePos)) {
            if (length != 0)
                std::memcpy(m_writePos, s.data(), length);
            m_writePos += length;
            return;
        }
    } else if (length < 0xFFFE) {
        *this << std::uint8_t(0xFF) << std::uint16_t(length);
    } else if (length < 0xFFFFFFFFu) {
        *this << std::uint8_t(0xFF) << std::uint16_t(0xFFFF) << std::uint32_t(length);
    } else {
        throw CInvalidArgException("A string of 4 GB or more cannot be archived.");
    }
    Write(s.data(), length);
}

std::string CArchive::ReadString()
{
    std::uint8_t shortLength = 0;
    *this >> shortLength;
    std::uint32_t length = shortLength;
    // A short string held whole by the read window is taken from it straight away.
    if (shortLength < 0xFF && length <= std::size_t(m_readEnd - m_readPos)) {
        if (length == 0)
            return {};
        std::string s(reinterpret_cast<const char*>(m_readPos), length);
        m_readPos += length;
        return s;
    }
    if (shortLength == 0xFF) {
        std::uint16_t mediumLength = 0;
        *this >> mediumLength;
        length = mediumLength;
        if (mediumLength == 0xFFFF)
            *this >> length;
        else if (mediumLength == 0xFFFE) // marks a wide-character string, which no file of ours holds
            ThrowArchive(CArchiveException::genericException);
    }
    RequireBytes(length);
    std::string s(length, '\0');
    ReadExact(s.data(), length);
    return s;
}

void CArchive::WriteCount(std::uint64_t count)
{
    CheckStoring();
    if (count < 0xFFFF) {
        *this << std::uint16_t(count);
    } else if (count < 0xFFFFFFFFu) {
        *this << std::uint16_t(0xFFFF) << std::uint32_t(count);
    } else {
        throw CInvalidArgException("A count of 2^32 - 1 or more cannot be archived.");
    }
}

std::uint64_t CArchive::ReadCount()
{
    std::uint16_t shortCount = 0;
    *this >> shortCount;
    std::uint64_t count = shortCount;
    if (shortCount == 0xFFFF) {
        std::uint32_t longCount = 0;
        *this >> longCount;
        count = longCount;
    }
    RequireBytes(count);
    return count;
}

void CArchive::ReserveObjects(std::uint64_t count, std::size_t minBytesEach)
{
    if (!m_loading) {
        // The objects of a long list are most often written by their owner.
        const std::size_t room = std::size_t(std::min<std::uint64_t>(count, kMaxMapCount));
        const std::size_t entries = std::max<std::size_t>(m_written.size(), m_nextIndex) + room;
        TakeSpareList(m_written);
        m_written.reserve(entries);
        if (m_ownedIndexed)
            m_ownedIndex.Reserve(m_ownedIndex.Size() + room);
        return;
    }
    const std::uint64_t room = std::min({count, GetBytesLeft() / std::max<std::size_t>(minBytesEach, 1),
                                         std::uint64_t(kMaxMapCount)});
    m_loadMap.reserve(m_loadMap.size() + std::size_t(room));
    if (m_loadIndexed)
        m_loadIndex.Reserve(m_loadIndex.Size() + std::size_t(room));
}

std::uint32_t CArchive::NextIndex()
{
    const std::uint32_t count = m_loading ? std::uint32_t(m_loadMap.size()) : m_nextIndex;
    if (count >= kMaxMapCount)
        ThrowArchive(CArchiveException::badIndex);
    if (!m_loading)
        ++m_nextIndex;
    return count;
}

void CArchive::WriteIndexTag(std::uint32_t index, bool isClass)
{
    if (index < kBigObjectTag)
        *this << std::uint16_t(isClass ? (kClassTag | index) : index);
    else
        *this << kBigObjectTag << std::uint32_t(isClass ? (kBigClassTag | index) : index);
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    CheckStoring();
    if (runtimeClass == nullptr || !runtimeClass->IsSerializable())
        ThrowArchive(CArchiveException::badClass);
    if (runtimeClass == m_lastClass) {
        WriteIndexTag(m_lastClassIndex, true);
        return;
    }
    if (const std::uint32_t* index = m_storeMap.Find(runtimeClass)) {
        m_lastClass = runtimeClass;
        m_lastClassIndex = *index;
        WriteIndexTag(*index, true);
        return;
    }
    const std::string_view name = runtimeClass->m_lpszClassName;
    *this << kNewClassTag << runtimeClass->StoredSchema() << std::uint16_t(name.size());
    Write(name.data(), name.size());
    const std::uint32_t index = NextIndex();
    m_storeMap.Insert(runtimeClass, index);
    m_lastClass = runtimeClass;
    m_lastClassIndex = index;
}

void CArchive::WriteObject(const CObject* object)
{
    WriteObject(object, false);
}

void CArchive::WriteOwnedObject(const CObject* object)
{
    WriteObject(object, true);
}

void CArchive::WriteObject(const CObject* object, bool owned)
{
    CheckStoring();
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    // An owned object was written before only through a reference, or, in a damaged
    // drawing, by a second owner.
    if (const std::uint32_t* index = m_storeMap.Find(object)) {
        WriteIndexTag(*index, false);
        return;
    }
    if (const std::uint32_t index = FindOwnedObject(object); index != 0) {
        WriteIndexTag(index, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // Numbered before its record, so the record may refer back to the object itself.
    const std::uint32_t index = NextIndex();
    if (owned) {
        TakeSpareList(m_written);
        if (m_written.size() < index)
            m_written.resize(index, nullptr);
        m_written.push_back(object);
        MarkOwnedObject(object);
    } else {
        m_storeMap.Insert(object, index);
    }
    const_cast<CObject*>(object)->Serialize(*this);
}

namespace {

// A bitmap covers 4 KB of addresses, a bit 8 bytes: an object is at least a pointer long, so
// no two share a bit.
constexpr int kOwnedPageShift = 12;
constexpr int kOwnedSlotShift = 3;
constexpr std::size_t kOwnedPageWords = (std::size_t(1) << (kOwnedPageShift - kOwnedSlotShift)) / 64;

} // namespace

std::uint64_t* CArchive::OwnedBitWord(const CObject* object, bool add, std::uint64_t& bit)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(object);
    const std::uintptr_t page = address >> kOwnedPageShift;
    bit = std::uint64_t(1) << ((address >> kOwnedSlotShift) & 63);
    const std::size_t word = (address >> (kOwnedSlotShift + 6)) & (kOwnedPageWords - 1);
    // Objects written one after another most often lie in one page.
    if (page != m_lastOwnedPage) {
        const void* key = reinterpret_cast<const void*>(page << kOwnedPageShift);
        if (const std::uint32_t* bitmap = m_ownedPages.Find(key)) {
            m_lastOwnedBitmap = *bitmap;
        } else {
            if (!add)
                return nullptr;
            TakeSpareList(m_ownedBits);
            m_lastOwnedBitmap = std::uint32_t(m_ownedBits.size() / kOwnedPageWords);
            m_ownedBits.resize(m_ownedBits.size() + kOwnedPageWords, 0);
            m_ownedPages.Insert(key, m_lastOwnedBitmap);
        }
        m_lastOwnedPage = page;
    }
    return &m_ownedBits[std::size_t(m_lastOwnedBitmap) * kOwnedPageWords + word];
}

void CArchive::MarkOwnedObject(const CObject* object)
{
    if (m_ownedIndexed) {
        m_ownedIndex.Insert(object, std::uint32_t(m_written.size() - 1));
        return;
    }
    // The word first: it also finds the bit (the right side of |= is read before the left).
    std::uint64_t bit = 0;
    std::uint64_t* word = OwnedBitWord(object, true, bit);
    *word |= bit;
}

void CArchive::IndexOwnedObjects()
{
    m_ownedIndex.Reserve(m_written.size());
    for (std::size_t i = 1; i < m_written.size(); ++i)
        if (m_written[i] != nullptr)
            m_ownedIndex.Insert(m_written[i], std::uint32_t(i));
    m_ownedIndexed = true;
    m_ownedBits.clear();
    m_ownedPages.Clear();
    m_lastOwnedPage = 0;
}

std::uint32_t CArchive::FindOwnedObject(const CObject* object)
{
    if (m_written.empty())
        return 0;
    if (!m_ownedIndexed) {
        std::uint64_t bit = 0;
        const std::uint64_t* word = OwnedBitWord(object, false, bit);
        if (word == nullptr || (*word & bit) == 0)
            return 0;
        const std::size_t n = m_written.size();
        if (m_walked <= 2 * n) {
            // From where the last reference was found to the end, then from the start.
            const std::size_t from = std::min(m_walkFrom, n);
            for (std::size_t i = from; i < n; ++i) {
                if (m_written[i] == object) {
                    m_walked += i - from + 1;
                    m_walkFrom = i + 1;
                    return std::uint32_t(i);
                }
            }
            for (std::size_t i = 0; i < from; ++i) {
                if (m_written[i] == object) {
                    m_walked += n - from + i + 1;
                    m_walkFrom = i + 1;
                    return std::uint32_t(i);
                }
            }
            m_walked += n;
            return 0;
        }
        IndexOwnedObjects();
    }
    const std::uint32_t* index = m_ownedIndex.Find(object);
    return index != nullptr ? *index : 0;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, std::uint32_t* schema,
                                         std::uint32_t* objectTag)
{
    CheckLoading();
    std::uint16_t tag = 0;
    *this >> tag;
    std::uint32_t fullTag = 0;
    if (tag == kBigObjectTag)
        *this >> fullTag;
    else
        fullTag = (std::uint32_t(tag & kClassTag) << 16) | (tag & ~kClassTag);
    if (objectTag != nullptr)
        *objectTag = fullTag;
    if ((fullTag & kBigClassTag) == 0)
        return nullptr;

    const CRuntimeClass* runtimeClass = nullptr;
    std::uint32_t storedSchema = 0;
    if (tag == kNewClassTag) {
        std::uint16_t schema16 = 0;
        std::uint16_t nameLength = 0;
        *this >> schema16 >> nameLength;
        if (nameLength > kMaxClassNameLength)
            ThrowArchive(CArchiveException::badClass);
        std::string name(nameLength, '\0');
        ReadExact(name.data(), nameLength);
        runtimeClass = CRuntimeClass::FromName(name);
        if (runtimeClass == nullptr || !runtimeClass->IsSerializable() ||
            runtimeClass->m_pfnCreateObject == nullptr)
            ThrowArchive(CArchiveException::badClass);
        storedSchema = schema16;
        if (!runtimeClass->IsVersionable() && storedSchema != runtimeClass->StoredSchema())
            ThrowArchive(CArchiveException::badSchema);
        NextIndex();
        m_loadMap.push_back(LoadEntry{runtimeClass, nullptr, storedSchema, true});
    } else {
        const std::uint32_t index = fullTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].isClass)
            ThrowArchive(CArchiveException::badIndex);
        runtimeClass = m_loadMap[index].runtimeClass;
        storedSchema = m_loadMap[index].schema;
    }
    if (expected != nullptr && !runtimeClass->IsDerivedFrom(expected))
        ThrowArchive(CArchiveException::badClass);
    if (schema != nullptr)
        *schema = storedSchema;
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    return ReadObject(expected, true);
}

CObject* CArchive::ReadReference(const CRuntimeClass* expected)
{
    return ReadObject(expected, false);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, bool owning)
{
    std::uint32_t schema = 0;
    std::uint32_t tag = 0;
    const CRuntimeClass* runtimeClass = ReadClass(expected, &schema, &tag);
    if (runtimeClass == nullptr) {
        if (tag == kNullTag)
            return nullptr;
        if (tag >= m_loadMap.size() || m_loadMap[tag].isClass || m_loadMap[tag].object == nullptr)
            ThrowArchive(CArchiveException::badIndex);
        CObject* object = m_loadMap[tag].object;
        // The class it was made from, kept in the map: a long list of references (a
        // selection of a whole drawing) then need not reach every object again.
        if (expected != nullptr && !m_loadMap[tag].runtimeClass->IsDerivedFrom(expected))
            ThrowArchive(CArchiveException::badClass);
        // Whatever a new read or an earlier claim handed out has its owner: a second one
        // would delete it twice.
        if (owning && m_unowned.erase(object) == 0)
            ThrowArchive(CArchiveException::badIndex);
        if (!owning)
            m_referencesRead = true;
        return object;
    }

    if (m_objectDepth >= kMaxObjectDepth)
        ThrowArchive(CArchiveException::genericException);
    const std::uint32_t index = NextIndex();
    CObject* object = nullptr;
    try {
        object = runtimeClass->CreateObject();
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    }
    m_loadMap.push_back(LoadEntry{runtimeClass, object, schema, false});
    if (m_loadIndexed)
        m_loadIndex.Insert(object, index);
    const std::uint32_t outerSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_objectDepth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_objectDepth;
        // Whatever was read inside the object is gone with it: no later tag may reach it.
        for (std::size_t i = index; i < m_loadMap.size(); ++i) {
            if (m_loadMap[i].object != nullptr)
                m_loadIndex.Erase(m_loadMap[i].object);
            m_loadMap[i].object = nullptr;
        }
        m_objectSchema = outerSchema;
        delete object;
        throw;
    }
    --m_objectDepth;
    m_objectSchema = outerSchema;
    if (!owning) {
        m_referencesRead = true;
        m_unowned.insert(object);
    }
    return object;
}
