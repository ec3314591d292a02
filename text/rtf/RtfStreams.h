#pragma once

// The byte source, diagnostics sink and byte sink the RTF reader and writer work through, with
// their forms over standard streams.

#include <cstddef>
#include <iosfwd>

namespace text_format_rtf {

// Where the reader takes its bytes from.
class source {
public:
    virtual ~source() = default;
    // Fills up to size bytes; the count delivered, 0 at the end.
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
};

// A source over an input stream the caller owns.
class std_source : public source {
public:
    explicit std_source(std::istream& stream) : m_stream(stream) {}
    std::size_t read(void* buffer, std::size_t size) override;

private:
    std::istream& m_stream;
};

// Receives the reader's diagnostics.
class observer {
public:
    virtual ~observer() = default;
    virtual void debug(const char* text) = 0;
    virtual void warning(int code, const char* text) = 0;
    virtual void error(int code, const char* text) = 0;
};

// Writes each diagnostic as one line, its kind first, to a stream the caller owns.
class std_logger : public observer {
public:
    explicit std_logger(std::ostream& stream) : m_stream(stream) {}
    void debug(const char* text) override;
    void warning(int code, const char* text) override;
    void error(int code, const char* text) override;

private:
    std::ostream& m_stream;
};

// Where the writer (and a picture of the reader) puts bytes. A write that fails throws; the
// writer then counts it as short.
class output {
public:
    virtual ~output() = default;
    virtual void write(const void* buffer, std::size_t length) = 0;
    // The bytes of a zero-terminated string; nothing for null or empty.
    void write_string(const char* text);
};

// An output over a stream the caller owns; a stream that refuses the bytes throws.
class std_output : public output {
public:
    explicit std_output(std::ostream& stream) : m_stream(stream) {}
    void write(const void* buffer, std::size_t length) override;

private:
    std::ostream& m_stream;
};

} // namespace text_format_rtf
