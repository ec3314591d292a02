// The control words the group engine looks up, and their handlers: character attributes,
// special characters, pictures, and the readers of the destinations a handler consumes itself
// (font table, colour table, style sheet, document information, fields).

#include "text/rtf/RtfReader.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace text_format_rtf::impl {

namespace {

using handler = void (*)(processor& engine, token& word, int arg);

// How run_control_word treats a word's parameter before calling the handler. A missing required
// parameter or a present forbidden one gives a warning and the handler is not called; with
// optional_param the handler is called either way and has to cope with both.
constexpr int optional_param = 0;
constexpr int required_param = 1;
constexpr int forbidden_param = 2;

// One row of the lookup table. The argument is handed to the handler unchanged and means what that
// handler takes it for: an attribute number, a special character code, a style kind or a picture
// field. That lets one handler serve many words.
struct control_word {
    std::string_view name;
    int param_kind;
    handler run; // null: known, no effect
    int arg;
};

// Just an explicit 0 counts, as in \b0. A bare \b has no parameter and means on, so has_param must
// be tested along with the value.
bool param_is_zero(const token& word)
{
    return word.has_param && word.param == 0;
}

// On is stored as the value 0 and off by removing the attribute, so code that reads it must test
// for presence (>= 0) and not for nonzero. \b and \b1 both set bold to 0; \b0 unsets it.
void toggle(processor& e, token& word, int number)
{
    if (param_is_zero(word))
        e.user().unset(number);
    else
        e.user().set(number, 0);
}

// Emboss and engrave keep their parameter as the value.
void toggle_with_value(processor& e, token& word, int number)
{
    if (param_is_zero(word))
        e.user().unset(number);
    else
        e.user().set(number, word.param);
}

// A bare word names no amount and changes nothing; an explicit 0 removes the expansion.
void expansion(processor& e, token& word, int number)
{
    if (word.has_param)
        toggle_with_value(e, word, number);
}

// Underline kinds are separate attributes and several can be set at once, so the whole list is
// unset together.
void remove_underlines(processor& e, token&, int)
{
    e.user().unset_any(attribute::underlines, attribute::underline_count);
}

void single_underline(processor& e, token& word, int)
{
    if (param_is_zero(word))
        remove_underlines(e, word, 0);
    else
        e.user().set(attribute::underline, 0);
}

void set_flag(processor& e, token&, int number)
{
    e.user().set(number, 0);
}

// Stores the parameter as it stands: \fs24 sets the font size to 24 half-points, \cf2 sets the
// foreground to colour table index 2. Range checks are left to whoever reads the attribute.
void set_param(processor& e, token& word, int number)
{
    e.user().set(number, word.param);
}

// Words inside a font table do not come here, because read_font_table consumes that group's tokens
// itself.
void font_family(processor& e, token&, int family)
{
    e.user().set(attribute::font, family);
}

void no_super_sub(processor& e, token&, int)
{
    e.user().unset(attribute::superscript);
    e.user().unset(attribute::subscript);
}

void plain(processor& e, token&, int)
{
    e.user().clear_group();
}

// The kind is 0 for \s and 1 for \cs, the same numbers read_style_sheet puts in a record. The two
// must stay in step, or a style would be looked up under another kind than it was defined with.
void apply_style(processor& e, token& word, int kind)
{
    e.user().apply_style(kind, word.param);
}

// Several words may share one code: \line and \par both send line_end, so the processor cannot
// tell them apart.
void special(processor& e, token&, int code)
{
    e.user().special(code);
}

void charset(processor& e, token&, int kind)
{
    e.user().charset(kind);
}

// The number goes straight to the processor. The styled text processor keeps it and uses it to
// choose a fallback face for Shift-JIS text.
void codepage(processor& e, token& word, int)
{
    e.user().codepage(word.param);
}

void unicode(processor& e, token& word, int)
{
    // The fallback character that follows is not skipped: it reaches the processor as text.
    e.user().unicode(word.param);
}

void picture(processor& e, token&, int)
{
    e.begin_picture();
}

// 0 width, 1 height, 2 bits per pixel; only inside a picture.
void picture_size(processor& e, token& word, int which)
{
    if (!e.in_picture())
        return;
    // The conditional yields the field itself, so the parameter is assigned to the one chosen; a
    // value of which other than 0 or 1 means bits per pixel.
    picture_description& p = e.picture();
    (which == 0 ? p.width : which == 1 ? p.height : p.bits_per_pixel) = word.param;
}

// Unlike the sizes, the type is stored whether or not a picture is open.
void picture_type(processor& e, token&, int type)
{
    e.picture().type = type;
}

void metafile(processor& e, token& word, int)
{
    static const char* const names[] = {"MM_TEXT",      "MM_LOMETRIC", "MM_HIMETRIC",  "MM_LOENGLISH",
                                        "MM_HIENGLISH", "MM_TWIPS",    "MM_ISOTROPIC", "MM_ANISOTROPIC"};
    picture_description& p = e.picture();
    p.type = 1;
    if (!e.in_picture())
        return;
    p.mapping_mode = word.param;
    // Mapping modes count from 1 and the names from 0: \wmetafile8 takes names[7], MM_ANISOTROPIC.
    // A number outside 1 to 8 gets the default text as its name, while mapping_mode keeps the
    // number as read.
    p.mapping_mode_name = word.param >= 1 && word.param <= 8 ? names[word.param - 1] : "default:MM_TEXT";
}

// The closing brace stays in the stream, because the group was opened outside this handler and its
// end is still to be processed there.
void skip_destination(processor& e, token&, int)
{
    e.tokenizer().skip_group_keep_close();
}

// Consumes no tokens, so whatever follows in the group, such as the text of a header, goes on
// through the engine.
void nothing(processor&, token&, int)
{
}

// Reads the rest of the font table group, counting nested braces in depth. For
// {\f0\fswiss\fcharset128 Arial;} the brace resets the entry, \f gives number 0, \fcharset gives
// 128, \fswiss is passed over, and the semicolon defines font 0 as "Arial" with character set 128.
// Input that ends early just ends the loop.
void read_font_table(processor& e, token&, int)
{
    source& tokens = e.tokenizer();
    int depth = 0;
    std::string name;
    std::int32_t number = 0;
    std::int32_t charset = 0;
    while (token* t = tokens.next_token()) {
        switch (t->kind) {
        case token::group_open:
            ++depth;
            number = 0;
            charset = 0;
            name.clear();
            break;
        case token::group_close:
            if (depth == 0) {
                // At depth 0 this brace closes the table itself and is put back for the engine,
                // which has yet to end that group.
                tokens.unget_token();
                return;
            }
            --depth;
            break;
        case token::control_word:
            if (t->text == "f")
                number = t->param;
            else if (t->text == "charset" || t->text == "fcharset")
                charset = t->param;
            break;
        default:
            // A name may come in several text tokens, so it is gathered until a semicolon turns
            // up. What follows the semicolon in the same token is dropped.
            name += t->text;
            if (const auto end = name.find(';'); end != std::string::npos) {
                name.resize(end);
                // Entries without braces come in the PostScript form.
                if (depth == 0)
                    name = display_font_name(name);
                e.user().define_font(number, name, charset);
                name.clear();
            }
            break;
        }
    }
}

// Entries are numbered by the order of their semicolons, and \cf and \cb refer to that order. In
// {\colortbl;\red255\green0\blue0;} the first semicolon appends 0, 0, 0 as entry 0 and the second
// appends red as entry 1, so \cf1 is red.
void read_color_table(processor& e, token&, int)
{
    source& tokens = e.tokenizer();
    int red = 0;
    int green = 0;
    int blue = 0;
    while (token* t = tokens.next_token()) {
        switch (t->kind) {
        case token::group_open:
            // No depth is kept here, so a nested group must be consumed together with its closing
            // brace; a brace left over would be taken for the end of the table.
            tokens.skip_group();
            break;
        case token::group_close:
            tokens.unget_token();
            return;
        case token::control_word:
            if (t->text == "red")
                red = t->param;
            else if (t->text == "green")
                green = t->param;
            else if (t->text == "blue")
                blue = t->param;
            break;
        default:
            if (t->text == ";") {
                // Sixteen-bit components come down to their high byte.
                for (int* c : {&red, &green, &blue})
                    while (*c > 255)
                        *c >>= 8;
                e.user().append_color(red, green, blue);
                // A component left out counts as 0 and does not carry over: \red255;\blue255;
                // gives red and then pure blue.
                red = green = blue = 0;
            }
            break;
        }
    }
}

// Reads the style sheet group, in which each group at depth 1 is one style. Control words fill the
// record, text at depth 1 makes up the name, and a closing brace hands the record to the
// processor. The record and name start afresh when a group opens at depth 1, so nothing leaks from
// one style into the next.
void read_style_sheet(processor& e, token&, int)
{
    static const std::string_view ignored[] = {"additive", "sbasedon", "snext",      "sautoupd",
                                               "shidden",  "slink",    "slocked",    "spersonal",
                                               "scompose", "sreply",   "ssemihidden"};
    source& tokens = e.tokenizer();
    int depth = 0;
    style_record record;
    std::string name;
    while (token* t = tokens.next_token()) {
        switch (t->kind) {
        case token::group_open:
            if (++depth == 1) {
                record = style_record{};
                name.clear();
            }
            break;
        case token::group_close:
            if (depth == 0) {
                // The brace of the sheet itself goes back to the engine.
                tokens.unget_token();
                return;
            }
            // Every close above the sheet offers the entry; the first definition stays.
            record.name = name;
            e.user().define_style(record);
            name.clear();
            --depth;
            break;
        case token::control_word: {
            if (depth == 2) {
                // The group's remaining content is passed over, but its closing brace is left, so
                // that the group_close case still brings depth from 2 back to 1.
                tokens.skip_group_keep_close();
                break;
            }
            if (depth != 1)
                break;
            const std::string& w = t->text;
            // Links to a base or next style are not followed, so a record holds what its own entry
            // spells out and nothing inherited.
            if (std::find(std::begin(ignored), std::end(ignored), w) != std::end(ignored))
                break;
            if (w == "tsrowd") {
                // In \ts11\tsrowd the first word sets number 11 and kind 3, and this one then
                // changes the kind to 4. With the words the other way round the kind would end as
                // 3.
                record.kind = 4;
            } else if (w == "b") {
                // In a style record on is 1, whereas the character attributes set by toggle use 0
                // for on.
                record.bold = 1;
            } else if (w == "i") {
                // The words below carry a number and mean nothing without one. An entry with no
                // number word keeps the defaults of style_record.
                record.italic = 1;
            } else if (t->has_param) {
                if (w == "s" || w == "cs" || w == "ds" || w == "ts") {
                    record.number = t->param;
                    record.kind = w == "s" ? 0 : w == "cs" ? 1 : w == "ds" ? 2 : 3;
                } else if (w == "styrsid") {
                    record.revision_id = t->param;
                } else if (w == "fs") {
                    record.size = t->param;
                } else if (w == "f") {
                    record.font = t->param;
                }
            }
            break;
        }
        default:
            if (depth == 1)
                name += t->text;
            break;
        }
    }
}

// Every text up to the '}' that closes the current group, which is left to be read again.
std::string collect_group_text(source& tokens)
{
    // Text of nested groups is included and control words are dropped: the rest of {\title A{\b
    // B}C} gives "ABC". If the input ends first, what was gathered so far is returned.
    std::string text;
    int depth = 0;
    while (token* t = tokens.next_token()) {
        if (t->kind == token::text_kind) {
            text += t->text;
        } else if (t->kind == token::group_open) {
            ++depth;
        } else if (t->kind == token::group_close) {
            if (depth == 0) {
                tokens.unget_token();
                break;
            }
            --depth;
        }
    }
    return text;
}

// Each item of the information block sits in a group of its own, so words count only at depth 1.
// In {\info{\title T}{\nofpages3}} the title is read up to its closing brace, which then lowers
// depth to 0, and the page count is reported as count 0 with value 3.
void read_info(processor& e, token&, int)
{
    source& tokens = e.tokenizer();
    text_format_rtf::processor& user = e.user();
    int depth = 0;
    while (token* t = tokens.next_token()) {
        if (t->kind == token::group_open) {
            ++depth;
        } else if (t->kind == token::group_close) {
            if (depth == 0) {
                tokens.unget_token();
                return;
            }
            --depth;
        } else if (t->kind == token::control_word && depth == 1) {
            const std::string w = t->text;
            const std::int32_t param = t->param;
            // The string is a temporary that ends with the call, so a processor that wants to keep
            // it must copy it.
            if (w == "title")
                user.info_title(collect_group_text(tokens).c_str());
            else if (w == "keywords")
                user.info_keywords(collect_group_text(tokens).c_str());
            else if (w == "author")
                user.info_author(collect_group_text(tokens).c_str());
            else if (w == "hlinkbase")
                user.info_hyperlink_base(collect_group_text(tokens).c_str());
            else if (w == "nofpages")
                user.info_count(0, param);
            else if (w == "nofwords")
                user.info_count(1, param);
            else if (w == "nofchars")
                user.info_count(2, param);
        }
    }
}

// A field instruction: only a hyperlink is reported, without its address.
void read_field_instruction(processor& e)
{
    source& tokens = e.tokenizer();
    // The closing brace is consumed here, not put back: the group was opened inside read_field,
    // which would take a returned brace for the end of the whole field.
    while (token* t = tokens.next_token()) {
        if (t->kind == token::group_open)
            tokens.skip_group();
        else if (t->kind == token::group_close)
            return;
        else if (t->kind == token::text_kind && t->text == "HYPERLINK")
            e.user().hyperlink("FIXME: URL");
    }
}

// Walks the groups directly inside a field. In {\field{\*\fldinst HYPERLINK}{\fldrslt click}} the
// first group goes to read_field_instruction, which reports the link, and the second goes to the
// engine, so "click" arrives as normal text. Other groups are skipped.
void read_field(processor& e, token&, int)
{
    source& tokens = e.tokenizer();
    while (token* t = tokens.next_token()) {
        if (t->kind == token::group_close) {
            tokens.unget_token();
            return;
        }
        // Words and text that stand directly in the field, outside its groups, are passed over.
        if (t->kind != token::group_open)
            continue;
        token* word = tokens.next_control_word();
        if (!word)
            continue;
        if (word->text == "fldrslt") {
            // The result is ordinary content.
            e.process_group(word);
        } else if (word->text == "*") {
            // The star only marks a destination; the word after it tells which one it is.
            word = tokens.next_control_word();
            if (word && word->text == "fldinst")
                read_field_instruction(e);
            else if (word)
                tokens.skip_group();
        } else {
            tokens.skip_group();
        }
    }
}

// The rows may stand in whatever order reads best, because find_control_word sorts pointers to
// them. Names must be unique, or it would be left open which of the equal rows is found. Words
// known just to one destination reader, such as red, fcharset or title, are not listed and give a
// warning if they turn up elsewhere.
const control_word table[] = {
    // Character attributes.
    {"b", optional_param, toggle, attribute::bold},
    {"i", optional_param, toggle, attribute::italic},
    {"caps", optional_param, toggle, attribute::all_caps},
    {"scaps", optional_param, toggle, attribute::small_caps},
    {"shad", optional_param, toggle, attribute::shadow},
    {"outl", optional_param, toggle, attribute::outline},
    {"super", optional_param, toggle, attribute::superscript},
    {"up", optional_param, toggle, attribute::superscript},
    {"sub", optional_param, toggle, attribute::subscript},
    {"dn", optional_param, toggle, attribute::subscript},
    {"strike", optional_param, toggle, attribute::strike},
    {"striked", optional_param, toggle, attribute::double_strike},
    {"strikedl", optional_param, toggle, attribute::double_strike},
    {"embo", optional_param, toggle_with_value, attribute::emboss},
    {"impr", optional_param, toggle_with_value, attribute::engrave},
    {"expand", optional_param, expansion, attribute::expansion},
    {"expnd", optional_param, expansion, attribute::expansion},
    {"ul", optional_param, single_underline, 0},
    {"uld", optional_param, set_flag, attribute::underline_dotted},
    {"ulw", optional_param, set_flag, attribute::underline_words},
    {"ulth", optional_param, set_flag, attribute::underline_thick},
    {"ulthd", optional_param, set_flag, attribute::underline_thick},
    {"ulthdash", optional_param, set_flag, attribute::underline_thick},
    {"ulwave", optional_param, set_flag, attribute::underline_wave},
    {"uldb", optional_param, set_flag, attribute::underline_double},
    {"uldash", optional_param, set_flag, attribute::underline_dash},
    {"uldashd", optional_param, set_flag, attribute::underline_dot_dash},
    {"uldashdd", optional_param, set_flag, attribute::underline_dot_dot_dash},
    {"ulnone", optional_param, remove_underlines, 0},
    {"nosupersub", optional_param, no_super_sub, 0},
    {"plain", optional_param, plain, 0},
    // Font, size and colour; outside a font table the family words set the font number.
    {"f", required_param, set_param, attribute::font},
    {"fnil", optional_param, font_family, 0},
    {"froman", optional_param, font_family, 1},
    {"fswiss", optional_param, font_family, 2},
    {"fmodern", optional_param, font_family, 3},
    {"fscript", optional_param, font_family, 4},
    {"fdecor", optional_param, font_family, 5},
    {"ftech", optional_param, font_family, 6},
    {"fs", required_param, set_param, attribute::font_size},
    {"cf", required_param, set_param, attribute::foreground},
    {"cb", required_param, set_param, attribute::background},
    {"highlight", optional_param, set_param, attribute::background},
    // Styles.
    {"s", required_param, apply_style, 0},
    {"cs", required_param, apply_style, 1},
    {"stylesheet", optional_param, read_style_sheet, 0},
    // Special characters.
    {"bullet", optional_param, special, special_code::bullet},
    {"rquote", optional_param, special, special_code::right_quote},
    {"lquote", optional_param, special, special_code::left_quote},
    {"rdblquote", optional_param, special, special_code::right_double_quote},
    {"~", optional_param, special, special_code::nonbreaking_space},
    {"emdash", optional_param, special, special_code::em_dash},
    {"endash", optional_param, special, special_code::en_dash},
    {"_", optional_param, special, special_code::nonbreaking_hyphen},
    {"-", optional_param, special, special_code::optional_hyphen},
    {"ldblquote", optional_param, special, special_code::left_double_quote},
    {"line", optional_param, special, special_code::line_end},
    {"par", optional_param, special, special_code::line_end},
    {"page", optional_param, special, special_code::page_break},
    {"sect", optional_param, special, special_code::section_break},
    {"tab", optional_param, special, special_code::tab},
    // Character set.
    {"ansi", optional_param, charset, 1},
    {"mac", optional_param, charset, 2},
    {"pc", optional_param, charset, 3},
    {"pca", optional_param, charset, 4},
    {"ansicpg", optional_param, codepage, 0},
    {"u", optional_param, unicode, 0},
    // Pictures.
    {"pict", forbidden_param, picture, 0},
    {"picw", required_param, picture_size, 0},
    {"pich", required_param, picture_size, 1},
    {"wbmbitspixel", required_param, picture_size, 2},
    {"wmetafile", optional_param, metafile, 0},
    {"macpict", optional_param, picture_type, 2},
    {"pnmetafile", optional_param, picture_type, 3},
    {"jpegblip", optional_param, picture_type, 6},
    {"pngblip", optional_param, picture_type, 7},
    // Destinations read here.
    {"fonttbl", optional_param, read_font_table, 0},
    {"colortbl", optional_param, read_color_table, 0},
    {"info", optional_param, read_info, 0},
    {"field", optional_param, read_field, 0},
    // Destinations skipped whole.
    {"expandedcolortbl", optional_param, skip_destination, 0},
    {"themedata", optional_param, skip_destination, 0},
    {"colorschememapping", optional_param, skip_destination, 0},
    {"datastore", optional_param, skip_destination, 0},
    {"latentstyles", optional_param, skip_destination, 0},
    {"wgrffmtfilter", optional_param, skip_destination, 0},
    {"xmlns", optional_param, skip_destination, 0},
    {"generator", optional_param, skip_destination, 0},
    {"pgdsctbl", optional_param, skip_destination, 0},
    {"pntxta", optional_param, skip_destination, 0},
    {"pntxtb", optional_param, skip_destination, 0},
    {"tc", optional_param, skip_destination, 0},
    {"tcn", optional_param, skip_destination, 0},
    {"xe", optional_param, skip_destination, 0},
    // No effect: the rest of the group is read as ordinary content. Raw picture bytes after
    // "bin" are not supported and read as text.
    {"*", optional_param, nothing, 0},
    {"hl", optional_param, nothing, 0},
    {"header", optional_param, nothing, 0},
    {"headerf", optional_param, nothing, 0},
    {"headerl", optional_param, nothing, 0},
    {"headerr", optional_param, nothing, 0},
    {"footer", optional_param, nothing, 0},
    {"footerf", optional_param, nothing, 0},
    {"footerl", optional_param, nothing, 0},
    {"footerr", optional_param, nothing, 0},
    {"intbl", optional_param, nothing, 0},
    {"rtf", optional_param, nothing, 0},
    {"shp", optional_param, nothing, 0},
    {"bin", optional_param, nothing, 0},
    // Known, and quietly passed over.
    {"v", optional_param, nullptr, 0},
    {"cols", optional_param, nullptr, 0},
    {"column", optional_param, nullptr, 0},
    {"cbpat", optional_param, nullptr, 0},
    {"cellx", optional_param, nullptr, 0},
    {"cfpat", optional_param, nullptr, 0},
    {"cgrid", optional_param, nullptr, 0},
    {"charrsid", optional_param, nullptr, 0},
    {"clbgbcross", optional_param, nullptr, 0},
    {"clbgbdiag", optional_param, nullptr, 0},
    {"clbgbkbdiag", optional_param, nullptr, 0},
    {"clbgbkcross", optional_param, nullptr, 0},
    {"clbgbkdcross", optional_param, nullptr, 0},
    {"clbgbkfdiag", optional_param, nullptr, 0},
    {"clbgbkhor", optional_param, nullptr, 0},
    {"clbgbkvert", optional_param, nullptr, 0},
    {"clbgdcross", optional_param, nullptr, 0},
    {"clbgfdiag", optional_param, nullptr, 0},
    {"clbghoriz", optional_param, nullptr, 0},
    {"clbgvert", optional_param, nullptr, 0},
    {"clbrdrb", optional_param, nullptr, 0},
    {"clbrdrl", optional_param, nullptr, 0},
    {"clbrdrr", optional_param, nullptr, 0},
    {"clbrdrt", optional_param, nullptr, 0},
    {"clcbpat", optional_param, nullptr, 0},
    {"clcfpat", optional_param, nullptr, 0},
    {"clmgf", optional_param, nullptr, 0},
    {"clmrg", optional_param, nullptr, 0},
    {"clshdng", optional_param, nullptr, 0},
    {"deff", optional_param, nullptr, 0},
    {"insrsid", optional_param, nullptr, 0},
};
// A row added or removed must be counted here, or the build stops.
static_assert(std::size(table) == 139);

// Exact, case-sensitive lookup.
const control_word* find_control_word(std::string_view name)
{
    // Built on the first call and kept. The pointers stay valid because the table lives as long as
    // the program.
    static const std::vector<const control_word*> sorted = [] {
        std::vector<const control_word*> words;
        for (const control_word& w : table)
            words.push_back(&w);
        std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->name < b->name; });
        return words;
    }();
    // The comparison must order names just as the sort above does, or the binary search would miss
    // rows.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const control_word* w, std::string_view n) { return w->name < n; });
    // The search gives the first name not less than the one asked for, which need not be equal:
    // "bold" lands on "bullet", so the names are compared before the row is returned.
    return it != sorted.end() && (*it)->name == name ? *it : nullptr;
}

