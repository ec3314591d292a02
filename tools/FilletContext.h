#pragma once

// The fillet operation of the drawing view: an arc of a set radius tangent to two selected
// lines, one candidate for each corner the lines form. One candidate is made at once; several
// are shown for the user to click one, which is then kept and the lines cut back to it.

#include "tools/TrimContext.h"
#include "view/FilletCandidates.h"

#include <array>

class CQVArcShape;

class CFilletContext : public CTrimContext, public IFilletCandidates {
public:
    CFilletContext();
    ~CFilletContext() override;

    // False while a choice is pending; else TakeTwoLines.
    bool SelectLines(const std::list<CQVShape*>& selection);
    // 0 no candidate, -1 several (a choice is then pending), else the 1-based index of the
    // only one.
    int MakeCandidates();
    // Keeps the candidate's arc, deletes the others and cuts (or lengthens) both lines to the
    // arc by the trim mode; null for a candidate that does not exist.
    std::unique_ptr<CQVArcShape> ChooseCandidate(int index);
    void ClearCandidates();
    bool IsChoicePending() const { return m_choicePending; }
    const CQVArcShape* GetCandidate(int index) const;

    Fixed GetRadius() const { return m_radius; }
    void SetRadius(Fixed radius) { m_radius = radius; }
    bool GetSmallerArc() const { return m_smallerArc != 0; }
    void SetSmallerArc(bool smaller) { m_smallerArc = smaller ? 1 : 0; }

    // The centre of the corner between the arms through a (from a') and b (from b'), and the
    // tangent points on them; false when there is none within the coordinate range.
    bool FilletCentre(const LongPoint& a, const LongPoint& aOther, const LongPoint& b,
                      const LongPoint& bOther, LongPoint* centre, LongPoint* tangent1,
                      LongPoint* tangent2) const;
    std::unique_ptr<CQVArcShape> MakeArc(const LongPoint& centre, const LongPoint& t1,
                                         const LongPoint& t2) const;

    // IFilletCandidates: what the view's pick mode asks.
    void DrawCandidates(CDrawContext& dc) override;
    int HitCandidate(const LongPoint& p) const override;
    CQVShape* GetLine(int which) const override;
    std::unique_ptr<CQVShape> TakeArc(int candidate) override;
    std::unique_ptr<CQVShape> TakeTrimmed(int which) override;

    void ForgetShapes() override;

private:
    Fixed m_radius = IntToFixed(18);
    int m_smallerArc = 1;
    std::array<std::unique_ptr<CQVArcShape>, 4> m_candidates;
    bool m_choicePending = false;
};
