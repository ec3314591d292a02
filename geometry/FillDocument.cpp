#include "geometry/FillDocument.h"

#include "platform/files/Archive.h"

#include <cstddef>
#include <typeinfo>

CFillDocument* GetFillDocument(const CArchive& ar)
{
    CObject* document = ar.m_pDocument;
    if (document == nullptr)
        return nullptr;
    // Every pen and fill record asks, and a cross cast walks the class tree comparing type
    // names: the answer for the document's class is kept, as the place of the interface
    // within it (the same for every object of that class).
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool fills = false;
    };
    thread_local Known known;
    const std::type_info* type = &typeid(*document);
    if (type != known.type) {
        CFillDocument* cast = dynamic_cast<CFillDocument*>(document);
        known.type = type;
        known.fills = cast != nullptr;
        known.offset =
            cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(document) : 0;
        return cast;
    }
    return known.fills ? reinterpret_cast<CFillDocument*>(reinterpret_cast<char*>(document) + known.offset)
                       : nullptr;
}

int GetArchiveVersion(const CArchive& ar)
{
    const CFillDocument* document = GetFillDocument(ar);
    return document ? document->GetDocVersion() : CFillDocument::kCurrentVersion;
}
