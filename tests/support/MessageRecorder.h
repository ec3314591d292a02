#pragma once

// A document's answerer for file tests: every question gets its default answer, no rename,
// and the messages shown are recorded.

#include "document/DocUserInteraction.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class CMessageRecorder : public CDocUserInteraction {
public:
    std::optional<std::string> AskRename(const std::string&, UINT) override { return std::nullopt; }
    bool AskYesNo(UINT, bool defaultYes) override { return defaultYes; }
    void ShowMessage(UINT messageId, const std::string& text) override
    {
        messages.push_back(messageId);
        texts.push_back(text);
    }
    bool CheckResources() override { return true; }
    bool IsAltKeyDown() override { return false; }
    bool IsCancelKeyDown() override { return false; }
    std::optional<std::string> AskPassword(const std::string&) override { return std::nullopt; }

    std::vector<UINT> messages;
    std::vector<std::string> texts;
};

} // namespace testsupport
