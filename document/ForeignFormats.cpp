#include "document/ForeignFormats.h"

#include "document/ZandrelDoc.h"

CForeignFormats& ForeignFormats()
{
    static CForeignFormats formats;
    return formats;
}

bool CZandrelDoc::LoadQV60(const std::string& path, int flag)
{
    const auto& load = ForeignFormats().loadQV60;
    if (!load)
        throw CUnsupportedFileException(
            "Drawings of version 6.0 of the sister product cannot be opened yet.");
    return load(*this, path, flag);
}

bool CZandrelDoc::LoadQV70(const std::string& path, int flag)
{
    const auto& load = ForeignFormats().loadQV70;
    if (!load)
        throw CUnsupportedFileException(
            "Drawings of version 7.0 of the sister product cannot be opened yet.");
    return load(*this, path, flag);
}
