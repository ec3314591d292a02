/*
 * Splits RTF input into tokens and turns them into calls on the user processor. next_token fills
 * one reused m_token, so a returned pointer describes its token only until the next read. parse
 * builds the source and hands the first token to process_group, which calls itself for nested
 * groups, reports text and passes words it does not handle to run_control_word. Picture state
 * lives in the processor object: after begin_picture, process_group sends text to picture_text
 * instead of the user.
 */
#include "text/rtf/RtfReader.h"

#include <algorithm>
#include <new>

namespace text_format_rtf::impl {

namespace {

// 0-9 for digits, 10-35 for letters of either case, -1 for anything else.
int digit_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

// One past the largest 32-bit value and the magnitude of the smallest: 99999999999 ends as
// 2147483647, with a minus sign as -2147483648.
constexpr std::int64_t param_limit = std::int64_t(1) << 31;

} // namespace

int source::get_char()
{
    if (m_ungot_count > 0)
        return m_ungot[--m_ungot_count];
    if (m_position >= m_capacity) {
        if (!m_buffer) {
            m_buffer.reset(new (std::nothrow) unsigned char[block_size]);
            if (!m_buffer)
                return -1;
        }
        // Set to a whole block even after a short read, so the position stops at m_count below it
        // and no further read is tried.
        m_capacity = block_size;
        m_count = std::min(m_input.read(m_buffer.get(), block_size), block_size);
        m_position = 0;
        if (m_count == 0)
            return -1;
    }
    // A read that delivered less than a whole block was the last one.
    if (m_position == m_count)
        return -1;
    return m_buffer[m_position++];
}

// Characters come back last in, first out, so callers return a sequence from its end. With three
// already held, the oldest is lost.
void source::unget_char(int c)
{
    if (m_ungot_count == 3) {
        m_log.error(2, "More than 3 ungot chars");
        m_ungot[0] = m_ungot[1];
        m_ungot[1] = m_ungot[2];
        m_ungot[2] = c;
        return;
    }
    m_ungot[m_ungot_count++] = c;
}

void source::unget_token()
{
    // After the end of input there is no token to give again; the next read ends again.
    if (!m_last_was_end)
        m_pushed_back = true;
}

void source::append(int c)
{
    // Drops the end mark -1 and zero bytes, so token text can go out as a C string. Letters of a
    // control word past max_name_length are read but not kept.
    if (c <= 0)
        return;
    if (m_token.kind == token::control_word && m_token.text.size() >= max_name_length)
        return;
    m_token.text.push_back(char(c));
}

int source::hex_byte()
{
    // \'e9 gives 14 * 16 + 9 = 233. Two characters are read whatever they are, and the mask keeps
    // the result within one byte.
    const int high = digit_value(get_char());
    const int low = digit_value(get_char());
    return int(((unsigned(high) << 4) | unsigned(low)) & 0xFFu);
}

token* source::next_token()
{
    if (m_pushed_back) {
        m_pushed_back = false;
        return &m_token;
    }
    m_token.kind = token::text_kind;
    m_token.has_param = 0;
    m_token.param = 0;
    m_token.text.clear();
    m_last_was_end = false;

    int c = get_char();
    while (c == '\n')
        c = get_char();
    switch (c) {
    case -1:
        m_last_was_end = true;
        return nullptr;
    case ' ':
        do
            c = get_char();
        while (c == ' ');
        if (c >= 0)
            unget_char(c);
        m_token.text = " ";
        return &m_token;
    case '\t':
        m_token.kind = token::control_word;
        m_token.text = "tab";
        return &m_token;
    case ';':
        m_token.text = ";";
        return &m_token;
    case '{':
        m_token.kind = token::group_open;
        return &m_token;
    case '}':
        m_token.kind = token::group_close;
        return &m_token;
    case '\\':
        break;
    default:
        return scan(false, c);
    }

    const int c2 = get_char();
    switch (c2) {
    case '\n':
        m_token.kind = token::control_word;
        m_token.text = "par";
        return &m_token;
    case '\'':
        append(hex_byte());
        // -2 asks scan to read on; -1 cannot serve, as it means the end of input.
        return scan(false, -2);
    case '-':
    case '_':
    case '~':
        m_token.kind = token::control_word;
        m_token.text = char(c2);
        return &m_token;
    case '{':
    case '}':
    case '\\':
        m_token.text = char(c2);
        return &m_token;
    default:
        // The kind is set before scan because append limits the length by it.
        m_token.kind = token::control_word;
        return scan(true, c2);
    }
}

// Reads the rest of a text token or control word; first is the current character, or -2 when
// the next one is to be read.
token* source::scan(bool control, int first)
{
    bool param_begun = false;
    bool negative = false;
    std::int64_t magnitude = 0;
    int c = first;
    for (bool have = first != -2;; have = false) {
        if (!have)
            c = get_char();
        if (c < 0)
            break;
        if (c == '\\') {
            // Looks past the backslash, because \' continues a text token while other escapes end
            // it. Both characters go back in reverse order, so the backslash is read first again.
            const int c2 = get_char();
            if (c2 != '\'') {
                if (c2 >= 0)
                    unget_char(c2);
                unget_char('\\');
                break;
            }
            if (control) {
                unget_char('\'');
                unget_char('\\');
                break;
            }
            // A hex escape never ends a text token by itself.
            append(hex_byte());
            continue;
        }
        if (c == '\t' || c == '{' || c == '}') {
            unget_char(c);
            break;
        }
        if (c == '\n') {
            if (control)
                break;
            continue;
        }
        // Given back to become a token of its own, as after \blue0; in a colour table. In text it
        // is an ordinary character.
        if (c == ';' && control) {
            unget_char(c);
            break;
        }
        // One space after a control word is its delimiter and is swallowed; after text it is given
        // back and becomes its own token.
        if (c == ' ') {
            if (!control)
                unget_char(c);
            break;
        }
        if (control) {
            const bool digit = c >= '0' && c <= '9';
            // \li-360 gives the name li and the parameter -360; in \b0Text the T ends the word and
            // is given back.
            if (!param_begun) {
                if (digit || c == '-') {
                    param_begun = true;
                    m_token.has_param = 1;
                    negative = c == '-';
                    magnitude = digit ? c - '0' : 0;
                } else {
                    append(c);
                }
            } else if (digit) {
                // Saturates: a longer number stays at the edge of the 32-bit range.
                magnitude = std::min(magnitude * 10 + (c - '0'), param_limit);
            } else {
                unget_char(c);
                break;
            }
            continue;
        }
        append(c);
        if (m_token.text.size() >= max_text_length)
            break;
    }
    if (param_begun)
        m_token.param = std::int32_t(negative ? -magnitude : std::min(magnitude, param_limit - 1));
    return &m_token;
}

token* source::next_control_word()
{
    // Text and nested groups are passed over. Null means the current group's closing brace, which
    // is then consumed, or the end of input.
    while (token* t = next_token()) {
        if (t->kind == token::control_word)
            return t;
        if (t->kind == token::group_open)
            skip_group();
        else if (t->kind == token::group_close)
            return nullptr;
    }
    return nullptr;
}

bool source::skip_group()
{
    // Expects the group's opening brace to have been read already.
    int depth = 0;
    while (token* t = next_token()) {
        if (t->kind == token::group_open) {
            ++depth;
        } else if (t->kind == token::group_close) {
            if (depth == 0)
                return true;
            --depth;
        }
    }
    return false;
}

void source::skip_group_keep_close()
{
    // The closing brace is still in m_token, so giving it back lets the caller's loop see it and
    // end the group there.
    if (skip_group())
        unget_token();
}

processor::~processor() = default;

void processor::parse(text_format_rtf::source& input, text_format_rtf::processor& user, observer& log)
{
    m_user = &user;
    m_log = &log;
    m_tokens = std::make_unique<source>(input, log);
    m_depth = 0;
    m_picture_mode = false;
    m_picture_begun = false;
    m_sink = nullptr;
    m_picture = picture_description{};

    user.begin_document();
    // The document's own braces open one level inside this call. Empty input gives a null first
    // token, and the user still gets push_group and pop_group.
    process_group(m_tokens->next_token());
    user.end_document();

    m_tokens.reset();
    m_user = nullptr;
    m_log = nullptr;
}

void processor::begin_picture()
{
    m_picture_mode = true;
    // Zero sizes make picture_text drop data until both have been given.
    m_picture.width = 0;
    m_picture.height = 0;
    m_picture.type = 5;
}

void processor::report_alignment(int alignment)
{
    static const int begin_codes[] = {-1, special_code::right_begin, special_code::centre_begin,
                                      special_code::justify_begin};
    if (alignment > 0 && alignment < 4)
        m_user->special(begin_codes[alignment]);
}

void processor::end_alignment(int alignment)
{
    static const int end_codes[] = {-1, special_code::right_end, special_code::centre_end,
                                    special_code::justify_end};
    if (alignment > 0 && alignment < 4)
        m_user->special(end_codes[alignment]);
}

void processor::picture_text(const std::string& text)
{
    // picture_begin waits for the first text, so control words ahead of it can still fill the
    // description.
    if (!m_picture_begun) {
        m_sink = m_user->picture_begin(m_picture);
        m_picture_begun = true;
    }
    if (text.empty() || text[0] == ' ' || m_picture.width == 0 || m_picture.height == 0)
        return;
    const auto value = [](char d) {
        // Meant for hex digits only: 'a' is 97 - 87 = 10, so 4F gives 4 * 16 + 15 = 79.
        const int c = (d >= 'A' && d <= 'Z') ? d - 'A' + 'a' : static_cast<unsigned char>(d);
        return c <= '9' ? c - '0' : c - 87;
    };
    unsigned char buffer[512];
    std::size_t filled = 0;
    // A last digit without its partner is dropped.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        buffer[filled++] = static_cast<unsigned char>(value(text[i]) * 16 + value(text[i + 1]));
        if (filled == sizeof buffer) {
            if (m_sink)
                m_sink->write(buffer, filled);
            filled = 0;
        }
    }
    if (filled > 0 && m_sink)
        m_sink->write(buffer, filled);
}

