// A later start's hand-over as the running program receives it: a header, then the payload it
// announces. Nothing may crash, and a decoded message must encode back to the same bytes.

#include "platform/system/SingleInstance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHandOverHeaderSize)
        return 0;
    const std::optional<std::size_t> payload = HandOverPayloadSize(data);
    if (!payload || *payload > size - kHandOverHeaderSize)
        return 0;
    const std::optional<HandOver> message = DecodeHandOverPayload(data + kHandOverHeaderSize, *payload);
    if (message) {
        const std::vector<unsigned char> again = EncodeHandOver(*message);
        if (again.size() != kHandOverHeaderSize + *payload ||
            std::memcmp(again.data(), data, again.size()) != 0)
            std::abort();
    }
    return 0;
}
