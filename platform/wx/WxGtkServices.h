#pragma once

// The few services of the GTK toolkit under wx that wx itself does not offer: the desktop's
// start-up token of a window, and following the file type chosen in a file chooser. The
// toolkit's functions are looked up in the running program, so nothing more is linked; where
// one is missing (another toolkit) the call does nothing and says so.

#include <functional>
#include <string>

class wxFileDialog;
class wxTopLevelWindow;
class wxWindow;

// Gives the window the desktop's start-up token of the launch that asked for it (the
// "_TIME<n>" part is the time of the user's action), so the window may take the focus and the
// launcher's feedback ends. False when it could not be given.
bool SetWindowStartupToken(wxTopLevelWindow& window, const std::string& token);

// While it lives, calls changed whenever the file type chosen in the dialog changes. It must go
// before the dialog does.
class CFileDialogTypeWatch {
public:
    CFileDialogTypeWatch(wxFileDialog& dialog, std::function<void()> changed);
    ~CFileDialogTypeWatch();
    CFileDialogTypeWatch(const CFileDialogTypeWatch&) = delete;
    CFileDialogTypeWatch& operator=(const CFileDialogTypeWatch&) = delete;

    // False when the chooser cannot tell (changed is then never called).
    bool IsWatching() const { return m_connection != 0; }

private:
    static void OnNotify(void* object, void* paramSpec, void* watch);

    void* m_chooser;
    unsigned long m_connection = 0;
    std::function<void()> m_changed;
};

// The name typed in a save chooser's name box (UTF-8), as it stands now.
std::string GetFileDialogTypedName(wxFileDialog& dialog);

// Lets the window (a pop-up) take the mouse and keys while a modal dialog runs: the toolkit
// otherwise hands input only to the dialog. Undone by ReleaseInputGrab; false when it could not
// be taken.
bool TakeInputGrab(wxWindow& window);
void ReleaseInputGrab(wxWindow& window);
