// The program's command line, the arguments separated by NUL bytes: parsing must not fail on
// any of them, and a start that hands its files to the running program must get the same files
// opened there as it would have opened itself (made absolute against its folder), through the
// hand-over's encoding.

#include "app/CommandLineInfoEx.h"
#include "platform/system/SingleInstance.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    const char* text = reinterpret_cast<const char*>(data);
    for (std::size_t start = 0; start <= size;) {
        std::size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        args.emplace_back(text + start, end - start);
        start = end + 1;
    }

    CCommandLineInfoEx info;
    ParseCommandLine(info, args);
    for (const std::string& file : info.m_fileNames)
        if (file.empty() || file[0] == '-')
            std::abort();
    if (!info.m_fileNames.empty() && info.m_fileNames.front() != info.m_fileName)
        std::abort();
    // Printing starts run on their own and hand nothing over.
    if (info.m_shellCommand == CCommandLineInfo::FilePrint || info.m_shellCommand == CCommandLineInfo::FilePrintTo)
        return 0;

    const std::filesystem::path folder = "/home/somebody/drawings";
    const HandOver sent{"token", AbsoluteFileArguments(info.m_fileNames, folder)};
    const std::vector<unsigned char> wire = EncodeHandOver(sent);
    const std::optional<std::size_t> payload = HandOverPayloadSize(wire.data());
    if (!payload) // too long for a hand-over: the running program refuses it
        return 0;
    const std::optional<HandOver> received = DecodeHandOverPayload(wire.data() + kHandOverHeaderSize, *payload);
    if (!received || *received != sent)
        std::abort();
    std::vector<std::string> opened;
    for (const std::string& argument : received->arguments)
        if (!argument.empty() && argument[0] != '-')
            opened.push_back(argument);
    if (opened != AbsoluteFileArguments(info.m_fileNames, folder))
        std::abort();
    return 0;
}
