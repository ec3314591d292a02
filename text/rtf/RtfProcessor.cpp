/*
 * Stores fonts by number, colours by index and character attributes in nested groups, and turns
 * the two tables into RTF text. The add functions look for an equal entry first, while define_font
 * and append_color store what they are given. The groups are changed before notify is called, so
 * an override that calls get no longer finds a removed pair. Styles sit apart in a map and reach
 * the groups only when apply_style replays them through set and unset.
 */
#include "text/rtf/RtfProcessor.h"

#include <algorithm>

namespace text_format_rtf {

std::int32_t fonts_stack::add_font(const std::string& name, std::int32_t charset)
{
    // A name already in the table keeps its stored charset; the argument counts only for a new
    // entry.
    if (const std::int32_t found = find_font(name); found >= 0)
        return found;
    // Numbers run from 0 without gaps when only this fills the table; should a table filled
    // otherwise hold the count already, the next free number keeps the existing entry.
    std::int32_t number = std::int32_t(m_fonts.size());
    if (m_fonts.count(number) != 0)
        number = m_fonts.rbegin()->first + 1;
    m_fonts[number] = entry{name, charset};
    return number;
}

std::int32_t fonts_stack::find_font(const std::string& name) const
{
    for (const auto& [number, font] : m_fonts)
        if (font.name == name)
            return number;
    return -1;
}

void fonts_stack::define_font(std::int32_t number, const std::string& name, std::int32_t charset)
{
    m_fonts[number] = entry{name, charset};
}

fonts_stack::entry& fonts_stack::entry_for(std::int32_t number)
{
    // operator[] inserts, so even a lookup of an unknown number adds an empty font that font_count
    // and font_table_text then include. The reference stays valid while other fonts are added, as
    // std::map does not move its entries.
    return m_fonts[std::max<std::int32_t>(number, 0)];
}

const std::string& fonts_stack::font_entry(std::int32_t number)
{
    return entry_for(number).name;
}

std::int32_t fonts_stack::font_charset(std::int32_t number)
{
    return entry_for(number).charset;
}

std::string fonts_stack::font_table_text() const
{
    const bool postscript = uses_postscript_names();
    std::string text;
    for (const auto& [number, font] : m_fonts) {
        if (!postscript)
            text += '{';
        // The space at the end closes the cpg control word and is not part of the name. Font 0,
        // Arial, charset 0 gives {\f0\fnil\fcharset0\cpg1252 Arial;} or, in the PostScript form,
        // the same with ArialMT and no braces.
        text +=
            "\\f" + std::to_string(number) + "\\fnil\\fcharset" + std::to_string(font.charset) + "\\cpg1252 ";
        text += postscript ? postscript_font_name(font.name) : font.name;
        text += ';';
        if (!postscript)
            text += '}';
    }
    return text;
}

std::string postscript_font_name(const std::string& name)
{
    std::string result;
    for (char c : name)
        if (c != ' ')
            result += c;
    if (result == "TimesNewRoman")
        result += "PS";
    return result + "MT";
}

std::string display_font_name(const std::string& name)
{
    std::string bare = name;
    // MT has to go first to bring PS to the end: TimesNewRomanPSMT, TimesNewRomanPS,
    // TimesNewRoman.
    for (const char* suffix : {"MT", "PS"})
        if (bare.size() >= 2 && bare.compare(bare.size() - 2, 2, suffix) == 0)
            bare.resize(bare.size() - 2);
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::string result;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        // A run of capitals stays together: TimesNewRoman becomes Times New Roman, but MSSerif
        // stays as it is.
        if (i > 0 && capital(bare[i]) && !capital(bare[i - 1]))
            result += ' ';
        result += bare[i];
    }
    return result;
}

int colors_stack::add_color(int red, int green, int blue)
{
    if (const int found = find_color(red, green, blue); found >= 0)
        return found;
    append_color(red, green, blue);
    return int(m_colors.size()) - 1;
}

// Duplicates are kept here, so indexes follow the order of the calls.
void colors_stack::append_color(int red, int green, int blue)
{
    m_colors.push_back(rgb_color{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                 static_cast<unsigned char>(blue)});
}

