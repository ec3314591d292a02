/*
 * Carries the reader's input, its diagnostics and the written bytes over standard streams; a
 * refused write becomes an exception, while a read that falls short shows only in its count.
 */
#include "text/rtf/RtfStreams.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace text_format_rtf {

std::size_t std_source::read(void* buffer, std::size_t size)
{
    m_stream.read(static_cast<char*>(buffer), std::streamsize(size));
    // A short last block sets the stream's fail bit, yet gcount still gives the bytes delivered.
    return std::size_t(m_stream.gcount());
}

void std_logger::debug(const char* text)
{
    m_stream << "DEBUG   : " << (text ? text : "") << '\n';
}

void std_logger::warning(int, const char* text)
{
    m_stream << "WARNING : " << (text ? text : "") << '\n';
}

void std_logger::error(int, const char* text)
{
    m_stream << "ERROR   : " << (text ? text : "") << '\n';
}

void output::write_string(const char* text)
{
    if (text && *text)
        write(text, std::strlen(text));
}

void std_output::write(const void* buffer, std::size_t length)
{
    if (!m_stream.write(static_cast<const char*>(buffer), std::streamsize(length)))
        throw std::runtime_error("the output stream refused the bytes");
}

} // namespace text_format_rtf
