#pragma once

// The one class every value of a version-6.0 exchange file passes through. A storing archive
// writes big-endian values straight to a file (the output or a memory file for a blob that is
// built first and placed later); a loading archive takes them from a block of bytes the caller
// holds (the header, a blob, a layer's object stream). Every record and nested structure has
// one `serialize(archive&)` that lists its values in file order, storing or loading.
//
// Loading is bounded: running past the block raises CArchiveException(endOfFile) and leaves
// the value untouched; a count that the bytes left cannot hold is refused before anything is
// sized; a value no valid file has raises CArchiveException(badFormat).

#include "formats/native/ResourceData.h"
#include "geometry/DocZoom.h"
#include "platform/files/File.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDib;
class CPalette;
class CShapeDocument;

namespace formatQV60 {

class archive;

// The base of every record class. Records are created empty and filled by serialize.
struct serializable {
    virtual ~serializable() = default;
    virtual void serialize(archive& ar) {}
};

class archive {
public:
    // Storing when file is not null, otherwise loading. Ratio 1:1, no block loaded.
    explicit archive(CFile* file = nullptr);
    archive(CFile* file, bool v70) : archive(file) { m_v70 = v70; }
    virtual ~archive() = default;
    archive(const archive&) = delete;
    archive& operator=(const archive&) = delete;

    bool IsStoring() const { return m_file != nullptr; }
    // Version 7.0 files share this archive; the records and structures whose 7.0 form differs
    // ask which one they are reading or writing.
    bool IsV70() const { return m_v70; }
    void SetV70(bool v70) { m_v70 = v70; }
    bool IsLoading() const { return m_file == nullptr; }
    // The stream written to; the export switches it between the output and memory files.
    CFile* GetFile() const { return m_file; }
    void SetFile(CFile* file) { m_file = file; }

    // Loading: the block the values are taken from (the caller keeps it alive).
    void SetBlock(std::span<const std::uint8_t> block);
    std::size_t GetRemaining() const { return m_reader.GetRemaining(); }
    std::size_t GetPosition() const { return m_reader.GetPosition(); }

    // The length ratio applied to scaled values: stored as value x den / num, loaded as file
    // value x num / den. A term of 0 or below raises CArchiveException(badFormat).
    void SetRatio(std::int32_t numerator, std::int32_t denominator);
    std::int32_t GetRatioNum() const { return m_ratioNum; }
    std::int32_t GetRatioDen() const { return m_ratioDen; }

    // One value each way.
    void Value(std::uint8_t& v);
    void Value(std::int8_t& v);
    void Value(std::uint16_t& v);
    void Value(std::int16_t& v);
    void Value(std::uint32_t& v);
    void Value(std::int32_t& v);
    void Value(std::uint64_t& v);
    void Value(std::int64_t& v);
    void Value(float& v);
    void Value(double& v);
    template <class T, std::size_t N> void Value(std::array<T, N>& values)
    {
        for (auto& v : values)
            Value(v);
    }
    // Lengths through the ratio.
    void Scaled(float& v);
    void Scaled(double& v);
    template <class T, std::size_t N> void Scaled(std::array<T, N>& values)
    {
        for (auto& v : values)
            Scaled(v);
    }
    // A 32-bit byte count, then the bytes, unchanged.
    void String(std::string& text);
    // One length byte (the length modulo 256 when storing), then the bytes.
    void ShortString(std::string& text);
    // A byte run of fixed length.
    void Bytes(std::uint8_t* data, std::size_t count);

    // Loading: refuses (CArchiveException(endOfFile)) a count of elements of at least
    // minBytes each that the bytes left cannot hold, before the caller sizes anything.
    void CheckCount(std::uint64_t count, std::size_t minBytes) const;
    // count elements, each through its own serialize (or Value for scalars). Loading checks the
    // count first and sizes the vector; storing writes the first count elements, which must
    // exist (CArchiveException(badFormat) otherwise: the record's count and its array disagree).
    template <class T> void Array(std::vector<T>& elements, std::uint64_t count, std::size_t minBytes)
    {
        SizeArray(elements, count, minBytes);
        for (std::size_t i = 0; i < std::size_t(count); ++i)
            Element(elements[i]);
    }

