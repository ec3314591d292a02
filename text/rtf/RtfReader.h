#pragma once

// Reading RTF: a tokenizer over a byte source and a group engine that walks the groups of the
// document and reports what it finds to a user processor. Bad input never stops the reader:
// it is reported to the observer and otherwise passed over.

#include "text/rtf/RtfProcessor.h"
#include "text/rtf/RtfStreams.h"

#include <cstdint>
#include <memory>
#include <string>

namespace text_format_rtf::impl {

// The tokenizer's one reusable token: valid until the next read.
struct token {
    static constexpr int text_kind = 0;
    static constexpr int group_open = 1;
    static constexpr int group_close = 2;
    static constexpr int control_word = 3;

    int kind = text_kind;
    // Non-zero when a control word carried a parameter (a minus sign alone counts).
    int has_param = 0;
    std::int32_t param = 0;
    // The text, or a control word's name without the backslash.
    std::string text;
};

class source {
public:
    // A control word's name keeps this many characters; text tokens end at this many.
    static constexpr std::size_t max_name_length = 32;
    static constexpr std::size_t max_text_length = 256;
    static constexpr std::size_t block_size = 256;

    source(text_format_rtf::source& input, observer& log) : m_input(input), m_log(log) {}

    // The next token, or null at the end of input.
    token* next_token();
    // Makes the next next_token return the current token again.
    void unget_token();
    // Reads to the next control word; a group on the way is skipped, a '}' ends the search
    // (consumed) with null.
    token* next_control_word();
    // Reads up to and including the '}' that closes the group being read; false when the
    // input ended first.
    bool skip_group();
    // skip_group, leaving that '}' to be read again.
    void skip_group_keep_close();

    // The next byte (0-255), or -1 at the end of input.
    int get_char();
    // Pushes a byte back; a fourth one is reported and the oldest is lost.
    void unget_char(int c);

private:
    token* scan(bool control, int first);
    void append(int c);
    int hex_byte();

    text_format_rtf::source& m_input;
    observer& m_log;
    token m_token;
    bool m_pushed_back = false;
    bool m_last_was_end = false;
    int m_ungot[3] = {-1, -1, -1};
    int m_ungot_count = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_position = 0;
    std::size_t m_count = 0;
};

// The group engine. One engine may parse any number of texts in turn.
class processor {
public:
    // Groups nested deeper than this are skipped whole instead of walked.
    static constexpr int max_group_depth = 1000;

    processor() = default;
    virtual ~processor();
    processor(const processor&) = delete;
    processor& operator=(const processor&) = delete;

    // Reads one whole RTF text, reporting to user and log.
    void parse(text_format_rtf::source& input, text_format_rtf::processor& user, observer& log);
    // Processes one group from its first token up to and including its closing '}'.
    void process_group(token* first);

    // For the control-word handlers, during a parse.
    source& tokenizer() { return *m_tokens; }
    text_format_rtf::processor& user() { return *m_user; }
    observer& log() { return *m_log; }
    picture_description& picture() { return m_picture; }
    bool in_picture() const { return m_picture_mode; }
    // Starts picture mode: the next text begins the picture.
    void begin_picture();

private:
    void report_alignment(int alignment);
    void end_alignment(int alignment);
    void picture_text(const std::string& text);

    text_format_rtf::processor* m_user = nullptr;
    observer* m_log = nullptr;
    std::unique_ptr<source> m_tokens;
    int m_depth = 0;
    bool m_picture_mode = false;
    bool m_picture_begun = false;
    output* m_sink = nullptr;
    picture_description m_picture;
};

// Looks a control word up in the table and runs its handler, reporting unknown words and
// wrong parameters.
void run_control_word(processor& engine, token& word);

} // namespace text_format_rtf::impl
