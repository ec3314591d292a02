#include "geometry/FillDocument.h"

#include "platform/Archive.h"

CFillDocument* GetFillDocument(const CArchive& ar)
{
    return dynamic_cast<CFillDocument*>(ar.m_pDocument);
}

int GetArchiveVersion(const CArchive& ar)
{
    const CFillDocument* document = GetFillDocument(ar);
    return document ? document->GetDocVersion() : CFillDocument::kCurrentVersion;
}
