// Reads object references, counts, strings and primitives from arbitrary bytes through
// the archive. Any CException is a clean refusal; crashes, leaks and huge allocations are
// the faults this looks for.

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <cstdint>
#include <set>

namespace {

// Every object the reader creates is kept here and freed after the run (those that the
// archive frees itself leave as they go): no object here deletes another.
std::set<CObject*>& Live()
{
    static std::set<CObject*> live;
    return live;
}

class CFuzzTracked : public CObject {
public:
    CFuzzTracked() { Live().insert(this); }
    ~CFuzzTracked() override { Live().erase(this); }
};

class CFuzzShape : public CFuzzTracked {
    ZANDREL_SERIAL(CFuzzShape, CObject, 1)
    void Serialize(CArchive& ar) override
    {
        std::int16_t kind = 0;
        std::int32_t colour = 0;
        double width = 0;
        bool filled = false;
        std::string label;
        ar >> kind >> colour >> width >> filled >> label;
        std::uint8_t raw[8];
        if (ar.Read(raw, sizeof raw) != sizeof raw)
            throw CArchiveException(CArchiveException::endOfFile);
    }
};

class CFuzzGroup : public CFuzzTracked {
    ZANDREL_SERIAL(CFuzzGroup, CObject, 2 | VERSIONABLE_SCHEMA)
    void Serialize(CArchive& ar) override
    {
        const std::uint32_t schema = ar.GetObjectSchema();
        const std::uint64_t count = ar.ReadCount();
        for (std::uint64_t i = 0; i < count; ++i)
            ar.ReadObject(nullptr);
        if (schema >= 2) {
            std::string name;
            ar >> name;
        }
    }
};

class CFuzzLink : public CFuzzTracked {
    ZANDREL_SERIAL(CFuzzLink, CObject, 1)
    void Serialize(CArchive& ar) override
    {
        ar.ReadReference(RUNTIME_CLASS(CFuzzShape));
        ar.ReadReference(RUNTIME_CLASS(CFuzzShape));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(const_cast<std::uint8_t*>(data), data != nullptr ? size : 0);
    try {
        CArchive ar(&file, CArchive::load);
        while (ar.GetBytesLeft() > 0)
            ar.ReadObject(nullptr);
    } catch (const CException&) {
    }
    while (!Live().empty())
        delete *Live().begin();
    return 0;
}
