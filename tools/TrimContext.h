#pragma once

// The trim operation of the drawing view: two selected lines cut at the crossing of their
// infinite lines, keeping the long parts or every piece. The fillet and chamfer operations
// build on its choice of two lines and its cutting of one line at a point.

#include "geometry/LongPoint.h"
#include "view/ZandrelView.h"

#include <list>
#include <memory>

class CQVLineShape;
class CQVShape;

class CTrimContext : public COperationContext {
public:
    // Trim modes: the short ends go, every piece stays, or (fillet and chamfer only) the lines
    // stay as they are.
    static constexpr int kAutomatic = 0;
    static constexpr int kManual = 1;
    static constexpr int kNoTrim = 2;

    // How TrimLine chooses the part to keep in automatic mode (see there).
    enum Rule { kRuleFootFromA = 0, kRuleEndsFromA = 1, kRuleEndsFromFoot = 2 };

    CTrimContext();
    ~CTrimContext() override;

    // Exactly two unlocked shapes of the line class itself whose infinite lines cross: the
    // list's first is the first line, its last the second, and the crossing is kept.
    bool TakeTwoLines(const std::list<CQVShape*>& selection);
    // TakeTwoLines, and the crossing lies on at least one of the lines (both: on both).
    bool FindIntersection(const std::list<CQVShape*>& selection, bool both);
    // Cuts both lines at the crossing by the trim mode; split-off pieces are kept as new pieces.
    void Trim();
    // Cuts or, with extend, lengthens the line at F, the foot of b on it; returns the piece
    // split off, if any. With extend, an F off the line moves the nearer end onto it and
    // nothing else happens. Automatic trim moves one end onto F, chosen by the rule: from the
    // start's point of view, kRuleFootFromA keeps the start when a lies beyond F,
    // kRuleEndsFromA when a is nearer the end than the start, kRuleEndsFromFoot when F is
    // (the longer part stays; F in the very middle splits the line).
    std::unique_ptr<CQVShape> TrimLine(const LongPoint& a, const LongPoint& b, CQVLineShape& line,
                                       bool extend, Rule rule) const;

    int GetTrimMode() const { return m_trimMode; }
    void SetTrimMode(int mode) { m_trimMode = mode; }
    CQVLineShape* GetFirstLine() const { return m_lines[0]; }
    CQVLineShape* GetSecondLine() const { return m_lines[1]; }
    const LongPoint& GetIntersection() const { return m_intersection; }
    // The piece split off the first (0) or second (1) line, handed over.
    std::unique_ptr<CQVShape> TakeNewPiece(int which);

    // The drawing is about to be replaced: the lines are forgotten, the pieces deleted.
    void ForgetShapes() override;

protected:
    int m_trimMode = kAutomatic;
    CQVLineShape* m_lines[2] = {nullptr, nullptr};
    LongPoint m_intersection;
    std::unique_ptr<CQVShape> m_newPieces[2];
};

// Whether p lies in the rectangle of a and b grown by grow raw units on every side.
bool PointInGrownBox(const LongPoint& p, const LongPoint& a, const LongPoint& b, Fixed grow);
// A point of the line's infinite line beyond its ends (its box grown by the smallest Fixed
// step) takes the nearer end, the extents following; false when p lies on the line.
bool ExtendLineEndTo(CQVLineShape& line, const LongPoint& p);
