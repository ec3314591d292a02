#pragma once

// The framework's command-line parsing: switches keep their framework meaning, the first
// plain argument names the file for the shell command. On Linux only a leading '-' marks a
// switch, because a leading '/' begins an absolute path.

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,       // nothing named: start with what the defaults say
        FileOpen,      // open the named files
        FilePrint,     // -p: print the file
        FilePrintTo,   // -pt: print the file to the printer, driver and port that follow
        FileDDE,       // -dde: wait for a shell command
        AppRegister,   // -register, -regserver
        AppUnregister, // -unregister, -unregserver
        FileNothing,   // set by start-up when nothing is to be opened
    };

    virtual ~CCommandLineInfo() = default;

    // One argument. flag: it was a switch and param is its text without the '-'; last: it is
    // the final argument.
    virtual void ParseParam(const std::string& param, bool flag, bool last);

    ShellCommand m_shellCommand = FileNew;
    std::string m_fileName;
    std::string m_printerName;
    std::string m_driverName;
    std::string m_portName;
    bool m_runEmbedded = false;
    bool m_runAutomated = false;
    bool m_showSplash = true;

protected:
    void ParseParamFlag(const std::string& param);
    // Returns false when the argument was taken as a printer, driver or port name.
    bool ParseParamNotFlag(const std::string& param);
    void ParseLast(bool last);
};

// Feeds the arguments (without the program name) to info, in order. Empty arguments name
// nothing and are skipped.
void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& args);
