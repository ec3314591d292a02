#pragma once

// The desktop's services for tests of the spreadsheet copy: the documents folder is a scratch
// folder of the test, and opening a workbook only records its path.

#include "platform/system/DesktopServices.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace testsupport {

struct ScratchDesktop : CDesktopServices {
    std::string DocumentsFolder() override { return folder.Path().string(); }
    bool OpenWithDefaultApplication(const std::string& path, const std::string&) override
    {
        opened.push_back(path);
        return true;
    }
    TempDir folder;
    std::vector<std::string> opened;
};

} // namespace testsupport
