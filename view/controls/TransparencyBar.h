#pragma once

// The opacity bar: a small topmost tool window titled "Opacity" with a slider from 0 to 100
// that the drawing view shows under an opacity chooser. Every move of the slider applies the
// opacity at once; the first move after showing starts an undo step, and the bar hides (ending
// the step) when it loses activation.

#include <wx/frame.h>

#include <functional>

class wxSlider;

class CTransparencyBar : public wxFrame {
public:
    // kind 1 fill, 2 parallel fill, 3 pen; opacity 0-255.
    using Apply = std::function<void(int kind, int opacity, bool firstChange)>;

    CTransparencyBar(wxWindow* parent, Apply apply);

    // Shows the bar with its top-left at a screen point, the slider at percent.
    void ShowFor(int kind, int percent, wxPoint screen);
    // A move of the slider to percent (what the slider's events run).
    void OnSliderMoved(int percent);
    // Activation lost: hidden, and the next move starts a new undo step.
    void Deactivated();
    wxSlider* GetSlider() const { return m_slider; }
    int GetKind() const { return m_kind; }

private:
    Apply m_apply;
    wxSlider* m_slider;
    int m_kind = 0;
    bool m_firstChange = true;
};
