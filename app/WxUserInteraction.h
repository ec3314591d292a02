#pragma once

// The program's answers to the questions and messages of headless code: message boxes over
// the main window, the system beep, the keyboard state.

#include "document/DocUserInteraction.h"
#include "platform/commands/CancelKeyPoll.h"
#include "platform/system/UserInteraction.h"

class CWxUserInteraction : public CDocUserInteraction, public CUserInteraction {
public:
    CWxUserInteraction();

    std::optional<std::string> AskRename(const std::string& currentName, UINT kindStringId) override;
    bool AskYesNo(UINT messageId, bool defaultYes) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowMessage(UINT messageId, const std::string& text) override;
    SaveChangesAnswer AskSaveChanges(const std::string& text) override;
    // Enough memory is left for another drawing; otherwise says so (1031 or 1032).
    bool CheckResources() override;
    bool IsAltKeyDown() override;
    // Ctrl+Break, asked of the window system at most every 50 ms of a repaint.
    bool IsCancelKeyDown() override { return m_cancelPoll.IsCancelKeyDown(); }

    void MessageBeep(std::uint32_t type) override;
    // Another drawing window of the program has the file open.
    bool IsOpenInAnotherWindow(const CZandrelDoc& document, const std::string& path) override;
    // The Save As dialog (app/SaveAsDialog.cpp).
    std::optional<SaveAsAnswer> AskSaveAs(const std::string& folder, const std::string& initialName) override;
    // The import's warning about a kind it leaves out, with Continue, Stop Reading and Don't
    // show again.
    UnsupportedObjectAnswer AskUnsupportedObject(const std::string& message) override;

private:
    CCancelKeyPoll m_cancelPoll;
};
