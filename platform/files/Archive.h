#pragma once

// A binary archive over a CFile, storing or loading. The bytes are those of the drawing
// files, undo snapshots, clipboard payloads and settings groups:
//  - integers little-endian, doubles IEEE 754 little-endian; a bool is one byte 0 or 1 and
//    only 1 reads as true (BOOL, a 32-bit integer, is written as one);
//  - a string is a length prefix and the bytes: one byte below 255; else FF and 16 bits
//    below 0xFFFE; else FF FF FF and 32 bits;
//  - a count is 16 bits below 0xFFFF, else FF FF and 32 bits;
//  - object references share one map per archive that numbers classes and objects together
//    from 1 (0 is null). Tag 0: null. FF FF: a new class (16-bit schema, 16-bit name length,
//    name), then the object. 0x8000|i: an object of the already written class i, then the
//    object. i: the object written as index i before. Indexes from 0x7FFF up are written as
//    7F FF and 32 bits (bit 31 set for a class).
//
// A memory file is read and written through a window on its buffer, so that a value costs a
// copy rather than a call: while the archive is open, reach the file only through GetFile(),
// which hands it back with its position where the archive stopped.
//
// Reading trusts nothing: lengths and counts are checked against the bytes left, indexes
// against the map, class names against the registry. Errors raise CArchiveException;
// direction errors too (writing while loading: readOnly, reading while storing: writeOnly).

#include "platform/Exception.h"
#include "platform/files/Object.h"
#include "platform/files/PointerIndex.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

class CFile;
class CMemFile;

class CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1 };

    // Bytes go straight to the file (a memory file's through its window); the buffer
    // arguments are accepted for the callers' sake.
    CArchive(CFile* file, unsigned mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    // The file, with its position where the archive stopped.
    CFile* GetFile() const;

    // Flushes the file and detaches the archive from it.
    void Close();
    // Detaches from the file without writing anything more.
    void Abort();
    void Flush();

    // Raw bytes. Read returns the number read (fewer at the end of the file; no exception).
    std::size_t Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    // Bytes between the read position and the end of the file.
    std::uint64_t GetBytesLeft() const;
    // Raises the end-of-file exception unless that many bytes are left to read.
    void RequireBytes(std::uint64_t count) const;

    CArchive& operator<<(std::uint8_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int8_t v) { return WriteLE(v); }
    CArchive& operator<<(char v) { return WriteLE(v); }
    CArchive& operator<<(std::uint16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::uint32_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int32_t v) { return WriteLE(v); }
    // 64-bit values only as long long: `long` and size_t do not compile, because code written
    // for 32-bit longs would silently write 8 bytes (use WriteCount or a fixed-width cast).
    CArchive& operator<<(unsigned long long v) { return WriteLE(v); }
    CArchive& operator<<(long long v) { return WriteLE(v); }
    CArchive& operator<<(float v) { return WriteLE(v); }
    CArchive& operator<<(double v) { return WriteLE(v); }
    // Only a real bool: pointers and integers must not slip in as one.
    template <std::same_as<bool> B> CArchive& operator<<(B v) { return WriteLE(std::uint8_t(v ? 1 : 0)); }
    CArchive& operator<<(const std::string& s)
    {
        WriteString(s);
        return *this;
    }
    CArchive& operator<<(const char* s) { return *this << std::string(s); }
    CArchive& operator<<(const CObject* object)
    {
        WriteObject(object);
        return *this;
    }

    CArchive& operator>>(std::uint8_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int8_t& v) { return ReadLE(v); }
    CArchive& operator>>(char& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint32_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int32_t& v) { return ReadLE(v); }
    CArchive& operator>>(unsigned long long& v) { return ReadLE(v); }
    CArchive& operator>>(long long& v) { return ReadLE(v); }
    CArchive& operator>>(float& v) { return ReadLE(v); }
    CArchive& operator>>(double& v) { return ReadLE(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(std::string& s)
    {
        // Most strings of a drawing are empty: one byte taken straight from the read window.
        if (m_readPos != m_readEnd && *m_readPos == 0) {
            ++m_readPos;
            s.clear();
            return *this;
        }
        s = ReadString();
        return *this;
    }
    // Reads an object of T or a subclass (bad class otherwise); the caller owns a new object.
    template <class T>
    requires std::derived_from<T, CObject> CArchive& operator>>(T*& object)
    {
        CObject* read = ReadObject(T::StaticClass());
        object = dynamic_cast<T*>(read);
        if (read != nullptr && object == nullptr)
            ThrowArchive(CArchiveException::badClass);
        return *this;
    }

    void WriteString(const std::string& s);
    std::string ReadString();

    void WriteCount(std::uint64_t count);
    // A count of elements that each take at least one byte: a count larger than the bytes
    // left raises end of file before anyone allocates for it.
    std::uint64_t ReadCount();

    // Room in the object tables for `count` more objects, so that a long list of them fills
    // the tables without growing them step by step. Loading, `count` is what the file claims:
    // the room is capped at one object per `minBytesEach` bytes left, so a damaged count makes
    // the archive allocate no more than the file could hold.
    void ReserveObjects(std::uint64_t count, std::size_t minBytesEach);

    // An object reference: null, a back reference to an object written before, or the object
    // in full (its class first) when it is new.
    void WriteObject(const CObject* object);
    // An object written by its owner (a layer its shapes, a group its members): the same
    // bytes as WriteObject, but the archive files it by address in a bitmap instead of a
    // table, which costs far less for a long list of objects of nearby addresses.
    void WriteOwnedObject(const CObject* object);
    // The next object reference, which the caller will own: nullptr for null, a new object
    // built from the class name, or an object read before that nobody owns yet (met only
    // through ReadReference), which the caller thereby claims. An object has one owner: a
    // back reference to an object that a new read or an earlier claim gave away raises bad
    // index. With expected given, an object of another class raises bad class. An object
    // whose reading fails is deleted. New objects nested more than 1024 deep raise the
    // generic error.
    CObject* ReadObject(const CRuntimeClass* expected);
    // A reference that does not own what it names, read like ReadObject but taking any
    // object read before. An object first met here stays the archive's until an owning
    // ReadObject meets it again; the archive deletes those that nobody claimed when it goes.
    CObject* ReadReference(const CRuntimeClass* expected);
    // Whether an object read through ReadReference is still unclaimed: in a sound file every
    // object has an owner, so a reader may take this as damage once it has read everything.
    bool HoldsUnownedObjects() const { return !m_unowned.empty(); }
    // Whether ReadReference has named an object (not null) so far: without one, no object read
    // is named by anything but its one owner.
    bool HasReadReferences() const { return m_referencesRead; }
    // The objects read through ReadReference and still unclaimed, in no particular order.
    std::vector<CObject*> GetUnownedObjects() const { return {m_unowned.begin(), m_unowned.end()}; }
    // Takes an unclaimed object out of the archive's hands (the caller owns it now); false
    // if the archive did not hold it.
    bool ClaimObject(CObject* object) { return m_unowned.erase(object) != 0; }

    void WriteClass(const CRuntimeClass* runtimeClass);
    // Reads a class tag. Returns nullptr when the tag is an object tag (null or a back
    // reference), which then goes to *objectTag; *schema receives the stored schema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, std::uint32_t* schema = nullptr,
                                   std::uint32_t* objectTag = nullptr);

    // While an object's Serialize runs during loading: the schema stored for its class
    // (what a versionable class tests). 0xFFFFFFFF outside any object.
    std::uint32_t GetObjectSchema() const { return m_objectSchema; }
    // Classes and objects numbered so far, plus one for null.
    std::size_t GetMapCount() const { return m_loading ? m_loadMap.size() : m_nextIndex; }

    // Every object calls this as it is destroyed: the loading archives of the thread drop it
    // from their maps, so a later back reference to it raises bad index instead of reaching
    // freed memory, whoever deleted it and why (a reader refusing what it read, a record
    // replacing what it read by copies, a collection unwinding).
    static void ForgetObject(const CObject* object) noexcept;

    // The document whose records are being archived (a CZandrelDoc); nullptr for
    // clipboard payloads, clones and snapshots taken without one.
    CObject* m_pDocument = nullptr;
    // Named in exceptions; the file's path when it has one.
    std::string m_strFileName;

private:
    struct LoadEntry {
        const CRuntimeClass* runtimeClass = nullptr;
        CObject* object = nullptr; // nullptr for a class entry, or an object whose reading failed
        std::uint32_t schema = 0;
        bool isClass = false;
    };

    [[noreturn]] void ThrowArchive(int cause) const;
    void CheckStoring() const;
    void CheckLoading() const;
    void ReadExact(void* buffer, std::size_t count);
    std::uint32_t NextIndex();
    void WriteIndexTag(std::uint32_t index, bool isClass);
    // A back reference to an object written before, or the object in full (class tag,
    // number, record), filed by address when its owner writes it.
    void WriteObject(const CObject* object, bool owned);
    // The index of an object written before through WriteOwnedObject, or 0.
    std::uint32_t FindOwnedObject(const CObject* object);
    // Files the object just added to m_written.
    void MarkOwnedObject(const CObject* object);
    // The word of m_ownedBits that holds the object's bit (and the bit): nullptr when no
    // object of its page was filed, unless `add` makes the page's bitmap.
    std::uint64_t* OwnedBitWord(const CObject* object, bool add, std::uint64_t& bit);
    void IndexOwnedObjects();
    CObject* ReadObject(const CRuntimeClass* expected, bool owning);

    template <class T> CArchive& WriteLE(T v)
    {
        if constexpr (std::endian::native == std::endian::little) {
            if (std::size_t(m_writeEnd - m_writePos) >= sizeof(T)) {
                std::memcpy(m_writePos, &v, sizeof(T));
                m_writePos += sizeof(T);
                return *this;
            }
        }
        std::uint8_t bytes[sizeof(T)];
        ToLittleEndian(&v, bytes, sizeof(T));
        Write(bytes, sizeof(T));
        return *this;
    }
    template <class T> CArchive& ReadLE(T& v)
    {
        if constexpr (std::endian::native == std::endian::little) {
            if (std::size_t(m_readEnd - m_readPos) >= sizeof(T)) {
                std::memcpy(&v, m_readPos, sizeof(T));
                m_readPos += sizeof(T);
                return *this;
            }
        }
        std::uint8_t bytes[sizeof(T)];
        ReadExact(bytes, sizeof(T));
        FromLittleEndian(bytes, &v, sizeof(T));
        return *this;
    }
    static void ToLittleEndian(const void* value, std::uint8_t* bytes, std::size_t size);
    static void FromLittleEndian(const std::uint8_t* bytes, void* value, std::size_t size);
    // Opens the memory file's window for the archive's direction, after the file moved.
    void OpenWindow();
    // Hands the window's position back to the memory file and closes the window.
    void CloseWindow() const;

    CFile* m_file;
    CMemFile* m_memFile = nullptr; // m_file when it is a memory file
    // The open window on the memory file's buffer: null when none is open (which the other
    // direction's never is). Opened by the first read or write that passes through the file.
    mutable std::uint8_t* m_readPos = nullptr;
    mutable const std::uint8_t* m_readEnd = nullptr;
    mutable std::uint8_t* m_writePos = nullptr;
    mutable std::uint8_t* m_writeEnd = nullptr;
    bool m_loading;
    std::uint64_t m_loadLength = 0;
    std::uint32_t m_objectSchema = 0xFFFFFFFFu;
    int m_objectDepth = 0; // new objects being read inside one another
    std::uint32_t m_nextIndex = 1;
    CPointerIndex m_storeMap; // classes, and objects written through WriteObject
    // Storing: entry i is the object numbered i when WriteOwnedObject wrote it, else null.
    // Whether an object was written so is one bit per 8 bytes of address, in a bitmap per
    // 4 KB page that holds any. A reference to one (a selection, a label's owner) is found by
    // walking m_written from where the last one was found, since most name objects in the
    // order they were written; once the walks have cost twice the entries, a table of the
    // owned objects takes over from the walks and the bitmaps.
    std::vector<const CObject*> m_written;
    std::vector<std::uint64_t> m_ownedBits;
    CPointerIndex m_ownedPages; // page address -> its bitmap's number
    std::uintptr_t m_lastOwnedPage = 0; // the page looked up last (0: none) and its bitmap
    std::uint32_t m_lastOwnedBitmap = 0;
    std::size_t m_walkFrom = 0;
    std::size_t m_walked = 0;
    bool m_ownedIndexed = false;
    CPointerIndex m_ownedIndex;
    // The class written last and its index: most objects in a row are of one class.
    const CRuntimeClass* m_lastClass = nullptr;
    std::uint32_t m_lastClassIndex = 0;
    std::vector<LoadEntry> m_loadMap{LoadEntry{}};
    CPointerIndex m_loadIndex; // live objects of m_loadMap, once m_loadIndexed
    // The index is built the first time an object is destroyed during the load: most loads
    // (every undo step) destroy none, and then a table as large as the drawing is never needed.
    bool m_loadIndexed = false;
    bool m_referencesRead = false;
    std::unordered_set<CObject*> m_unowned; // read through ReadReference and not yet claimed
    CArchive* m_nextLoading = nullptr; // the thread's loading archives, newest first
};
