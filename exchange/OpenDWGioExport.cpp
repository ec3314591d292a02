// The DWG export: the drawing written as DXF into a temporary file, read back into a database
// as an import reads it, and written as an R2000 DWG file that takes the target's place only
// when it is whole.

#include "exchange/OpenDWGio.h"

#include "document/DocUserInteraction.h"
#include "document/ForeignFormats.h"
#include "document/ZandrelDoc.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/HostAppServices.h"
#include "exchange/dwg/DwgWriter.h"
#include "platform/text/StringTable.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// The temporary folder as the system names it: $TMPDIR, else /tmp. Not checked here: a folder
// that cannot take the file makes the DXF writer report it.
std::filesystem::path TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : std::filesystem::path("/tmp");
}

// A file "dxf" and a unique suffix made in the temporary folder, removed when this ends.
class CTemporaryDxf {
public:
    CTemporaryDxf()
    {
        std::string pattern = (TemporaryFolder() / "dxfXXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            m_path = pattern;
            m_made = true;
        } else {
            // No unique file could be made: the DXF writer tries this name and says why it fails.
            m_path = (TemporaryFolder() / "dxf").string();
        }
    }
    ~CTemporaryDxf()
    {
        // Only a file made here is ours to remove: the fallback name may be someone else's.
        std::error_code ignored;
        if (m_made)
            std::filesystem::remove(m_path, ignored);
    }
    CTemporaryDxf(const CTemporaryDxf&) = delete;
    CTemporaryDxf& operator=(const CTemporaryDxf&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_made = false;
};

} // namespace

bool COpenDWGio::Export(CZandrelDoc* doc, const std::string& path)
{
    if (doc == nullptr)
        return false;
    m_doc = doc;
    m_cancelled = false;
    CDocUserInteraction& user = doc->UserInteraction();
    COutHostAppServicesEx host(&user);
    const CTemporaryDxf temporary;
    // The DXF writer reports its own failure.
    if (!doc->WriteDXF(temporary.Path()))
        return false;

    auto unknown = [&] { user.ShowMessage(kIdsUnknownSaveError, LoadString(kIdsUnknownSaveError)); };
    std::unique_ptr<CDxfDatabase> db;
    try {
        db = host.readFile(temporary.Path());
    } catch (const CDxfReadError& e) {
        user.ShowMessage(0, e.GetErrorMessage());
        return false;
    } catch (const UserBreak&) {
        m_cancelled = true;
        return false;
    } catch (...) {
        unknown();
        return false;
    }

    CHostProgressMeter* meter = host.newProgressMeter();
    DwgProgress progress;
    progress.setLimit = [meter](int steps) { meter->setLimit(steps); };
    progress.step = [meter] { meter->meterProgress(); };
    meter->start();
    try {
        SaveDwgR2000(path, *db, {}, progress);
        meter->stop();
        return true;
    } catch (const UserBreak&) {
        m_cancelled = true;
    } catch (const CException&) {
        // The file could not be made, written or put in place.
        user.ShowMessage(kIdsDwgWriteFailed, LoadString(kIdsDwgWriteFailed));
    } catch (const std::length_error&) {
        // The drawing holds a text longer than the format can.
        user.ShowMessage(kIdsDwgWriteFailed, LoadString(kIdsDwgWriteFailed));
    } catch (...) {
        unknown();
    }
    meter->stop();
    return false;
}

void InstallDwgExport()
{
    ForeignFormats().exportDWG = [](CZandrelDoc& doc, const std::string& path) {
        COpenDWGio translator;
        return translator.Export(&doc, path);
    };
}
