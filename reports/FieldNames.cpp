/*
 * Copies the names out of the drawing and back; setting them, even unchanged, marks it modified.
 */
#include "reports/FieldNames.h"

#include "document/ZandrelDoc.h"

FieldNames GetFieldNames(const CZandrelDoc& document)
{
    return document.m_fieldNames;
}

void SetFieldNames(CZandrelDoc& document, const FieldNames& names)
{
    document.m_fieldNames = names;
    document.SetModifiedFlag(true);
}
