#include "platform/text/StringTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(StringTableTest, FindsIdsInASortedTable)
{
    const StringEntry table[] = {{1, "one"}, {5, ""}, {9, "nine"}};
    EXPECT_STREQ(FindString(table, 1), "one");
    EXPECT_STREQ(FindString(table, 5), "");
    EXPECT_STREQ(FindString(table, 9), "nine");
    for (UINT missing : {0u, 3u, 10u, 0xFFFFFFFFu})
        EXPECT_EQ(FindString(table, missing), nullptr) << missing;
    EXPECT_EQ(FindString({}, 1), nullptr);
}

TEST(StringTableTest, LoadsShellTextsAndFallsBackToEnglish)
{
    EXPECT_EQ(LoadString(135), "Zandrel");
    // The main frame's title starts with the first field of 128.
    EXPECT_EQ(LoadString(128).substr(0, LoadString(128).find('\n')), LoadString(135));
    EXPECT_EQ(LoadString(61697), "Failed to open document.");

    std::string text = "kept";
    EXPECT_FALSE(LoadString(7, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(LoadString(7), "");

    // An unknown language reads English; Japanese reads its own.
    ASSERT_TRUE(LoadString(1031, LANGID(1036), text));
    EXPECT_EQ(text, "System resources are low.\nQuit some applications or close some windows to free "
                    "resources.");
    ASSERT_TRUE(LoadString(1031, LANG_JAPANESE_JP, text));
    EXPECT_EQ(text.rfind("システム リソース", 0), 0u) << text;
    SetEdition(Edition::Japanese);
    EXPECT_EQ(LoadString(135), "Zandrel");
    SetEdition(Edition::English);
}

// Every text is written in both editions: a label added in English only fails here. A text
// that reads the same in both ("Zandrel", "1 : 2") is written in both tables as it is.
TEST(StringTableTest, EveryEnglishTextHasAJapaneseOne)
{
    const std::span<const StringEntry> japanese = StringTableOf(LANG_JAPANESE_JP);
    std::vector<UINT> missing;
    for (const StringEntry& entry : StringTableOf(LANG_ENGLISH_US)) {
        const char* text = FindString(japanese, entry.id);
        if (text == nullptr || (*text == '\0' && *entry.text != '\0'))
            missing.push_back(entry.id);
    }
    EXPECT_EQ(missing, std::vector<UINT>{}) << missing.size() << " ids have no Japanese text";
    EXPECT_EQ(japanese.size(), StringTableOf(LANG_ENGLISH_US).size())
        << "a Japanese id without an English text";
}

// The placeholders of a text in order: printf conversions ("%04d", "%s") and "%1" to "%9";
// "%%" is none.
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size())
            continue;
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (text[end] >= '1' && text[end] <= '9' && (end + 1 >= text.size() || !std::isalpha(text[end + 1]))) {
            found.push_back(text.substr(i, 2));
            i = end;
            continue;
        }
        while (end < text.size() && std::strchr("-+ #0123456789.l", text[end]) != nullptr)
            ++end;
        if (end < text.size())
            found.push_back(text.substr(i, end - i + 1));
        i = end;
    }
    return found;
}

// A translation is formatted with the arguments the English text takes: each Japanese text
// has an English one with the same placeholders in the same order.
TEST(StringTableTest, JapaneseTextsTakeTheirEnglishPlaceholders)
{
    EXPECT_EQ(Placeholders("%d of %04d, %s at %1 (100%%) %c"),
              (std::vector<std::string>{"%d", "%04d", "%s", "%1", "%c"}));
    const std::span<const StringEntry> english = StringTableOf(LANG_ENGLISH_US);
    for (const StringEntry& entry : StringTableOf(LANG_JAPANESE_JP)) {
        const char* original = FindString(english, entry.id);
        ASSERT_NE(original, nullptr) << entry.id;
        EXPECT_EQ(Placeholders(entry.text), Placeholders(original)) << entry.id;
    }
}