    // Value reads that return the value (loading only): framing fields, counts, lengths.
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::uint64_t ReadU64();

private:
    template <class T> void SizeArray(std::vector<T>& elements, std::uint64_t count, std::size_t minBytes)
    {
        if (IsLoading()) {
            CheckCount(count, minBytes);
            elements.clear();
            elements.resize(std::size_t(count));
        } else if (count > elements.size()) {
            ThrowBadResourceData();
        }
    }
    template <class T> void Element(T& element)
    {
        if constexpr (std::is_arithmetic_v<T>)
            Value(element);
        else
            element.serialize(*this);
    }
    void Put(const void* bytes, std::size_t count);
    template <class U> void Integer(U& v);
    std::uint64_t TakeInteger(std::size_t width);

    CFile* m_file = nullptr;
    CResourceDataReader m_reader{{}};
    std::int32_t m_ratioNum = 1;
    std::int32_t m_ratioDen = 1;
    bool m_v70 = false;
};

// The context of one import or export run, beside the values: the tables the record
// conversions fill and read. Opening and saving drawings fill the rest.
class converter : public archive {
public:
    explicit converter(CFile* file = nullptr, bool v70 = false) : archive(file, v70) {}

    // Export: the font-table id of a face with its character set, given in order of first use.
    std::int16_t FontId(const std::string& face, int charset);

    // File position at which the record being written began.
    std::int64_t recordStart = 0;
    // The document's palette, for resolving palette colours (export).
    const CPalette* palette = nullptr;
    // Export: the document's fill-palette pattern count; bitmaps owned by pens and fills are
    // numbered after it, in the order they are met.
    std::int32_t patternCount = 0;
    std::vector<const CDib*> ownedPatterns;
    // Import: font table of the file, id to face name.
    std::map<std::int16_t, std::string> fontNamesById;
    // Export: face names and their character sets, in font-id order.
    std::vector<std::string> fontNames;
    std::vector<int> fontCharsets;
    // Export: running number of shapes written and the property items written after a shape.
    std::int32_t objectCounter = 0;
    std::int32_t extraItemCount = 0;

    // Export: the pattern number of a bitmap owned by a pen or fill; a bitmap met for the
    // first time is appended to ownedPatterns.
    std::int32_t OwnedPatternNumber(const CDib* bitmap);
    // Export: the object number of a shape in this file, 1, 2, 3 ... in order of first use.
    std::int64_t ObjectId(const void* shape);

    // Export context of the shape records: the drawing (none when records are written on their
    // own) and its zoom, at which text frames record their rectangles in pixels.
    const CShapeDocument* document = nullptr;
    DocZoom zoom;
    std::span<const std::uint8_t> dashTable;
    // The group or meta-polygon whose members are being written, null at layer level.
    const void* currentParent = nullptr;
    bool parentIsMetaPoly = false;
    // Images of bitmap shapes in the order of their records' bitmap numbers.
    std::vector<const CDib*> bitmaps;
    // Shapes made for the save (edges of meta-polygons): alive until the file is written, so
    // that no object number is used twice.
    std::vector<std::shared_ptr<void>> temporaries;
    // Shapes whose records were written.
    std::unordered_set<const void*> written;

private:
    std::unordered_map<const void*, std::int64_t> m_objectIds;
};

// Writer: writes again, at an earlier offset of the archive's file, what is known only later
// (a length, a size, a blob's place), then returns to where the file was.
template <class Write> void WriteBack(archive& ar, std::uint64_t offset, Write write)
{
    CFile& file = *ar.GetFile();
    const std::uint64_t back = file.GetPosition();
    file.Seek(std::int64_t(offset), CFile::begin);
    write();
    file.Seek(std::int64_t(back), CFile::begin);
}

} // namespace formatQV60
