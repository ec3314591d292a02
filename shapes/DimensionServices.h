#pragma once

// What the shape base needs of the measure texts that serve as area labels, which are shapes
// of the dimension classes: their shown flag and owner, making and filling a new area label,
// and telling labels and associative dimensions apart. The dimension classes install an
// implementation when the program starts; until then shapes carry no labels (a record with
// a label reads as a bad class).

#include <string>

class CDrawContext;
class CObject;
class CQVDimStr;
class CQVShape;
struct CRuntimeClass;

class CDimensionServices {
public:
    virtual ~CDimensionServices() = default;

    // The class a label is read as from the native archive.
    virtual const CRuntimeClass* GetLabelClass() const = 0;
    virtual CQVShape* LabelAsShape(CQVDimStr* label) const = 0;
    // The object as a label; nullptr when it is none.
    virtual CQVDimStr* ObjectAsLabel(CObject* object) const = 0;
    virtual bool IsLabelShown(const CQVDimStr* label) const = 0;
    virtual void SetLabelShown(CQVDimStr* label, bool shown) const = 0;
    virtual void SetLabelOwner(CQVDimStr* label, CQVShape* owner) const = 0;
    // A label that is an area label (as opposed to another measure text).
    virtual bool IsAreaLabel(const CQVDimStr* label) const = 0;
    virtual bool IsAssociativeDimension(const CQVShape* shape) const = 0;
    // A new area label with empty strings; the caller owns it.
    virtual CQVDimStr* NewAreaLabel(bool shown, CQVShape* owner) const = 0;
    // Sets the label's value and tolerances, lays it out and updates its extents.
    virtual void SetLabelStrings(CQVDimStr* label, CDrawContext* dc, const std::string& value,
                                 const std::string& tolerance1, const std::string& tolerance2) const = 0;
};

// The installed services, or nullptr.
CDimensionServices* GetDimensionServices();
// Installs the services (not owned); returns the ones installed before.
CDimensionServices* SetDimensionServices(CDimensionServices* services);