int colors_stack::find_color(int red, int green, int blue) const
{
    // Cut to the low byte as in append_color, so 256 finds a stored 0. Comparing the full ints
    // would miss it, and add_color would append a duplicate.
    const rgb_color wanted{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                           static_cast<unsigned char>(blue)};
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].red == wanted.red && m_colors[i].green == wanted.green &&
            m_colors[i].blue == wanted.blue)
            return int(i);
    return -1;
}

std::string colors_stack::color_table_text() const
{
    std::string text;
    for (const rgb_color& c : m_colors)
        text += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
                std::to_string(c.blue) + ';';
    return text;
}

void attributes_stack::set(int number, int value)
{
    if (m_groups.empty())
        return;
    m_groups.back().emplace_back(number, value);
    notify(number, value, true);
}

void attributes_stack::push_group()
{
    m_groups.emplace_back();
}

void attributes_stack::pop_group()
{
    if (m_groups.empty())
        return;
    clear_group();
    m_groups.pop_back();
}

bool attributes_stack::unset(int number)
{
    if (m_groups.empty() || m_groups.back().empty())
        return false;
    // With bold, italic and size set in that order, unset(italic) notifies italic as removed and
    // size as set again. If the number is not in the group, every pair is taken off, put back and
    // notified as set, and the result is still true.
    std::vector<pair>& group = m_groups.back();
    // Pairs above the one removed are taken off silently and put back as set again.
    std::vector<pair> above;
    while (!group.empty()) {
        const pair last = group.back();
        group.pop_back();
        if (last.first == number) {
            notify(last.first, last.second, false);
            break;
        }
        above.push_back(last);
    }
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        group.push_back(*it);
        notify(it->first, it->second, true);
    }
    return true;
}

void attributes_stack::drop_group()
{
    if (!m_groups.empty())
        m_groups.pop_back();
}

void attributes_stack::clear_group()
{
    if (m_groups.empty())
        return;
    // group refers into m_groups, so a notify override must not push or pop groups while the loop
    // runs.
    std::vector<pair>& group = m_groups.back();
    while (!group.empty()) {
        const pair last = group.back();
        group.pop_back();
        notify(last.first, last.second, false);
    }
}

void attributes_stack::clear_cell_group()
{
    clear_group();
}

void attributes_stack::unset_any(const int* numbers, int count)
{
    if (m_groups.empty() || !numbers || count <= 0)
        return;
    std::vector<pair>& group = m_groups.back();
    // One pass from the last pair: the kept ones in reverse, the removed ones in removal order.
    std::vector<pair> kept;
    std::vector<pair> removed;
    for (auto it = group.rbegin(); it != group.rend(); ++it)
        (std::find(numbers, numbers + count, it->first) != numbers + count ? removed : kept).push_back(*it);
    if (removed.empty())
        return;
    // All matching pairs are out before the first notification, and unlike in unset the kept ones
    // are not notified again. The order of numbers has no effect.
    group.assign(kept.rbegin(), kept.rend());
    for (const pair& p : removed)
        notify(p.first, p.second, false);
}

void attributes_stack::apply_style(int kind, int number)
{
    const auto it = m_styles.find({kind, number});
    if (it == m_styles.end())
        return;
    const style_record& style = it->second;
    // 1 adds the attribute with the pair value 0, 0 removes it from the top group, and -1 leaves
    // it as it is.
    if (style.bold == 1)
        set(attribute::bold, 0);
    else if (style.bold == 0)
        unset(attribute::bold);
    if (style.italic == 1)
        set(attribute::italic, 0);
    else if (style.italic == 0)
        unset(attribute::italic);
    if (style.font >= 0)
        set(attribute::font, style.font);
    if (style.size >= 0)
        set(attribute::font_size, style.size);
}

void attributes_stack::define_style(const style_record& record)
{
    m_styles.emplace(std::make_pair(record.kind, record.number), record);
}

// A bold that is set answers 0, so a caller has to compare with -1 rather than test for non-zero.
int attributes_stack::get(int number) const
{
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group)
        for (auto it = group->rbegin(); it != group->rend(); ++it)
            if (it->first == number)
                return it->second;
    return -1;
}

} // namespace text_format_rtf
