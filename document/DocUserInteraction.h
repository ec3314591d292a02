#pragma once

// The questions the drawing document asks the user, in one place: the application answers
// them with its dialogs and key state, tests script them. Without an application every
// question gets the cautious answer (see CSilentUserInteraction).

#include "platform/WinTypes.h"

#include <optional>
#include <string>

class CZandrelDoc;

// The answers to the warning that a drawing being imported holds objects of a kind that is
// left out.
enum class UnsupportedObjectAnswer { Continue, StopReading, DontShowAgain };

// The answers to the question whether to save a changed drawing before it closes.
enum class SaveChangesAnswer { Yes, No, Cancel };

class CDocUserInteraction {
public:
    virtual ~CDocUserInteraction() = default;

    // The Rename dialog with the current name (UTF-8) and the kind word (a string id). The typed
    // name in UTF-8, so that names the code page cannot hold survive, or nothing when the user
    // cancelled.
    virtual std::optional<std::string> AskRename(const std::string& currentName, UINT kindStringId) = 0;
    // A Yes/No question (string id); true for Yes. defaultYes says which button is the default.
    virtual bool AskYesNo(UINT messageId, bool defaultYes) = 0;
    // An OK/Cancel question with its text already formatted; true for OK. Without a dialog every
    // such question is cancelled.
    virtual bool AskOkCancel(const std::string& text) { return false; }
    // A message box with its text already formatted from the string messageId.
    virtual void ShowMessage(UINT messageId, const std::string& text) = 0;
    // The application's check that enough resources are left for another drawing (it reports
    // the failure itself); false refuses the new drawing.
    virtual bool CheckResources() = 0;
    // The Alt key is down at this moment.
    virtual bool IsAltKeyDown() = 0;
    // Ctrl and Break are both down at this moment: a long repaint stops.
    virtual bool IsCancelKeyDown() = 0;

    // The Save As dialog: the file types of string 1057, the first selected, the initial file
    // name in the box, opened in the folder (the drawing's own; empty for a drawing never
    // saved, which opens where the desktop chooses). The chosen path (UTF-8) and the 1-based
    // type, or nothing when the user cancelled. The path is the one that will be written (a
    // name without an extension of the list takes the type's, see ChooseSaveAsType): when that
    // file exists the dialog has asked whether to replace it. Without a dialog every Save As is
    // cancelled.
    struct SaveAsAnswer {
        std::string path;
        int filterIndex = 1;
    };
    virtual std::optional<SaveAsAnswer> AskSaveAs(const std::string& folder, const std::string& initialName)
    {
        return std::nullopt;
    }

    // Whether a window other than the drawing's own holds the file (UTF-8 path) open: Save As
    // refuses to write over it. Without an application no other window exists.
    virtual bool IsOpenInAnotherWindow(const CZandrelDoc& document, const std::string& path) { return false; }

    // The question whether to save a changed drawing before it closes (Yes, No and Cancel, Yes
    // the default), its text already formatted. Without an application the drawing stays open.
    virtual SaveChangesAnswer AskSaveChanges(const std::string& text) { return SaveChangesAnswer::Cancel; }

    // The warning of an import that objects of a kind are left out (the message formatted).
    // Until the application shows it, the import goes on.
    virtual UnsupportedObjectAnswer AskUnsupportedObject(const std::string& message)
    {
        return UnsupportedObjectAnswer::Continue;
    }
};

// Cancels every rename and password, takes the default of every question, shows nothing, finds resources
// and sees no key down.
class CSilentUserInteraction : public CDocUserInteraction {
public:
    std::optional<std::string> AskRename(const std::string&, UINT) override { return std::nullopt; }
    bool AskYesNo(UINT, bool defaultYes) override { return defaultYes; }
    void ShowMessage(UINT, const std::string&) override {}
    bool CheckResources() override { return true; }
    bool IsAltKeyDown() override { return false; }
    bool IsCancelKeyDown() override { return false; }
};

// The process's answerer: the application installs its own at start (not owned; null puts the
// silent one back).
CDocUserInteraction& AppUserInteraction();
void SetAppUserInteraction(CDocUserInteraction* interaction);
