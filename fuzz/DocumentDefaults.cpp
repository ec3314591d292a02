// Reads the groups of saved document defaults (the settings values a new drawing starts
// from) from arbitrary bytes: the first byte chooses the group, the rest is its value. The
// settings file is outside bytes like any drawing. A group that reads must store and read
// again to the same bytes.

#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

constexpr CZandrelDoc::DefaultsCallback kGroups[] = {
    &CZandrelDoc::SerializeDimEndMarks,       &CZandrelDoc::SerializeDimFormats,
    &CZandrelDoc::SerializeDimStandards,      &CZandrelDoc::SerializeDrawAndPageSetup,
    &CZandrelDoc::SerializeFieldNames,        &CZandrelDoc::SerializeFillPatternsColors,
    &CZandrelDoc::SerializeLineSettings,      &CZandrelDoc::SerializeScaleAndLayerSetup,
    &CZandrelDoc::SerializeTextSettings,
};

std::vector<std::uint8_t> Store(CZandrelDoc& doc, CZandrelDoc::DefaultsCallback group)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    (doc.*group)(ar);
    ar.Close();
    return file.Detach();
}

bool Load(CZandrelDoc& doc, CZandrelDoc::DefaultsCallback group, std::vector<std::uint8_t> bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &doc;
    return (doc.*group)(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CZandrelDoc::DefaultsCallback group = kGroups[data[0] % std::size(kGroups)];
    CZandrelDoc doc;
    try {
        if (!Load(doc, group, std::vector<std::uint8_t>(data + 1, data + size)))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = Store(doc, group);
    CZandrelDoc again;
    if (!Load(again, group, first) || Store(again, group) != first)
        std::abort();
    return 0;
}
