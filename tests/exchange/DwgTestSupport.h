#pragma once

// What the DWG tests share: a sample drawing's bytes, bytes read as text, and the message of a read
// that fails.

#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dwgtest {

using Bytes = std::vector<std::uint8_t>;

// The bytes of tests/data/dwg/<name>.
inline Bytes Fixture(const std::string& name)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dwg/" + name));
    return Bytes(bytes.begin(), bytes.end());
}

inline std::string Text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// The message of the CDxfReadError that read throws, or "no error".
inline std::string ReadFailure(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CDxfReadError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace dwgtest
