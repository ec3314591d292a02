#pragma once

// The groups of a DXF file, ASCII or binary, read from a file in fixed blocks: no whole-file
// buffer, no value longer than 64 KiB, numbers checked. Whatever breaks the format throws
// CDxfReadError naming the line (ASCII) or byte (binary) where it was found.

#include "platform/Exception.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CFile;

// A DXF file that cannot be read, with the sentence that says why.
class CDxfReadError : public CException {
public:
    explicit CDxfReadError(std::string description) : CException(std::move(description)) {}
};

// How a group's value is stored, by its group code.
enum class DxfValueType { String, Real, Int16, Int32, Int64, Bool, Binary, Unknown };
DxfValueType DxfValueTypeOf(int code);

struct DxfGroup {
    int code = 0;
    DxfValueType type = DxfValueType::String;
    std::string text;         // strings and binary chunks (raw bytes); also the text of any ASCII value
    double real = 0;          // reals
    std::int64_t integer = 0; // integers and booleans
    std::uint64_t line = 0;   // ASCII: the code's line; binary: the code's byte offset

    int Int() const; // the integer held to the range of int
};

class CDxfTokenizer {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr std::size_t kMaxValue = 64 * 1024;

    enum class Form { Ascii, Binary, Dwg, Neither };

    // onBlock runs after each block is read from the file (it may throw to stop the read).
    explicit CDxfTokenizer(CFile& file, std::function<void()> onBlock = {});

    // Looks at the start of the file; must come first. Ascii and Binary leave the tokenizer ready.
    Form Detect();

    // The next group (comments skipped), valid until the next call; null at the end of the data
    // between two groups. A file that ends inside a group throws "ends before its end".
    const DxfGroup* Next();
    // Gives the group just read back, so the next Next returns it again (one group deep).
    void Unget() { m_unget = true; }
    const DxfGroup& Last() const { return m_last; }

    // Throws the damaged-file error for the group just read.
    [[noreturn]] void Damaged() const;
    [[noreturn]] static void EndsEarly();

private:
    bool Refill();
    int GetByte();
    bool ReadBytes(void* out, std::size_t n);
    // One ASCII line without its end; false at the end of the data.
    bool ReadLine(std::string& line);
    // The same as a view, into the block when the line ends inside it (else into m_longLine);
    // valid until the next read.
    bool ReadLineView(std::string_view& line);
    bool NextAscii(DxfGroup& g);
    bool NextBinary(DxfGroup& g);
    [[noreturn]] void DamagedAt(std::uint64_t where) const;

    CFile& m_file;
    std::function<void()> m_onBlock;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_consumed = 0; // bytes of the file before m_buffer[0]
    bool m_eof = false;
    Form m_form = Form::Neither;
    bool m_twoByteCodes = false;
    std::uint64_t m_lineNo = 0;
    DxfGroup m_last;
    bool m_unget = false;
    std::string m_longLine; // a line that runs across two blocks
};
