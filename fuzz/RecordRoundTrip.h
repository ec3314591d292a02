#pragma once

// The harness of the sister formats' record fuzz targets: what loads from the bytes must
// store, load again and store to the same bytes, in the version given.

#include "formats/qv60/QV60Archive.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

template <class Fn> std::vector<std::uint8_t> StoreVersion(bool v70, Fn fn)
{
    CMemFile file;
    formatQV60::converter ar(&file, v70);
    fn(ar);
    return file.Detach();
}

template <class Fn> void LoadVersion(bool v70, const std::vector<std::uint8_t>& bytes, Fn fn)
{
    formatQV60::converter ar(nullptr, v70);
    ar.SetBlock(bytes);
    fn(ar);
}

// Loads with read, stores with write; the stored form must load and store again unchanged.
template <class Read, class Write>
void RoundTripVersion(bool v70, const std::vector<std::uint8_t>& bytes, Read read, Write write)
{
    try {
        LoadVersion(v70, bytes, read);
    } catch (const CArchiveException&) {
        return;
    }
    const auto first = StoreVersion(v70, write);
    LoadVersion(v70, first, read);
    if (StoreVersion(v70, write) != first)
        std::abort();
}
