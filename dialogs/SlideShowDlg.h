#pragma once

// The slide show: the "Slide Show" dialog, then a frame over the whole screen, without caption
// or border, that shows the drawing one layer at a time. The show ends when its frame closes;
// the drawing and its windows are left as they were.

#include "platform/wx/SurfaceWindow.h"
#include "view/models/SlideShowModel.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;
class wxWindowDisabler;

class CSlideShowDlg : public wxDialog {
public:
    enum Id { kManually = 1101, kAutomatically = 1102, kSeconds = 1103, kMaster = 1104 };

    CSlideShowDlg(CZandrelDoc& document, wxWindow* parent);
    bool TransferDataFromWindow() override;

private:
    CZandrelDoc& m_document;
    wxRadioButton* m_manual = nullptr;
    wxRadioButton* m_automatic = nullptr;
    wxTextCtrl* m_seconds = nullptr;
    wxCheckBox* m_master = nullptr;
};

// The slides, on the show's frame.
class CSlideShowView : public CSurfaceWindow {
public:
    CSlideShowView(wxWindow* frame, CZandrelDoc& document);
    ~CSlideShowView() override;
    const CSlideShowModel& GetModel() const { return m_model; }
    // A key pressed anywhere in the show.
    void KeyDown(const wxKeyEvent& event);

protected:
    void OnDraw(CDC* dc) override;

private:
    void Act(CSlideShowModel::Action action);

    CZandrelDoc& m_document;
    CSlideShowModel m_model;
    wxTimer m_timer;
};

class CSlideShowFrame : public wxFrame {
public:
    static constexpr int kTimerId = 100;

    // Covers the screen (or takes its size at (0, 0) where the window manager has no full
    // screen); every other window of the program waits until the show ends.
    CSlideShowFrame(CZandrelDoc& document, wxWindow* parent);
    ~CSlideShowFrame() override;
    CSlideShowView* GetView() const { return m_view; }
    // Ends the show.
    void CloseShow();

private:
    CSlideShowView* m_view = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
};

// View > Slide Show runs the dialog and, on Play, the show.
void InstallSlideShow();
