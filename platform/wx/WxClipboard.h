#pragma once

// The clipboard on wx's system clipboard. Private formats travel byte for byte under their
// names; plain text goes out as UTF-8 with line feeds (under UTF8_STRING, text/plain;charset=utf-8
// and text/plain) and comes back in the edition's code page. What a copy sets is published as one offer when the clipboard is closed, so every
// format of the copy is available together.

#include "platform/system/Clipboard.h"

#include <map>
#include <optional>

class CWxClipboard : public CClipboard {
public:
    CWxClipboard() = default;
    ~CWxClipboard() override;
    CWxClipboard(const CWxClipboard&) = delete;
    CWxClipboard& operator=(const CWxClipboard&) = delete;

    bool Open() override;
    bool Empty() override;
    void Close() override;
    bool IsFormatAvailable(const std::string& format) const override;
    bool IsTextAvailable() const override;
    bool SetData(const std::string& format, const std::vector<std::uint8_t>& bytes) override;
    bool GetData(const std::string& format, std::vector<std::uint8_t>& bytes) override;
    bool SetText(const std::string& text) override;
    bool GetText(std::string& text) override;

private:
    bool m_open = false;
    bool m_emptied = false;
    std::map<std::string, std::vector<std::uint8_t>> m_formats; // set since Empty
    std::optional<std::string> m_utf8;                          // text set since Empty
};

// Hands what this program put on the clipboard to the clipboard manager, when one runs, so it
// stays available after the program exits.
void FlushClipboardForExit();
