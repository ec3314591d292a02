/*
 * Lets a test drive a document without dialogs and check afterwards what the document asked and
 * announced. The scripted classes take answers from the front of a queue and log the questions in
 * vectors that the test reads. An empty queue stands for Cancel or for the default offered with
 * the question. The recorder reduces an update to its hint number and one object pointer.
 */
#pragma once

// Helpers of the drawing-document tests: scripted answers to the document's questions and a
// recorder of update hints.

#include "document/ZandrelDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "reports/ReportDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace doctest {

class CScriptedUser : public CDocUserInteraction {
public:
    // The question is logged before the queue is looked at, so it shows up even when unanswered.
    // Queue a nullopt to cancel one question and still answer a later one.
    std::optional<std::string> AskRename(const std::string& currentName, UINT kindStringId) override
    {
        renameAsked.push_back(currentName);
        renameKinds.push_back(kindStringId);
        if (renames.empty())
            return std::nullopt;
        std::optional<std::string> answer = renames.front();
        renames.pop_front();
        return answer;
    }
    // With answers {false}, the first question gets no and later ones get whatever default the
    // caller passes.
    bool AskYesNo(UINT messageId, bool defaultYes) override
    {
        questions.push_back(messageId);
        if (answers.empty())
            return defaultYes;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowMessage(UINT messageId, const std::string& text) override
    {
        messages.push_back(messageId);
        texts.push_back(text);
    }
    bool CheckResources() override { return resourcesOk; }
    bool IsAltKeyDown() override { return altDown; }
    bool IsCancelKeyDown() override { return cancelDown; }

    std::deque<std::optional<std::string>> renames; // nullopt: Cancel
    std::vector<std::string> renameAsked;
    std::vector<UINT> renameKinds;
    std::deque<bool> answers;
    std::vector<UINT> questions;
    std::vector<UINT> messages;
    std::vector<std::string> texts;
    bool resourcesOk = true;
    bool altDown = false;
    bool cancelDown = false;
};

// Equality compares the object's address, not its content, so an expected hint must name the very
// same object.
struct RecordedHint {
    int hint;
    const void* object; // the layer, shape, list or report of the payload
    friend bool operator==(const RecordedHint&, const RecordedHint&) = default;
};

class CHintRecorder : public CDocObserver {
public:
    void OnDocumentUpdate(CZandrelDoc&, CDocObserver*, int hint, const DocHintPayload& payload) override
    {
        // The last non-null member wins: report over shapes, shapes over shape, shape over layer.
        // A payload with both a layer and a shape is recorded as the shape.
        const void* object = payload.layer;
        if (payload.shape)
            object = payload.shape;
        if (payload.shapes)
            object = payload.shapes;
        if (payload.report)
            object = payload.report;
        hints.push_back({hint, object});
    }
    std::vector<RecordedHint> hints;
};

// The report dialogs answered from a script (nothing: Cancel); every question asked is
// recorded by its dialog number.
struct ScriptedReportDialogs : CReportDialogs {
    std::optional<int> Next()
    {
        if (answers.empty())
            return std::nullopt;
        const std::optional<int> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The comma operator logs the dialog number first and then returns the value of Next().
    std::optional<int> AskCloneOptions(int) override { return asked.push_back(602), Next(); }
    std::optional<int> AskCloneUnits() override { return asked.push_back(604), Next(); }
    std::optional<int> AskCloneFeetInchUnits() override { return asked.push_back(605), Next(); }
    std::optional<int> AskCloneAgain(const std::string&, int) override
    {
        return asked.push_back(606), Next();
    }

    std::deque<std::optional<int>> answers; // nullopt: Cancel
    std::vector<int> asked;
};

// Bytes of the document archived, and a document read from bytes.
std::vector<std::uint8_t> StoreDocument(CZandrelDoc& document);
void LoadDocument(CZandrelDoc& document, std::vector<std::uint8_t> bytes);

} // namespace doctest
