#pragma once

// What the three dimension tools share: the preview's pieces (anchor markers, the dimension
// line with its leader, the text's box) and the steps that turn a placed preview into a
// dimension of the drawing.

#include "geometry/LongPoint.h"

#include <memory>

class CDC;
class CQVAssocDim;
class CQVDimStr;
class CZandrelView;
struct DimData;

// Cursor labels of the dimension tools.
constexpr int kLabelFirstPoint = 682;
constexpr int kLabelSecondPoint = 683;
constexpr int kLabelNextPoint = 684;
constexpr int kLabelDimAnchor = 688;
constexpr int kLabelClickLine = 692;
constexpr int kLabelFirstLine = 693;
constexpr int kLabelSecondLine = 694;
constexpr int kLabelClickRadial = 695;

// The cross in a circle that marks a chosen anchor, at a document point.
void DrawAnchorMarker(CDC& dc, const CZandrelView& view, const LongPoint& at);
// The dimension line, then the leader and shoulder where they have a length.
void DrawDimLinePath(CDC& dc, const CZandrelView& view, const DimData& data);
void DrawSegment(CDC& dc, const CZandrelView& view, const LongPoint& a, const LongPoint& b);
// The text object's outline through a drawing context of the view.
void DrawDimTextOutline(CDC& dc, CZandrelView& view, CQVDimStr& text);
// A new text for a dimension being placed: shown, of no shape, in the drawing's text
// attributes.
std::unique_ptr<CQVDimStr> NewDimText(CZandrelView& view);

// The creation steps: the undo step, then the text (in the drawing's fill) goes to the
// dimension; the drawing's pen (the thinnest width with thin), arrows outside with
// arrowsOutside; laid out, added at the front of the active layer (the drawing grown to hold
// it, value and all) and selected (alone unless addToSelection). Takes both; false without a
// drawing or layer.
bool AddToolDimension(CZandrelView& view, std::unique_ptr<CQVAssocDim> dimension,
                      std::unique_ptr<CQVDimStr> text, bool thin, bool arrowsOutside, bool addToSelection);
// Whether new dimensions are tied to what they measure.
bool LinkingDimensions();
