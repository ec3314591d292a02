/*
 * Turns the argument list into a shell command, a file name and printer names stored in a
 * CCommandLineInfo. ParseCommandLine tells switches from plain arguments and calls ParseParam for
 * each non-empty one, which hands it to the matching parser and then lets ParseLast settle the
 * default command. A later command switch replaces an earlier one.
 */
#include "platform/system/CommandLineInfo.h"

#include "platform/text/AsciiCase.h"

void CCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    // Runs for switches as well, since the final argument may be one: "plan -automation" still
    // ends as FileOpen.
    ParseLast(last);
}

void CCommandLineInfo::ParseParamFlag(const std::string& param)
{
    if (EqualNoCase(param, "pt")) {
        m_shellCommand = FilePrintTo;
    } else if (EqualNoCase(param, "p")) {
        m_shellCommand = FilePrint;
    } else if (EqualNoCase(param, "register") || EqualNoCase(param, "regserver")) {
        m_shellCommand = AppRegister;
    } else if (EqualNoCase(param, "unregister") || EqualNoCase(param, "unregserver")) {
        m_shellCommand = AppUnregister;
    } else if (EqualNoCase(param, "dde")) {
        m_shellCommand = FileDDE;
    } else if (EqualNoCase(param, "embedding")) {
        m_runEmbedded = true;
        m_showSplash = false;
    } else if (EqualNoCase(param, "automation")) {
        m_runAutomated = true;
        m_showSplash = false;
    }
    // Unknown switches are ignored.
}

bool CCommandLineInfo::ParseParamNotFlag(const std::string& param)
{
    if (m_fileName.empty()) {
        m_fileName = param;
        return true;
    }
    // Printer, driver and port are taken in that order, and only if -pt came before them: "-pt
    // plan A B C" gives file plan, printer A, driver B and port C.
    if (m_shellCommand != FilePrintTo)
        return true;
    if (m_printerName.empty())
        m_printerName = param;
    else if (m_driverName.empty())
        m_driverName = param;
    else if (m_portName.empty())
        m_portName = param;
    else
        return true;
    return false;
}

void CCommandLineInfo::ParseLast(bool last)
{
    // Only an untouched FileNew becomes FileOpen, so -p with a file stays FilePrint.
    if (last && m_shellCommand == FileNew && !m_fileName.empty())
        m_shellCommand = FileOpen;
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args)
{
    // The last argument that is parsed must know it is the last, so skipped empty arguments
    // at the end do not hide it.
    auto end = args.end();
    // With "plan" followed by an empty argument, end stops right after plan, which is then passed
    // as the last.
    while (end != args.begin() && (end - 1)->empty())
        --end;
    for (auto it = args.begin(); it != end; ++it) {
        if (it->empty())
            continue;
        const bool flag = (*it)[0] == '-';
        info.ParseParam(flag ? it->substr(1) : *it, flag, it + 1 == end);
    }
}