// The string ids the program's sources ask for, each with the first place that asks. An id is
// asked for where it is the argument of LoadString, ShowMessage or FormatWithText, the hint of
// a wrong click (Mistake), or a constant named as a string id: IDS_..., kStr... or, as a UINT,
// kHint... (a tool's hint; the views' notifications are enum values or ints). Ids given by a
// constant are looked up in the constants of the same file, then in those of every header.
std::map<UINT, std::string> StringIdsAskedFor(const std::filesystem::path& root)
{
    static const char* const kFolders[] = {"app",     "dialogs",  "dimensions", "document", "exchange",
                                           "formats", "geometry", "library",    "platform", "reports",
                                           "shapes",  "text",     "tools",      "view"};
    struct Source {
        std::string path;
        std::string text;
        std::map<std::string, UINT> constants;
    };
    std::vector<Source> sources;
    std::map<std::string, UINT> headerConstants;
    std::map<UINT, std::string> asked;
    const std::regex definition(R"(^constexpr\s+([\w:]+)\s+(\w+)\s*=\s*(\d+)\s*;)");
    const std::regex stringIdName(R"(IDS_\w+|kStr[A-Z]\w*)");
    for (const char* folder : kFolders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            Source source{std::filesystem::relative(entry.path(), root).string(), text.str(), {}};
            for (std::size_t at = source.text.find("constexpr "); at != std::string::npos;
                 at = source.text.find("constexpr ", at + 1)) {
                std::smatch match;
                const std::string statement = source.text.substr(at, source.text.find(';', at) - at + 1);
                if (!std::regex_search(statement, match, definition))
                    continue;
                const std::string type = match[1], name = match[2];
                const auto value = UINT(std::stoul(match[3]));
                source.constants[name] = value;
                if (extension == ".h")
                    headerConstants[name] = value;
                if (std::regex_match(name, stringIdName) || (type == "UINT" && name.rfind("kHint", 0) == 0))
                    asked.emplace(value, source.path + ": " + name);
            }
            sources.push_back(std::move(source));
        }
    }

    // The first or the last argument of the call whose arguments start at `at`.
    const auto argument = [](const std::string& text, std::size_t at, bool last) {
        std::vector<std::string> arguments(1);
        for (int depth = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (depth == 0 && c == ')')
                break;
            if (depth == 0 && c == ',') {
                arguments.emplace_back();
                continue;
            }
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (!std::isspace(static_cast<unsigned char>(c)))
                arguments.back() += c;
        }
        return last ? arguments.back() : arguments.front();
    };
    const struct {
        const char* call;
        bool lastArgument;
    } calls[] = {{"LoadString(", false}, {"ShowMessage(", false}, {"FormatWithText(", false}, {"Mistake(", true}};
    for (const Source& source : sources) {
        for (const auto& call : calls) {
            for (std::size_t at = source.text.find(call.call); at != std::string::npos;
                 at = source.text.find(call.call, at + 1)) {
                const std::string id = argument(source.text, at + std::strlen(call.call), call.lastArgument);
                if (id.empty())
                    continue;
                if (std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                    asked.emplace(UINT(std::stoul(id)), source.path + ": " + id);
                } else if (const auto own = source.constants.find(id); own != source.constants.end()) {
                    asked.emplace(own->second, source.path + ": " + id);
                } else if (const auto shared = headerConstants.find(id); shared != headerConstants.end()) {
                    asked.emplace(shared->second, source.path + ": " + id);
                }
            }
        }
    }
    asked.erase(0); // a message without an id of its own
    return asked;
}

// Every id the program asks for has a text in both editions, so no message box, hint or label
// comes up empty.
TEST(StringTableTest, EveryIdTheProgramAsksForHasATextInBothEditions)
{
    const std::map<UINT, std::string> asked =
        StringIdsAskedFor(std::filesystem::canonical(testsupport::DataPath("../..")));
    // The scan finds the tools' hints, the commands' messages and the labels.
    for (UINT id : {6101u, 6105u, 6106u, 6107u, 6108u, 6109u, 1024u, 61697u, 1123u})
        EXPECT_EQ(asked.count(id), 1u) << id;
    for (const auto& [id, where] : asked) {
        std::string english, japanese;
        EXPECT_TRUE(LoadString(id, LANG_ENGLISH_US, english) && !english.empty()) << id << " (" << where << ")";
        EXPECT_TRUE(LoadString(id, LANG_JAPANESE_JP, japanese) && !japanese.empty()) << id << " (" << where << ")";
    }
}

} // namespace
