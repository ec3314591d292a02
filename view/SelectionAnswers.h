#pragma once

// What the view's update handlers work out by walking the selected shapes (or the active
// layer's), kept until the selection or the drawing changes: opening a menu asks each question
// many times, and without this each ask walks every selected shape. The view keys the answers
// with the selection's stamp and its own change stamp; a new key forgets every answer.

#include <array>
#include <bitset>
#include <cstdint>
#include <utility>

class CSelectionAnswers {
public:
    enum Question {
        kEditable,        // some shape is unlocked and not an area label
        kAnyUnlocked,
        kAnyLocked,
        kAnyNonArea,      // some shape is not an area label
        kAnyUngroupable,  // some unlocked group, or shape with an area label
        kAnyAreaOrLabel,  // some shape has an area or an area label
        kCanShowArea,
        kCanHideArea,
        kAnyCaseText,     // some unlocked shape has case-changeable text
        kAnyBreakable,
        kAnyPlainLine,
        kCanDistribute,
        kCanAdd,
        kCanSubtract,
        kCanAttach,
        kCanSmooth,
        kCanUnsmooth,
        kCommonBorder,    // the pens' common border position, -1 when they differ
        kCommonRound,     // 1 all round pens, 0 all blade pens, -1 mixed
        kLayerHasText,    // the active layer holds a text shape
        kDrawingHasExtents,
        // The one unlocked shape with the text parameters of mask 1 << (question - kOnlyTextShape)
        // (its address), 0 when none or several.
        kOnlyTextShape,
        kQuestionCount = kOnlyTextShape + 8
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    // The answer kept under key, else work()'s, which is kept.
    template <class Work> std::intptr_t Get(int question, Key key, Work&& work)
    {
        if (key != m_key) {
            m_key = key;
            m_known.reset();
        }
        if (!m_known[question]) {
            m_answers[question] = std::intptr_t(work());
            m_known.set(question);
        }
        return m_answers[question];
    }

private:
    Key m_key{~std::uint64_t(0), ~std::uint64_t(0)};
    std::bitset<kQuestionCount> m_known;
    std::array<std::intptr_t, kQuestionCount> m_answers{};
};
