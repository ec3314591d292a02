/*
 * Turns a path into a loaded document: the extension picks the reader, and failures handled here
 * end in ReportFailure, which puts one message together from the path and an optional reason. The
 * new document is owned by a unique_ptr from the start, so an early return destroys whatever was
 * read. The caller gets it unmodified and named by its path.
 */
#include "app/DrawingOpener.h"

#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;

std::string LowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void ReportFailure(const std::string& path, const std::string& reason)
{
    std::string text = LoadString(AFX_IDP_FAILED_TO_OPEN_DOC) + "\n" + path;
    if (!reason.empty())
        text += "\n" + reason;
    AppUserInteraction().ShowMessage(AFX_IDP_FAILED_TO_OPEN_DOC, text);
}

} // namespace

std::unique_ptr<CZandrelDoc> OpenDrawingFile(const std::string& path)
{
    // Lower-cased with its dot, so DRAWING.Z55 is taken as well.
    const std::string ext = LowerExtension(path);
    if (ext != ".z55" && ext != ".zst" && ext != ".zdw") {
        ReportFailure(path, "");
        return nullptr;
    }
    auto doc = std::make_unique<CZandrelDoc>();
    try {
        if (ext == ".z55") {
            // Read into a drawing with the defaults a new drawing has, as the format expects.
            if (!doc->OnNewDocument() || !doc->LoadZ55(path)) {
                ReportFailure(path, "");
                return nullptr;
            }
        } else {
            doc->LoadNativeFile(path);
        }
        doc->SetPathName(path);
    } catch (const CException& e) {
        ReportFailure(path, e.what());
        return nullptr;
    } catch (const std::bad_alloc&) {
        ReportFailure(path, "");
        return nullptr;
    }
    // Cleared last, so a change mark set while reading or naming does not survive.
    doc->SetModifiedFlag(false);
    return doc;
}
