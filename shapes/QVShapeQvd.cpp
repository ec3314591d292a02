// The shape records of the .qvd format: the common head, the fill and the trailing records.

#include "shapes/QvdContext.h"
#include "shapes/QVFillShape.h"

int CQVShape::WriteQvd(CQvdContext&)
{
    return 0;
}

void CQVShape::WriteQvdExtras(CQvdContext&)
{
}

int CQVFillShape::WriteQvd(CQvdContext& context)
{
    return CQVShape::WriteQvd(context);
}
