#pragma once

// The container of R2007 (AC1021) DWG files. After the same 0x80 bytes of meta data as R2004, a
// 0x400-byte header page holds three Reed-Solomon code words, interleaved; their data bytes
// carry the compressed file header, which locates two system pages: the page map (each page's
// size and id, hence its address from 0x480 on) and the section map (each named section's
// size, encoding and pages with their sizes, check sum and CRC). System pages repeat their data
// several times within their code words; data pages are Reed-Solomon coded as their section
// says (interleaved or not) and compressed with the R2007 compression.
//
// The code is systematic (data bytes first, parity after), so an intact file needs only its
// data bytes; the parity is not used to correct errors: damage is caught by the CRCs and check
// sums instead. Sections of encoding 1 store their pages' bytes as they are, with no room for
// parity (a page of 0x80 bytes in the file holds 0x4C). Every size, offset, id and count read is checked
// against the file's size and the section budget before use.

#include "exchange/dwg/DwgFile.h"
#include "exchange/dwg/DwgPagedFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Gathers the data bytes of `blocks` Reed-Solomon code words of 255 bytes with k data bytes
// each. Interleaved: byte i of word j lies at blocks * i + j; otherwise the words' data blocks
// lie one after another before all the parity. out receives blocks * k bytes.
void DwgReedSolomonData(const std::uint8_t* in, std::size_t blocks, std::size_t k, bool interleaved,
                        std::uint8_t* out);

struct DwgR2007Page {
    std::uint64_t start = 0; // offset of the page's data in its section
    std::uint64_t id = 0;
    std::uint64_t address = 0; // in the file, from the page map
    std::uint64_t size = 0;    // decompressed
    std::uint64_t compressedSize = 0;
    std::uint64_t checksum = 0;
    std::uint64_t crc = 0;
};

struct DwgR2007Section {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t encrypted = 0; // 0 no, 1 yes, 2 unknown
    bool interleaved = true;     // encoding 4: code words interleaved; 1: the bytes as they are
    std::vector<DwgR2007Page> pages;
};

class CDwgR2007File {
public:
    // Reads and checks the header page, the page map and the section map of the file's bytes,
    // which must outlive this object. Throws CDxfReadError for damage.
    CDwgR2007File(const std::vector<std::uint8_t>& bytes, DwgReadOptions options = {});

    int maintenance = 0;
    int codePage = 0;
    std::uint32_t securityFlags = 0;

    bool Encrypted() const
    {
        return (securityFlags & (DwgSecurity::kDataEncrypted | DwgSecurity::kPropertiesEncrypted)) != 0;
    }
    const std::vector<DwgR2007Section>& Sections() const { return m_sections; }
    // The section of a name; null when the file has none.
    const DwgR2007Section* Find(std::string_view name) const;
    // The section assembled from its pages, each checked and decompressed; one step per page.
    std::vector<std::uint8_t> Read(const DwgR2007Section& section,
                                   const std::function<void()>& step = {}) const;

private:
    struct PageLocation {
        std::uint64_t id;
        std::uint64_t address;
        std::uint64_t size;
    };
    struct SystemPage {
        std::uint64_t compressedSize;
        std::uint64_t size;
        std::uint64_t repeats;
        std::uint64_t crcCompressed;
        std::uint64_t crc;
        std::uint64_t seed;
    };

    void ReadHeaderPage();
    std::vector<std::uint8_t> ReadSystemPage(std::uint64_t address, std::uint64_t room,
                                             const SystemPage& page, std::uint64_t near) const;
    void ReadPageMap(const std::vector<std::uint8_t>& map, std::uint64_t maxId, std::uint64_t near);
    void ReadSectionMap(const std::vector<std::uint8_t>& map, std::uint64_t near);
    const PageLocation& Page(std::uint64_t id, std::uint64_t near) const;
    void ReadDataPage(const DwgR2007Section& section, const DwgR2007Page& page, std::uint8_t* out,
                      std::vector<std::uint8_t>& scratch) const;
    bool Checking() const { return m_options.checkIntegrity; }

    const std::uint8_t* m_data;
    std::uint64_t m_size;
    DwgReadOptions m_options;
    std::uint64_t m_budget;
    std::uint64_t m_crcSeed = 0;
    std::vector<PageLocation> m_pages; // by id
    std::vector<DwgR2007Section> m_sections;
};
