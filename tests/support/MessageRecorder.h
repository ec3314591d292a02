#pragma once

// A document's answerer for file and window tests: every question gets its default answer, no
// rename, and the messages shown are recorded; a drawing about to close asks whether to save
// its changes, recorded and answered as the test says (Cancel unless told).

#include "document/DocUserInteraction.h"

#include <string>
#include <vector>

namespace testsupport {

class CMessageRecorder : public CSilentUserInteraction {
public:
    void ShowMessage(UINT messageId, const std::string& text) override
    {
        messages.push_back(messageId);
        texts.push_back(text);
    }
    SaveChangesAnswer AskSaveChanges(const std::string& text) override
    {
        saveQuestions.push_back(text);
        return saveAnswer;
    }

    std::vector<UINT> messages;
    std::vector<std::string> texts;
    std::vector<std::string> saveQuestions;
    SaveChangesAnswer saveAnswer = SaveChangesAnswer::Cancel;
};

} // namespace testsupport
