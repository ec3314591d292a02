#pragma once

// The warning of a DWG or DXF import that the file holds objects of a kind the drawing cannot
// hold: go on without them, stop reading (nothing is opened), or go on without further
// warnings for the rest of this file.

#include "document/DocUserInteraction.h"

#include <wx/dialog.h>

class wxButton;

class CBadDWGObjectDlg : public wxDialog {
public:
    static constexpr int kMessage = 1108;
    static constexpr int kDontShowAgain = 1191;

    // message: the formatted warning, naming the kind.
    CBadDWGObjectDlg(wxWindow* parent, const std::string& message);

    // The answer the dialog closed with; Escape and closing the window stop the reading.
    UnsupportedObjectAnswer GetAnswer() const { return m_answer; }

private:
    UnsupportedObjectAnswer m_answer = UnsupportedObjectAnswer::StopReading;
};

// Asks with the dialog over the program's top window.
UnsupportedObjectAnswer AskUnsupportedObjectWithDialog(const std::string& message);
