#pragma once

// What a click does in the drawing view, by the current tool or the armed pick mode: one row
// per command id. Each tool brings its own row when the program starts; a tool without a row
// is disabled and its click ignored, an armed pick mode without one just ends. Choosing a
// tool sets the grid snap mode and cursor label of the choice table below, whoever made the
// row.

#include "platform/WinTypes.h"

#include <functional>
#include <map>

class CQVShape;
class CZandrelView;

// A pick that must fall on a circle or circular arc missed one.
constexpr int kStrClickCircle = 6104;
// The cursor label of a tool waiting for a point to be clicked.
constexpr int kLabelClickPoint = 681;

// A left click handed to a tool or pick mode.
struct ToolClick {
    POINT client{};     // client pixels
    POINT drawing{};    // drawing pixels: client plus the scroll origin (the tools' own)
    unsigned flags = 0; // MK_ flags of the message
    bool shift = false; // keys held at the click
    bool ctrl = false;
    bool alt = false;
    // The row's own tracking flags (CToolRow::trackFlags), for the tool it tracks.
    int trackFlags = 0;
};

struct CToolRow {
    enum class Hit {
        None,      // no shape is looked up before the click runs
        Shapes,    // the front-most top-level shape under the click
        IntoGroups // the member of a group under the click
    };

    int id = 0;
    // The shape the click must be on: without one, or one accepts refuses, the click counts as
    // a wrong one and shows hint every third time.
    Hit hit = Hit::None;
    std::function<bool(CQVShape* shape, const ToolClick& click)> accepts;
    int hint = 0;
    // 1: no auto-scroll, 2: no snapping (what the tool's tracking is given).
    int trackFlags = 0;
    // Runs the click (builds the tool object and tracks it): true when the tool finished its
    // work, false when it was cancelled or made nothing. shape: the accepted hit, or null.
    std::function<bool(CZandrelView& view, const ToolClick& click, CQVShape* shape)> run;
    // Stays the current tool whatever the result; otherwise a false result returns to the
    // arrow tool.
    bool stays = false;
    // The cursor label set again after tracking (0: none).
    int labelAfter = 0;
    // The tool's options (Tool Options), for a tool that has them.
    std::function<void(CZandrelView& view)> options;
};

// How choosing a tool sets the view: grid snap mode, cursor label and whether Alt opens the
// tool's options instead of the label.
struct ToolChoice {
    int snapMode = 2;
    int label = 0;
    bool altOpensOptions = false;
};
ToolChoice ChooseToolSettings(int id);

class CToolTable {
public:
    // The tools (41000-41113, 41170) and the pick modes (41154-41173).
    static CToolTable& Tools();
    static CToolTable& PickModes();

    // Adds or replaces the row of its id.
    void Add(CToolRow row);
    void Remove(int id);
    const CToolRow* Find(int id) const;

private:
    std::map<int, CToolRow> m_rows;
};
