// Parses arbitrary bytes as XML (the first byte picks the parse options), writes what parsed,
// and parses the written text again; the print-ticket reader runs over the same bytes.

#include "formats/xml/XmlDocument.h"
#include "document/PrinterSettings.h"
#include "formats/xml/PrintTicket.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CXmlParseInfo info;
    info.trim = data[0] & 1;
    info.decodeEntities = data[0] & 2;
    info.escape = data[0] & 4 ? '\\' : 0;
    info.forceParse = data[0] & 8;
    CXmlDocument doc;
    if (doc.Load(text, &info)) {
        CXmlWriteOptions options;
        options.lineBreaks = data[0] & 16;
        const std::string written = doc.GetXml(options);
        if (options.tabDepth != 0)
            std::abort();
        CXmlDocument again;
        CXmlParseInfo info2 = info;
        info2.error = false;
        again.Load(written, &info2);
    }
    CPrinterSettings settings;
    ReadPageFormatTicket(text, settings);
    return 0;
}
