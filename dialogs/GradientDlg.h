#pragma once

// "Edit Gradient" ("New Gradient" for a new one): a large preview of the gradient, in which a
// click places the centre of a radial one, the stop bar below it, and the type and rotation.
// A new gradient can be given to the selection at once with "Apply to selected"; an existing
// one can be previewed in the drawing while it is edited.

#include "platform/wx/ButtonHoldClock.h"
#include "platform/wx/SurfaceWindow.h"
#include "view/models/GradientEditModel.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class CGradientDlg;
class CZandrelDoc;

// The stop bar: the gradient as a strip from position 0 to 1, a marker under it per stop.
class CGradientEditWnd : public CSurfaceWindow {
public:
    CGradientEditWnd(CGradientDlg* dialog, const wxSize& size);
    // Takes the strip's ends from the preview window's edges.
    void UpdateGeometry();
    CGradientStopBar& GetBar() { return m_bar; }

protected:
    void OnDraw(CDC* dc) override;

private:
    void Paint(CDC& dc);

    CGradientDlg* m_dialog;
    CGradientStopBar m_bar;
    CButtonHoldClock m_holdClock;
};

class CGradientPreviewWnd : public CSurfaceWindow {
public:
    CGradientPreviewWnd(CGradientDlg* dialog, const wxSize& size);

protected:
    void OnDraw(CDC* dc) override;

private:
    void PlaceCentre(const wxPoint& at);

    CGradientDlg* m_dialog;
};

class CGradientDlg : public wxDialog {
public:
    enum Id {
        kType = 1193, kPreviewWnd = 1194, kStopBar = 1195, kApply = 1196, kRotation = 1197, kPreview = 1198,
        kRotationLabel = 1200, kCentreHint = 1201
    };
    static constexpr int kApplyToSelected = 0xA100;

    CGradientDlg(CZandrelDoc* document, CGradientPack& target, bool isNew, wxWindow* parent);

    CGradientEditModel& GetModel() { return m_model; }
    CGradientEditWnd* GetStopBar() const { return m_stopBar; }
    CGradientPreviewWnd* GetPreviewWnd() const { return m_previewWnd; }

    // Redraws the stop bar and the preview at once; the drawing follows while previewing.
    void Redraw();

private:
    void UpdateTypeControls();
    // Reads the rotation as OK and "Apply to selected" do; false (with the message) when the
    // dialog must stay open.
    bool ReadRotation();

    CGradientEditModel m_model;
    CZandrelDoc* m_document;
    CGradientEditWnd* m_stopBar = nullptr;
    CGradientPreviewWnd* m_previewWnd = nullptr;
    wxChoice* m_type = nullptr;
    wxTextCtrl* m_rotation = nullptr;
    wxStaticText* m_rotationLabel = nullptr;
    wxStaticText* m_centreHint = nullptr;
};
