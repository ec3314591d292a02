// Reads arbitrary bytes as RTF twice: through the group engine with the plain processor (every
// callback left at its default) and into a styled text through the text processor. Nothing may
// crash, hang or throw, and the text cannot hold more bytes than the input.

#include "shapes/attributes/ShapeAttributes.h"
#include "text/StyledTextRtf.h"
#include "text/rtf/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct NullObserver : text_format_rtf::observer {
    void debug(const char*) override {}
    void warning(int, const char*) override {}
    void error(int, const char*) override {}
};

// Takes every picture's bytes, so the picture decoder runs too.
struct PictureProcessor : text_format_rtf::processor {
    struct Sink : text_format_rtf::output {
        std::size_t bytes = 0;
        void write(const void*, std::size_t n) override { bytes += n; }
    } sink;
    text_format_rtf::output* picture_begin(const text_format_rtf::picture_description&) override
    {
        return &sink;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string rtf(reinterpret_cast<const char*>(data), size);

    std::istringstream input(rtf);
    text_format_rtf::std_source source(input);
    NullObserver log;
    PictureProcessor plain;
    text_format_rtf::impl::processor engine;
    engine.parse(source, plain, log);
    if (plain.sink.bytes > size)
        std::abort();

    CStyledText text;
    TextParams params;
    ReadStyledTextRtf(rtf, text, params);
    if (std::size_t(text.GetLength()) > size)
        std::abort();
    return 0;
}
