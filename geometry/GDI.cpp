/*
 * Puts the caller's bitmap into a new memory context and selects the earlier object back
 * afterwards.
 */
#include "geometry/GDI.h"

CGDIBitmapDC::CGDIBitmapDC(CDC* reference, CBitmap* bitmap)
{
    CreateCompatibleDC(reference);
    if (bitmap != nullptr && bitmap->GetSafeHandle())
        m_previous = SelectObject(bitmap->GetSafeHandle());
}

CGDIBitmapDC::~CGDIBitmapDC()
{
    if (m_previous)
        SelectObject(m_previous);
}
