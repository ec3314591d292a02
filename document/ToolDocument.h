#pragma once

// What the drawing, dimensioning, zoom and rotate tools need of the drawing document beyond
// what the shapes need: the active layer, adding a run of shapes, the modified mark, the
// document's questions, the angle snap, the attributes new shapes take, the dimension settings,
// the view flags and zoom the tools read, and the ruler origin. The drawing document implements
// it; the view hands it to the tools. It is also the zoom source of the document's mappers.
//
// The shape document is a virtual base: the drawing document reaches it through its fill
// palette (CVersionDoc) as well.

#include "geometry/LongPoint.h"
#include "geometry/Mapper.h"
#include "platform/WinTypes.h"
#include "shapes/ShapeDocument.h"

#include <array>
#include <cstdint>

class CDocUserInteraction;
class CLayer;
class CQVShape;
class CQVShapeArray;
class CZoomState;
struct DimFormat;
struct DimStandard;
struct FillModel;
struct ParallelAttr;
struct PenModel;

class CToolDocument : public virtual CShapeDocument, public CDocZoomSource {
public:
    // The layer new shapes go to; null without one.
    virtual CLayer* GetActiveLayer() const = 0;
    // The shapes to the front of the active layer, or in replaced's place (replaced is
    // deleted); one change hint for the run. The layer owns them from then on.
    virtual void AddShapes(const CQVShapeArray& list, CQVShape* replaced = nullptr) = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;
    // Who answers the document's questions and shows its messages.
    virtual CDocUserInteraction& UserInteraction() const = 0;
    // Turns end so that the line from start keeps to the drawing's angle snap; toggle: the key
    // that inverts whether the snap applies is held.
    virtual void ConstrainToAngleSnap(LongPoint& end, const LongPoint& start, bool toggle) const = 0;
    // The units angles are shown in (the angle display code of the drawing's units).
    virtual std::int32_t GetAngleUnits() const = 0;

    // The attributes new shapes take (the text parameters are the shape document's).
    virtual const PenModel& GetCurrentPen() const = 0;
    virtual const FillModel& GetCurrentFill() const = 0;
    virtual const ParallelAttr& GetCurrentParallel() const = 0;

    // The dimension settings: the standard, the format of each kind (0 linear, 1 radial,
    // 2 angular) and the two end marks new dimensions take.
    virtual const DimStandard& GetDimStandard() const = 0;
    virtual const DimFormat& GetDimFormat(int kind) const = 0;
    virtual const std::array<BYTE, 2>& GetDimEndMarks() const = 0;

    // The view state every view of the drawing shares.
    virtual bool GetHideText() const = 0;
    virtual bool GetShowRulers() const = 0;
    virtual const CZoomState& GetZoomState() const = 0;
    // The rulers' origin in document units; setting it does not mark the drawing modified.
    virtual LongPoint GetOrigin() const = 0;
    virtual void SetOrigin(const LongPoint& origin) = 0;
};