void processor::process_group(token* first)
{
    if (m_depth >= max_group_depth) {
        m_log->error(1, "Groups nested too deeply: the rest of the group is skipped.");
        // Given back so that skip_group counts it, as it may be the closing brace itself or open a
        // nested group. The close is consumed as on the normal path, so the caller goes on after
        // it.
        if (first)
            m_tokens->unget_token();
        m_tokens->skip_group();
        return;
    }
    ++m_depth;
    m_user->push_group();
    int alignment = 0;
    bool reported = false;
    bool cell_ended = false;

    for (token* t = first; t; t = m_tokens->next_token()) {
        if (t->kind == token::group_close)
            break;
        if (t->kind == token::text_kind || t->kind == token::group_open) {
            // The begin code waits for the first content, so \qr\qc before text reports centring
            // alone.
            if (!reported) {
                report_alignment(alignment);
                reported = true;
            }
            // The nested call overwrites the token behind t, so t must not be used after it.
            if (t->kind == token::group_open)
                process_group(m_tokens->next_token());
            else if (m_picture_mode)
                picture_text(t->text);
            else if (!t->text.empty()) // an escaped zero byte leaves nothing to report
                m_user->text(*this, t->text.c_str());
            continue;
        }
        const std::string& name = t->text;
        if (name == "ql") {
            alignment = 0;
        } else if (name == "qr") {
            alignment = 1;
        } else if (name == "qc") {
            alignment = 2;
        } else if (name == "qj") {
            alignment = 3;
        } else if (name == "pard") {
            m_user->clear_group();
            end_alignment(alignment);
            // The character style goes first, so paragraph style 0 lies above it and wins where
            // both give a value.
            m_user->apply_style(1, 0);
            m_user->apply_style(0, 0);
            alignment = 0;
            reported = false;
        } else if (name == "cell") {
            cell_ended = true;
            // The word follows the cell's content, so cell_begin and cell_end arrive together,
            // after the text.
            m_user->cell_begin();
            m_user->clear_cell_group();
            m_user->cell_end();
        } else if (name != "row") {
            run_control_word(*this, *t);
        }
    }

    if (m_picture_begun) {
        if (m_sink)
            m_user->picture_end(m_sink);
        m_sink = nullptr;
        m_picture_begun = false;
        m_picture_mode = false;
    }
    if (cell_ended)
        m_user->drop_group();
    else
        m_user->clear_group();
    // Without content since the start or the last \pard no begin code was sent, so no end code is
    // due.
    if (reported)
        end_alignment(alignment);
    m_user->pop_group();
    --m_depth;
}

} // namespace text_format_rtf::impl
