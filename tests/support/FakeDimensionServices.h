#pragma once

// A stand-in for the dimension classes in shape tests: a test-only label class that plays the
// area label, and the services that let the shape base reach it. Install with
// CScopedDimensionServices for the length of a test.

#include "platform/Archive.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVFillShape.h"

#include <string>

namespace testsupport {

class CTestAreaLabel : public CQVFillShape {
    ZANDREL_SERIAL(CTestAreaLabel, CQVFillShape, 1)

public:
    // One handle: the label's position.
    int GetNumShapeHandles() const override { return 1; }
    LongPoint* GetShapeHandle(LongPoint* out, int) const override
    {
        *out = position;
        return out;
    }
    void SetShapeHandle(int, const LongPoint& p) override { position = p; }
    void Serialize(CArchive& ar) override
    {
        CQVFillShape::Serialize(ar);
        if (ar.IsStoring())
            ar << shown << position;
        else
            ar >> shown >> position;
    }

    bool shown = true;
    CQVShape* owner = nullptr;
    LongPoint position;
    std::string value;
};

// The label type is opaque to the shapes; the stand-in travels through it unchanged.
inline CQVDimStr* AsDimStr(CTestAreaLabel* label)
{
    return reinterpret_cast<CQVDimStr*>(label);
}
inline CTestAreaLabel* AsTestLabel(CQVDimStr* label)
{
    return reinterpret_cast<CTestAreaLabel*>(label);
}
inline const CTestAreaLabel* AsTestLabel(const CQVDimStr* label)
{
    return reinterpret_cast<const CTestAreaLabel*>(label);
}

class CFakeDimensionServices : public CDimensionServices {
public:
    const CRuntimeClass* GetLabelClass() const override { return RUNTIME_CLASS(CTestAreaLabel); }
    CQVShape* LabelAsShape(CQVDimStr* label) const override { return AsTestLabel(label); }
    CQVDimStr* ObjectAsLabel(CObject* object) const override
    {
        return AsDimStr(dynamic_cast<CTestAreaLabel*>(object));
    }
    bool IsLabelShown(const CQVDimStr* label) const override { return AsTestLabel(label)->shown; }
    void SetLabelShown(CQVDimStr* label, bool shown) const override { AsTestLabel(label)->shown = shown; }
    void SetLabelOwner(CQVDimStr* label, CQVShape* owner) const override
    {
        AsTestLabel(label)->owner = owner;
    }
    bool IsAreaLabel(const CQVDimStr*) const override { return true; }
    bool IsAssociativeDimension(const CQVShape* shape) const override { return shape == dimension; }
    CQVDimStr* NewAreaLabel(bool shown, CQVShape* owner) const override
    {
        auto* label = new CTestAreaLabel;
        label->shown = shown;
        label->owner = owner;
        return AsDimStr(label);
    }
    void SetLabelStrings(CQVDimStr* label, CDrawContext*, const std::string& value, const std::string&,
                         const std::string&) const override
    {
        AsTestLabel(label)->value = value;
        AsTestLabel(label)->UpdateExtents();
    }

    const CQVShape* dimension = nullptr; // the one shape that counts as an associative dimension
};

class CScopedDimensionServices {
public:
    explicit CScopedDimensionServices(CDimensionServices* services)
        : m_previous(SetDimensionServices(services))
    {
    }
    ~CScopedDimensionServices() { SetDimensionServices(m_previous); }
    CScopedDimensionServices(const CScopedDimensionServices&) = delete;
    CScopedDimensionServices& operator=(const CScopedDimensionServices&) = delete;

private:
    CDimensionServices* m_previous;
};

} // namespace testsupport
