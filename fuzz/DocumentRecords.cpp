// Reads the report, saved-view and printer-settings records of a drawing from arbitrary bytes:
// the first byte chooses the record, the rest is the archive. Whatever reads must write back
// and read again to the same bytes.

#include "document/PrinterSettings.h"
#include "document/QVReport.h"
#include "document/SavedView.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template <class T> std::vector<std::uint8_t> Store(const T& object, bool asReference)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    if (asReference)
        ar << static_cast<const CObject*>(&object);
    else
        const_cast<T&>(object).Serialize(ar);
    ar.Close();
    return file.Detach();
}

template <class T> std::unique_ptr<T> Load(std::vector<std::uint8_t> bytes, bool asReference)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    if (!asReference) {
        auto object = std::make_unique<T>();
        object->Serialize(ar);
        return object;
    }
    T* object = nullptr;
    ar >> object;
    return std::unique_ptr<T>(object);
}

template <class T> void RoundTrip(const std::vector<std::uint8_t>& bytes, bool asReference)
{
    std::unique_ptr<T> first;
    try {
        first = Load<T>(bytes, asReference);
    } catch (const CException&) {
        return;
    }
    if (first == nullptr)
        return;
    const auto stored = Store(*first, asReference);
    const auto second = Load<T>(stored, asReference);
    if (second == nullptr || Store(*second, asReference) != stored)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 5) {
    case 0:
        RoundTrip<CQVReport>(bytes, false);
        break;
    case 1:
        RoundTrip<CQVReport>(bytes, true);
        break;
    case 2:
        RoundTrip<CSavedView>(bytes, true);
        break;
    case 3: {
        RoundTrip<CPrinterSettings>(bytes, false);
        CPrinterSettings settings;
        try {
            CMemFile file(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
            CArchive ar(&file, CArchive::load);
            settings.Serialize(ar);
        } catch (const CException&) {
            return 0;
        }
        // The getters read only what the block holds; the setters make a block they can write.
        (void)settings.GetOrientation();
        (void)settings.GetScale();
        (void)settings.GetPaperSize();
        (void)settings.GetCustomPaperSize();
        (void)settings.GetFormName();
        settings.SetPaperSize(9);
        settings.SetCustomPaperSize(100000, -5);
        break;
    }
    default:
        RoundTrip<CSavedView>(bytes, false);
        break;
    }
    return 0;
}
