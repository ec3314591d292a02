#pragma once

// Scoped device-context savers: each changes one piece of a device context's state for the
// lifetime of a stack object and puts the previous value back when it goes, so nested savers undo
// in reverse order, also when an exception unwinds the stack.

#include "platform/drawing/DC.h"

class CGDI {
public:
    explicit CGDI(CDC* dc) : dc(dc) {}
    virtual ~CGDI() { dc = nullptr; }
    CGDI(const CGDI&) = delete;
    CGDI& operator=(const CGDI&) = delete;

protected:
    CDC* dc; // not owned
};

// Selects a pen, brush, font or bitmap. An object without a handle (or none) selects nothing and
// restores nothing. The previous object is kept by its handle, so it stays valid for the restore.
template <class T> class CGDIObject : public CGDI {
public:
    CGDIObject(CDC* dc, T* object) : CGDI(dc)
    {
        if (object != nullptr && object->GetSafeHandle())
            saved = dc->SelectObject(object->GetSafeHandle());
    }
    ~CGDIObject() override
    {
        if (saved) {
            dc->SelectObject(saved);
            saved = nullptr;
        }
    }

private:
    HGDIOBJ saved;
};

class CGDIStockObject : public CGDI {
public:
    CGDIStockObject(CDC* dc, int stockObject) : CGDI(dc)
    {
        if (CGdiObject* previous = dc->SelectStockObject(stockObject))
            saved = previous->GetSafeHandle();
    }
    ~CGDIStockObject() override
    {
        if (saved)
            dc->SelectObject(saved);
    }

private:
    HGDIOBJ saved;
};

// A saver of one value: Set(dc, value) answers the previous value.
template <class V, V (CDC::*Set)(V)> class CGDIValue : public CGDI {
public:
    CGDIValue(CDC* dc, V value) : CGDI(dc), saved((dc->*Set)(value)) {}
    ~CGDIValue() override { (dc->*Set)(saved); }

private:
    V saved;
};

class CGDIBackMode : public CGDIValue<int, &CDC::SetBkMode> {
    using CGDIValue::CGDIValue;
};
class CGDIBackColor : public CGDIValue<COLORREF, &CDC::SetBkColor> {
    using CGDIValue::CGDIValue;
};
class CGDITextColor : public CGDIValue<COLORREF, &CDC::SetTextColor> {
    using CGDIValue::CGDIValue;
};
class CGDITextAlign : public CGDIValue<UINT, &CDC::SetTextAlign> {
    using CGDIValue::CGDIValue;
};
class CGDIArcDirection : public CGDIValue<int, &CDC::SetArcDirection> {
    using CGDIValue::CGDIValue;
};
class CGDIROP : public CGDIValue<int, &CDC::SetROP2> {
    using CGDIValue::CGDIValue;
};

// A memory device context with the caller's bitmap selected, for one scope. Compatible with the
// reference context, or with the screen when there is none. The bitmap stays the caller's and is
// deselected when the scope ends, so it can be used or deleted afterwards.
class CGDIBitmapDC : public CDC {
public:
    CGDIBitmapDC(CDC* reference, CBitmap* bitmap);
    ~CGDIBitmapDC() override;

private:
    HGDIOBJ m_previous;
};
