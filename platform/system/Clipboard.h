#pragma once

// The system clipboard as the editing code uses it: opened around one copy or paste, emptied
// before a copy, holding the program's private formats (named, raw bytes) beside plain text.
// Plain text is handed over as bytes of the edition's code page; an implementation converts
// it to what the window system holds. The application supplies the window system's clipboard;
// tests supply their own.

#include <cstdint>
#include <string>
#include <vector>

class CClipboard {
public:
    virtual ~CClipboard() = default;

    // Takes the clipboard for one exchange; false when another holder keeps it.
    virtual bool Open() = 0;
    // Removes everything and makes the caller the owner; only while open.
    virtual bool Empty() = 0;
    // Ends the exchange; what was set since Empty is published now.
    virtual void Close() = 0;

    virtual bool IsFormatAvailable(const std::string& format) const = 0;
    virtual bool IsTextAvailable() const = 0;

    // Only while open.
    virtual bool SetData(const std::string& format, const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool GetData(const std::string& format, std::vector<std::uint8_t>& bytes) = 0;
    // UTF-8 text without a terminator; line ends as the caller has them (CR LF or LF).
    virtual bool SetText(const std::string& text) = 0;
    virtual bool GetText(std::string& text) = 0;
};
