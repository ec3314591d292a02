#pragma once

// The Layout menu's dialogs as the drawing view sees them, apart from their windows: the
// drawing-size values and the page grid they are dragged out on, and the offset that Position
// computes. The dialogs' layer installs the runners at start-up; until then the commands that
// need them are disabled.

#include "geometry/LongPoint.h"
#include "geometry/LongRect.h"

#include <functional>
#include <optional>
#include <string>

class CZandrelDoc;

// What the Drawing Size dialog shows and gives back.
struct DrawingSizeValues {
    int pageWidth = 0; // one page, in points
    int pageHeight = 0;
    int minAcross = 1; // the fewest pages that still hold every shape
    int minDown = 1;
    int across = 1;
    int down = 1;
    int printOrder = 0; // 0: down each column first; 1: across each row first
    bool lastPageFirst = false;
    bool registrationMarks = false;
};

// The drawing's values, the minimum page counts from the extents of all its layers (a shape
// ending exactly on a page edge counts the next page).
DrawingSizeValues GetDrawingSizeValues(const CZandrelDoc& document);
// Stores the five chosen values; the zoom limit follows, hint 4, modified; no undo step.
void StoreDrawingSizeValues(CZandrelDoc& document, const DrawingSizeValues& values);

// The page grid: the largest drawing the program allows, in page cells, of which the chosen
// pages are the top-left block.
class CDrawingSizeGrid {
public:
    explicit CDrawingSizeGrid(const DrawingSizeValues& values);

    // The control's client size: the cell size (at least one pixel) and the page counts of
    // the largest drawing.
    void Resize(int width, int height);
    // A click or a drag at (x, y): the pages up to that cell, within the minimum and the
    // maximum. True when a count changed.
    bool ApplyPoint(int x, int y);
    // A drag applies a point inside the client area grown by a cell to the right and below
    // (by 2 pixels when a cell is smaller than 3).
    bool IsInDragArea(int x, int y) const;

    // "%.2f x %.2f inches" and "%.2f x %.2f cm" of the chosen pages, at most the largest
    // drawing.
    std::string GetInchesText() const;
    std::string GetCentimetresText() const;

    const DrawingSizeValues& GetValues() const { return m_values; }
    DrawingSizeValues& Values() { return m_values; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetMaxAcross() const { return m_maxAcross; }
    int GetMaxDown() const { return m_maxDown; }

private:
    DrawingSizeValues m_values;
    int m_width = 0;
    int m_height = 0;
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_maxAcross = 1;
    int m_maxDown = 1;
};

// Position Document: the drawing's top-left corner in inches (English drawings, 72 units to
// the inch) or centimetres (28 units to the centimetre), and the offset to a typed corner.
class CPositionModel {
public:
    explicit CPositionModel(const CZandrelDoc& document);

    // "inches" or "cm", for both labels (UTF-8).
    const std::string& GetUnitLabel() const { return m_label; }
    double GetLeft() const { return m_left; }
    double GetTop() const { return m_top; }
    // The offset that moves the top-left corner to (left, top), rounded half away from zero;
    // none when the shapes would leave the drawing.
    std::optional<LongPoint> ComputeOffset(double left, double top) const;

private:
    LongRect m_extents;
    double m_unitsPerDisplayed = 72;
    double m_left = 0;
    double m_top = 0;
    std::string m_label;
};

// The dialogs: Set Scale/Units (true on OK, the drawing holding the new settings; on false
// the view restores the drawing), Drawing Size, Position (the offset).
using ScaleUnitsDialogRunner = std::function<bool(CZandrelDoc&)>;
using DrawingSizeDialogRunner = std::function<std::optional<DrawingSizeValues>(const DrawingSizeValues&)>;
using PositionDialogRunner = std::function<std::optional<LongPoint>(const CZandrelDoc&)>;
ScaleUnitsDialogRunner& ScaleUnitsDialog();
DrawingSizeDialogRunner& DrawingSizeDialog();
PositionDialogRunner& PositionDialog();
