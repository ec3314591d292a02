/*
 * Turns one parse of an RTF string into lists of strings that a test can compare. ParseRtf runs a
 * new engine over the text; the engine calls the processor with content and the observer with
 * messages, and each override appends one entry, so the order of entries is the order of the
 * calls. Body then strips the first and last event.
 */
#pragma once

// A processor and an observer that record what the RTF reader tells them, in order.

#include "text/rtf/RtfReader.h"

#include <sstream>
#include <string>
#include <vector>

struct RecordingObserver : text_format_rtf::observer {
    std::vector<std::string> entries; // "W5:text", "E2:text"
    void debug(const char* text) override { entries.push_back(std::string("D:") + text); }
    void warning(int code, const char* text) override
    {
        entries.push_back("W" + std::to_string(code) + ":" + text);
    }
    void error(int code, const char* text) override
    {
        entries.push_back("E" + std::to_string(code) + ":" + text);
    }
};

struct RecordingProcessor : text_format_rtf::processor {
    std::vector<std::string> events;
    bool recordNotify = false;
    // Handed back by picture_begin as it is, null unless a test sets it. The recorder does not own
    // it, so it must outlive the parse.
    text_format_rtf::output* sink = nullptr;
    // Attribute values seen with each text: get(n) for every n in watched.
    std::vector<int> watched;

    void begin_document() override { events.push_back("begin"); }
    void end_document() override { events.push_back("end"); }
    void info_title(const char* t) override { events.push_back(std::string("title:") + t); }
    void info_author(const char* t) override { events.push_back(std::string("author:") + t); }
    void info_count(int kind, int n) override
    {
        events.push_back("count" + std::to_string(kind) + ":" + std::to_string(n));
    }
    void text(text_format_rtf::impl::processor&, const char* t) override
    {
        std::string e = std::string("text:") + t;
        // With watched = {5} and get(5) returning 1, the text "a" is recorded as "text:a 5=1". The
        // value is read during the call, so it is the one in force for this text.
        for (int n : watched)
            e += " " + std::to_string(n) + "=" + std::to_string(get(n));
        events.push_back(e);
    }
    bool unicode(int code) override
    {
        events.push_back("u:" + std::to_string(code));
        return false;
    }
    void hyperlink(const char* t) override { events.push_back(std::string("link:") + t); }
    void special(int code) override { events.push_back("special:" + std::to_string(code)); }
    void cell_begin() override { events.push_back("cell_begin"); }
    void cell_end() override { events.push_back("cell_end"); }
    text_format_rtf::output* picture_begin(const text_format_rtf::picture_description& p) override
    {
        events.push_back("picture:" + std::to_string(p.width) + "x" + std::to_string(p.height) + " type " +
                         std::to_string(p.type) + " " + p.mapping_mode_name);
        return sink;
    }
    void picture_end(text_format_rtf::output*) override { events.push_back("picture_end"); }
    void charset(int kind) override { events.push_back("charset:" + std::to_string(kind)); }
    void codepage(int n) override { events.push_back("codepage:" + std::to_string(n)); }
    void notify(int number, int value, bool isSet) override
    {
        // Off by default, so that event lists hold content alone; when on, number 5 set to 1 gives
        // "+5=1", and with isSet false "-5=1".
        if (recordNotify)
            events.push_back((isSet ? "+" : "-") + std::to_string(number) + "=" + std::to_string(value));
    }
    void define_style(const text_format_rtf::style_record& r) override
    {
        events.push_back("style:" + std::to_string(r.kind) + "/" + std::to_string(r.number) + " " + r.name);
        // The base class still gets the record, so recording a style does not take away its own
        // handling of it.
        text_format_rtf::processor::define_style(r);
    }
};

// Parses the text with a fresh engine.
inline void ParseRtf(const std::string& rtf, text_format_rtf::processor& processor,
                     text_format_rtf::observer& observer)
{
    // Declared before the source that reads from it, and so destroyed after it.
    std::istringstream input(rtf);
    text_format_rtf::std_source source(input);
    text_format_rtf::impl::processor engine;
    engine.parse(source, processor, observer);
}

// The events between "begin" and "end", without them.
inline std::vector<std::string> Body(const RecordingProcessor& p)
{
    // With no event or just one, begin() + 1 and end() - 1 would not form a valid range. The cut
    // goes by position and does not look at what the two removed events say.
    if (p.events.size() < 2)
        return {};
    return std::vector<std::string>(p.events.begin() + 1, p.events.end() - 1);
}
