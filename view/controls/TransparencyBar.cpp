/*
 * Shows a slider in a floating frame and hands each move to the callback as an opacity. ShowFor
 * sets the kind and position, OnSliderMoved converts and applies, and Deactivated hides the frame.
 * m_firstChange links them: it is true for the first move after a hide and false for later ones,
 * so the callback can tell where a series of changes begins.
 */
#include "view/controls/TransparencyBar.h"

#include "platform/wx/WxStringTable.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>

#include <cmath>

namespace {

constexpr int kOpacitySliderId = 1203;

} // namespace

CTransparencyBar::CTransparencyBar(wxWindow* parent, Apply apply)
    : wxFrame(parent, wxID_ANY, LoadWxString(12450), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxFRAME_FLOAT_ON_PARENT),
      m_apply(std::move(apply))
{
    auto* panel = new wxPanel(this);
    m_slider = new wxSlider(panel, kOpacitySliderId, 100, 0, 100, wxDefaultPosition,
                            panel->FromDIP(wxSize(186, -1)), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_slider->SetTickFreq(10);
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(new wxStaticText(panel, wxID_ANY, "0"));
    labels->AddStretchSpacer();
    labels->Add(new wxStaticText(panel, wxID_ANY, "50"));
    labels->AddStretchSpacer();
    labels->Add(new wxStaticText(panel, wxID_ANY, "100"));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_slider, 0, wxEXPAND);
    all->Add(labels, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    panel->SetSizer(all);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);

    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderMoved(m_slider->GetValue()); });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        // Skipping lets the frame's normal activation handling run too.
        event.Skip();
        if (!event.GetActive())
            Deactivated();
    });
}

void CTransparencyBar::ShowFor(int kind, int percent, wxPoint screen)
{
    m_kind = kind;
    // Setting the value from code raises no slider event, so showing the bar applies nothing.
    m_slider->SetValue(std::clamp(percent, 0, 100));
    Move(screen);
    Show();
    Raise();
}

void CTransparencyBar::OnSliderMoved(int percent)
{
    // Rounds to the nearest step: 25 percent is 63.75 and gives 64, 100 percent gives 255.
    const int opacity = int(std::floor(std::clamp(percent, 0, 100) * 255 * 0.01 + 0.5));
    // The kind is 0 until the first ShowFor, and no opacity is applied before then.
    if (m_apply && m_kind != 0)
        m_apply(m_kind, opacity, m_firstChange);
    m_firstChange = false;
}

void CTransparencyBar::Deactivated()
{
    Hide();
    m_firstChange = true;
}
