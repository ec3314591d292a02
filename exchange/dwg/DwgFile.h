#pragma once

// A DWG file held in memory with what its frame tells: the release, the code page, the
// section locators, the class list, the object map (handle to file offset) and where the
// header variables lie. OpenDwgFile reads and checks the frame of an R13, R14 or R2000 file:
// every seeker and size inside the file, the sentinels and the check sums of the file header,
// the header variables, the classes and each object-map section.

#include "exchange/dwg/DwgBitCursor.h"
#include "exchange/dwg/DwgVersion.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the reader checks. Only the fuzz harness turns the checks off, so that mutated files
// reach the parsers behind them.
struct DwgReadOptions {
    bool checkIntegrity = true; // sentinels and check sums
};

struct DwgSectionLocator {
    int record = 0;
    std::uint32_t seeker = 0;
    std::uint32_t size = 0;
};

// An object-map section holds at most this many bytes of (handle, offset) steps.
constexpr std::size_t kMaxMapSection = 2032;

// Locator record numbers.
constexpr int kDwgHeaderRecord = 0;
constexpr int kDwgClassesRecord = 1;
constexpr int kDwgObjectMapRecord = 2;

struct DwgClass {
    int number = 0; // 500 and up: the object type of this class's objects
    int proxyFlags = 0;
    std::string appName;
    std::string cppClassName;
    std::string dxfName;
    bool wasZombie = false;
    int itemClassId = 0; // 0x1F2: the class makes entities, 0x1F3: other objects

    bool MakesEntities() const { return itemClassId == 0x1F2; }
};

struct DwgMapEntry {
    std::uint64_t handle = 0;
    std::uint64_t offset = 0; // of the object's size field, from the start of the file
};

class CDwgFile {
public:
    CDwgFile(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options)
        : m_bytes(std::move(bytes)), m_version(version), m_options(options)
    {
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    DwgVersion Version() const { return m_version; }
    const DwgReadOptions& Options() const { return m_options; }

    // The code page number of the file header, and its name as DXF files give it ("ANSI_1252";
    // empty for a number without one).
    int codePage = 0;
    // R2004 and later: the pages decompressed to read the file (one progress step each).
    int pagesRead = 0;
    // R2004 and later: the maintenance version of the file header (the header and class
    // sections of R2010 and R2013 carry a second size when it is above 3).
    int maintenance = 0;
    std::vector<DwgSectionLocator> locators;
    // The header variables' bits (after the size, up to the check sum).
    std::uint64_t headerBegin = 0, headerEnd = 0;
    std::vector<DwgClass> classes;
    // By increasing handle.
    std::vector<DwgMapEntry> objectMap;

    // The cursor over the header variables.
    CDwgBitCursor HeaderCursor() const;
    // R2004 and later: the header section's bytes (apart from the objects, which are the file's
    // bytes) and the variables' bits within them.
    void SetHeaderBytes(std::vector<std::uint8_t> bytes, std::uint64_t beginBit, std::uint64_t endBit);
    // The class of an object type of 500 or more; null when the file has none.
    const DwgClass* FindClass(int type) const;
    // The map entry of a handle; null when the map lacks it.
    const DwgMapEntry* FindObject(std::uint64_t handle) const;

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint8_t> m_headerBytes;
    DwgVersion m_version;
    DwgReadOptions m_options;
};

// The DXF name of a file header's code page number ("ANSI_1252" for 30); empty when unknown.
std::string DwgCodePageName(int number);

// Reads and writes report progress once per this many objects.
constexpr std::size_t kDwgProgressObjects = 1024;

// How a read reports its progress: the number of steps it will take (from R2004 on first the
// pages to decompress, one step each; then, once the object map is read, the whole read), then
// one step per page, per kDwgProgressObjects objects framed and again per as many read into
// the drawing. step may throw to abandon the read.
struct DwgProgress {
    std::function<void(int steps)> setLimit;
    std::function<void()> step;
};

// Thrown for a drawing whose data is encrypted (protected by a password): nothing of it can be
// read.
class CDwgProtectedError {};

// Reads the frame of an R13-R2000 file (version from its first six bytes), or the paged
// container of an R2004 and later one, R2007's own included (then the file's bytes become those of its
// objects section; the progress limit is set to the pages to decompress, and steps once per page). Throws
// CDxfReadError: "The file ends before its end." when the file header is cut, "The DWG file is damaged near
// byte N." for anything else that breaks the frame (for R2004 and later, N counts within the section at fault
// when the damage lies inside an assembled section); CDwgProtectedError for an encrypted drawing.
CDwgFile OpenDwgFile(std::vector<std::uint8_t> bytes, DwgVersion version, DwgReadOptions options = {},
                     const DwgProgress& progress = {});
