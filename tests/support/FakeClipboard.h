/*
 * Models the open, empty, fill and close cycle of a system clipboard over plain members. One open
 * flag gates emptying, writing and reading, while the two availability queries look at the
 * contents without it. The contents outlive Close, so a test can copy, close, then paste or
 * inspect the members directly.
 */
#pragma once

// A clipboard in memory: formats and text as the last copy left them, and switches that make
// opening or emptying fail.

#include "platform/system/Clipboard.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class CFakeClipboard : public CClipboard {
public:
    bool Open() override
    {
        // A second Open before Close fails and leaves opens unchanged.
        if (!canOpen || open)
            return false;
        open = true;
        ++opens;
        return true;
    }
    bool Empty() override
    {
        if (!open || !canEmpty)
            return false;
        // Reached only when permitted, so a refused Empty keeps the old contents.
        formats.clear();
        text.reset();
        return true;
    }
    void Close() override
    {
        open = false;
        // Counted even when nothing was open: Open, Close, Close gives opens 1 and closes 2.
        ++closes;
    }
    bool IsFormatAvailable(const std::string& format) const override { return formats.contains(format); }
    bool IsTextAvailable() const override { return text.has_value(); }
    bool SetData(const std::string& format, const std::vector<std::uint8_t>& bytes) override
    {
        if (!open)
            return false;
        formats[format] = bytes;
        return true;
    }
    bool GetData(const std::string& format, std::vector<std::uint8_t>& bytes) override
    {
        auto it = formats.find(format);
        // On failure the caller's bytes stay untouched.
        if (!open || it == formats.end())
            return false;
        bytes = it->second;
        return true;
    }
    bool SetText(const std::string& value) override
    {
        if (!open)
            return false;
        text = value;
        return true;
    }
    bool GetText(std::string& value) override
    {
        if (!open || !text)
            return false;
        value = *text;
        return true;
    }

    std::map<std::string, std::vector<std::uint8_t>> formats;
    std::optional<std::string> text;
    bool canOpen = true;
    bool canEmpty = true;
    bool open = false;
    int opens = 0;
    int closes = 0;
};

} // namespace testsupport
