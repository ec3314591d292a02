/*
 * Finds the user manual beside the running program and hands it to the desktop as a PDF. The
 * OpenManual without an argument passes that path to the other, which checks the file first and
 * reports either failure in a message naming it.
 */
#include "app/Manual.h"

#include "app/MessageText.h"
#include "document/DocUserInteraction.h"
#include "platform/system/DesktopServices.h"
#include "platform/system/ProgramFile.h"
#include "platform/text/StringTable.h"

#include <system_error>

namespace {

constexpr UINT IDS_MANUAL_FILE = 673;
constexpr UINT IDP_MANUAL_MISSING = 671;
constexpr UINT IDP_MANUAL_FAILED = 672;

} // namespace

std::filesystem::path ManualPath()
{
    return ProgramFile().parent_path() / LoadString(IDS_MANUAL_FILE);
}

void OpenManual()
{
    OpenManual(ManualPath());
}

void OpenManual(const std::filesystem::path& manual)
{
    const std::string name = manual.filename().string();
    std::error_code error;
    // With the error_code argument a file system error gives false instead of an exception, so it
    // is reported as a missing manual.
    if (!std::filesystem::is_regular_file(manual, error)) {
        AppUserInteraction().ShowMessage(IDP_MANUAL_MISSING, LoadStringWith(IDP_MANUAL_MISSING, name));
        return;
    }
    CDesktopServices* desktop = GetDesktopServices();
    if (desktop == nullptr || !desktop->OpenWithDefaultApplication(manual.string(), "application/pdf"))
        AppUserInteraction().ShowMessage(IDP_MANUAL_FAILED, LoadStringWith(IDP_MANUAL_FAILED, name));
}
