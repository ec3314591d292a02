#pragma once

// The program's command line: the framework's parsing plus every file named on it, in
// order, for start-up to open.

#include "platform/system/CommandLineInfo.h"

#include <string>
#include <vector>

class CCommandLineInfoEx : public CCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool flag, bool last) override;

    std::vector<std::string> m_fileNames;
};
