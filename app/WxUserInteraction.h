#pragma once

// The program's answers to the questions and messages of headless code: message boxes over
// the main window, the system beep, the keyboard state.

#include "document/DocUserInteraction.h"
#include "platform/UserInteraction.h"

class CWxUserInteraction : public CDocUserInteraction, public CUserInteraction {
public:
    // Renaming waits for its dialog: until then every rename is cancelled.
    std::optional<std::string> AskRename(const std::string& currentName, UINT kindStringId) override;
    bool AskYesNo(UINT messageId, bool defaultYes) override;
    void ShowMessage(UINT messageId, const std::string& text) override;
    bool CheckResources() override { return true; }
    bool IsAltKeyDown() override;
    // The repaint's cancel poll is installed with the application's keyboard services.
    bool IsCancelKeyDown() override { return false; }

    void MessageBeep(std::uint32_t type) override;
};
