#pragma once

// Storing a version-6.0 structure into bytes and loading it back.

#include "formats/qv60/QV60Archive.h"
#include "platform/files/MemFile.h"

#include <cstdint>
#include <vector>

namespace qv60test {

// The bytes fn writes through a storing converter (ratio num:den).
template <class Fn> std::vector<std::uint8_t> Store(Fn fn, std::int32_t num = 1, std::int32_t den = 1)
{
    CMemFile file;
    formatQV60::converter ar(&file);
    ar.SetRatio(num, den);
    fn(ar);
    return file.Detach();
}

// fn reads from the bytes through a loading converter; returns the bytes left.
template <class Fn>
std::size_t Load(const std::vector<std::uint8_t>& bytes, Fn fn, std::int32_t num = 1, std::int32_t den = 1)
{
    formatQV60::converter ar;
    ar.SetBlock(bytes);
    ar.SetRatio(num, den);
    fn(ar);
    return ar.GetRemaining();
}

// A structure stored and loaded again.
template <class T> T RoundTrip(T value)
{
    const auto bytes = Store([&](formatQV60::archive& ar) { value.serialize(ar); });
    T loaded{};
    Load(bytes, [&](formatQV60::archive& ar) { loaded.serialize(ar); });
    return loaded;
}

} // namespace qv60test
