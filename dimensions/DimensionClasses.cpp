/*
 * Lets the shape base work with labels and associative dimensions through an interface, without
 * knowing their classes. The calls are casts, field accesses or constructions on the real types,
 * and the one shared instance holds no state of its own.
 */
#include "dimensions/DimensionClasses.h"

#include "shapes/DimensionServices.h"

namespace {

class CDimensionClassServices : public CDimensionServices {
public:
    const CRuntimeClass* GetLabelClass() const override { return RUNTIME_CLASS(CQVDimStr); }
    CQVShape* LabelAsShape(CQVDimStr* label) const override { return label; }
    // Gives null for an object of another class, so a caller can probe with it.
    CQVDimStr* ObjectAsLabel(CObject* object) const override { return dynamic_cast<CQVDimStr*>(object); }
    bool IsLabelShown(const CQVDimStr* label) const override { return label->shown; }
    void SetLabelShown(CQVDimStr* label, bool shown) const override { label->shown = shown; }
    void SetLabelOwner(CQVDimStr* label, CQVShape* owner) const override { label->owner = owner; }
    bool IsAreaLabel(const CQVDimStr* label) const override { return dynamic_cast<const CQVArea*>(label) != nullptr; }
    bool IsAssociativeDimension(const CQVShape* shape) const override
    {
        return shape != nullptr && shape->IsKindOf(RUNTIME_CLASS(CQVAssocDim));
    }
    CQVDimStr* NewAreaLabel(bool shown, CQVShape* owner) const override { return new CQVArea(shown, owner); }
    void SetLabelStrings(CQVDimStr* label, CDrawContext* dc, const std::string& value,
                         const std::string& tolerance1, const std::string& tolerance2) const override
    {
        label->SetStrings(dc, value, tolerance1, tolerance2);
        label->UpdateExtents();
    }
};

} // namespace

CDimensionServices& GetDimensionClassServices()
{
    // Built on the first call, so it is ready even when a static initialiser elsewhere asks for it
    // before main.
    static CDimensionClassServices services;
    return services;
}

bool InstallDimensionClassServices()
{
    SetDimensionServices(&GetDimensionClassServices());
    // The constant result lets the header's inline variable run this call as its initialiser.
    return true;
}