// Document text can make a control word long, so the message is cut to the limit. The "not found"
// text takes 34 characters, which leaves 92 of its 126 for the word.
void report(observer& log, int code, std::string message, std::size_t limit)
{
    if (message.size() > limit)
        message.resize(limit);
    log.warning(code, message.c_str());
}

} // namespace

// Looks the word up, checks its parameter and calls the handler. A rejected word leaves the
// attributes untouched and the parse goes on: \fs without a number gives warning 3, \pict1 gives
// warning 4, and a word not in the table gives warning 5.
void run_control_word(processor& engine, token& word)
{
    const control_word* found = find_control_word(word.text);
    if (!found) {
        report(engine.log(), 5, "Command not found in hash table : " + word.text, 126);
        return;
    }
    // Tested before the parameter rules, so a word known to have no effect never causes a warning.
    if (!found->run)
        return;
    if (found->param_kind == required_param && !word.has_param) {
        report(engine.log(), 3, "Command '" + word.text + "' should be with param.", 127);
        return;
    }
    if (found->param_kind == forbidden_param && word.has_param) {
        report(engine.log(), 4, "Command '" + word.text + "' should be without param.", 127);
        return;
    }
    // The handler may read further tokens, even the rest of the group, so the engine's position in
    // the input can have moved when this returns.
    found->run(engine, word, found->arg);
}

} // namespace text_format_rtf::impl
