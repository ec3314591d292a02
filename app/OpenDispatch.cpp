/*
 * Turns a path into a drawing in a window, or reads one with no window at all. OpenDocumentFile
 * checks the file, cleans the path, looks for the same file among the open drawings and only then
 * fills a fresh CZandrelDoc, which the unique_ptr destroys on each path that does not reach
 * ShowDocument. ReadByExtension does the reading for both entry points and answers with an Outcome
 * that decides between showing, reporting and staying quiet. The .zdw format is handled by the
 * entry points themselves, since the two differ in what they set on the drawing afterwards.
 */
#include "app/OpenDispatch.h"

#include "document/DocUserInteraction.h"
#include "document/FileMessage.h"
#include "document/ForeignFormats.h"
#include "document/TiffReader.h"
#include "document/ZandrelDoc.h"
#include "exchange/DwgUnitsChoice.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"
#include "platform/text/StringTable.h"
#include "shapes/QVBitmap.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

namespace {

constexpr UINT IDS_TIFF_NOT_COMPATIBLE = 1029;
constexpr std::int16_t kImportedDatumType = -3;

void Report(UINT id, const std::string& path, const std::string& reason)
{
    AppUserInteraction().ShowMessage(id, FileMessageText(id, path, reason));
}

// A file whose contents this build has no reader for.
[[noreturn]] void NotAvailable()
{
    // Leaves by exception, so the caller's fresh drawing is destroyed while the stack unwinds.
    throw CUnsupportedFileException(LoadString(10150));
}

// A new drawing with the new-drawing defaults; null when the resource check refused it (it
// reported that itself).
std::unique_ptr<CZandrelDoc> NewDrawing()
{
    auto doc = std::make_unique<CZandrelDoc>();
    if (!doc->OnNewDocument())
        return nullptr;
    return doc;
}

// A bitmap file at its own size; null when it is not one this program reads.
std::unique_ptr<CDib> ReadBitmapFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return nullptr;
    const std::uint64_t length = file.GetLength();
    // The limit is checked before the buffer is allocated, so a huge file costs no memory; the
    // extra 4096 bytes leave room for what a file holds besides its pixels.
    if (length > CDib::kMaxImageBytes + 4096)
        return nullptr;
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    // A short read counts as a failure, so the decoder gets either the whole file or nothing.
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        return nullptr;
    return ReadBitmapFileBytes(bytes);
}

// One bitmap shape of one point per pixel at 0, 0 on the drawing's active layer; false (the
// bitmap dropped) when the drawing has no active layer.
bool PlaceBitmap(CZandrelDoc& doc, std::unique_ptr<CDib> bitmap, LONG width, LONG height)
{
    // Tested before the shape is made, so a refusal has nothing to take back from the drawing.
    if (doc.GetActiveLayer() == nullptr)
        return false;
    // The source rectangle is in whole pixels, while the placement is in the drawing's fixed-point
    // units: a 640 by 480 bitmap ends at IntToFixed(640), IntToFixed(480).
    const RECT source{0, 0, width, height};
    const LongRect placement{0, 0, IntToFixed(width), IntToFixed(height)};
    auto* shape = new CQVBitmap(source, placement, std::move(bitmap));
    shape->UpdateExtents();
    shape->SetDatumType(kImportedDatumType);
    doc.AddShape(shape, nullptr);
    doc.NotifyLayersChanged();
    doc.GrowDrawingSizeToShapes(true);
    return true;
}

// Opened goes on to a window and Failed to the error message. Silent ends without a message from
// this code, as when a dialog returns no answer. TryTemplates means that ReadByExtension has no
// branch for the extension: OpenDocumentFile then tries .zdw and reports anything else as a
// failure.
enum class Outcome { Opened, Failed, Silent, TryTemplates };

// Reads the file into the fresh drawing by its extension.
Outcome ReadByExtension(CZandrelDoc& doc, const std::string& ext, const std::string& fullPath,
                        const std::string& givenPath, UINT& failureId)
{
    // The importer and the units dialog must both be installed, while the scale dialog is optional
    // and is skipped when absent.
    if (ext == ".dwg" || ext == ".dxf") {
        const CForeignFormats& formats = ForeignFormats();
        if (!formats.importDWG || !formats.dwgUnitsDialog)
            NotAvailable();
        // The drawing's scale and units first, then the size of the file's units.
        if (formats.importScaleDialog && !formats.importScaleDialog(doc))
            return Outcome::Silent;
        const bool dxf = ext == ".dxf";
        const std::optional<DwgUnits> units =
            formats.dwgUnitsDialog(doc.IsEnglishUnits(), dxf ? "DXF" : "DWG",
                                   dxf ? ReadDxfFileUnit(fullPath) : ReadDwgFileUnit(fullPath));
        if (!units)
            return Outcome::Silent;
        // The importer's 1 means read and 0 means failed; any other value ends the open without a
        // message from here.
        const int result = formats.importDWG(doc, fullPath, units->unitsValue, units->perMetre);
        return result == 1 ? Outcome::Opened : result == 0 ? Outcome::Failed : Outcome::Silent;
    }
    if (ext == ".kfx")
        return doc.LoadKfx(fullPath) ? Outcome::Opened : Outcome::Failed;
    if (ext == ".zst") {
        // Stationery opens as a new drawing: it keeps its untitled name and no path.
        return doc.OnOpenDocument(fullPath) ? Outcome::Opened : Outcome::Silent;
    }
    if (ext == ".bmp") {
        std::unique_ptr<CDib> bitmap = ReadBitmapFile(givenPath);
        if (!bitmap)
            return Outcome::Failed;
        // The size is taken first because the bitmap is moved away in the call below.
        const LONG width = bitmap->Width(), height = bitmap->Height();
        return PlaceBitmap(doc, std::move(bitmap), width, height) ? Outcome::Opened : Outcome::Silent;
    }
    // Just this spelling reaches the TIFF reader: "scan.tiff" matches no branch and ends as
    // TryTemplates.
    if (ext == ".tif") {
        std::unique_ptr<CDib> bitmap;
        LONG width = 0, height = 0;
        if (!ReadTiffFile(givenPath, bitmap, width, height)) {
            // The one place that changes the message id; each other failure keeps the id the
            // caller set.
            failureId = IDS_TIFF_NOT_COMPATIBLE;
            return Outcome::Failed;
        }
        return PlaceBitmap(doc, std::move(bitmap), width, height) ? Outcome::Opened : Outcome::Silent;
    }
    // The four formats below share one ending.
    bool read = false;
    if (ext == ".qvd")
        read = doc.LoadQvd(fullPath);
    else if (ext == ".z55")
        read = doc.LoadZ55(fullPath);
    else if (ext == ".qv60")
        read = doc.LoadQV60(fullPath, 0);
    else if (ext == ".qv70")
        read = doc.LoadQV70(fullPath, 0);
    else
        return Outcome::TryTemplates;
    if (!read)
        return Outcome::Failed;
    // A drawing read from its own format starts unmodified and tied to its file. The imports above
    // return before this point, so this function sets no path for them.
    doc.SetModifiedFlag(false);
    doc.SetPathName(fullPath);
    doc.m_saveByExtension = true;
    return Outcome::Opened;
}

} // namespace

std::vector<FileFilter> OpenDialogFilters()
{
    // Builds one pattern string: {".z55", ".qvd"} gives "*.z55;*.Z55;*.qvd;*.QVD".
    const auto both = [](std::initializer_list<const char*> extensions) {
        std::string patterns;
        for (const char* ext : extensions) {
            std::string upper = ext;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            patterns += (patterns.empty() ? "*" : ";*") + std::string(ext) + ";*" + upper;
        }
        return patterns;
    };
    // A document string's filter name is its fourth field.
    const auto filterName = [](UINT id) {
        // The fields are separated by line breaks, and three breaks are stepped over:
        // "a\nb\nc\nd\ne" gives "d". A string with fewer than four fields gives an empty name, and
        // a fourth field with no break after it runs to the end.
        const std::string text = LoadString(id);
        std::size_t start = 0;
        for (int field = 0; field < 3 && start != std::string::npos; ++field)
            start = text.find('\n', start) == std::string::npos ? std::string::npos : text.find('\n', start) + 1;
        return start == std::string::npos ? std::string() : text.substr(start, text.find('\n', start) - start);
    };
    return {
        {LoadString(1052), both({".z55", ".qvd", ".qv60", ".qv70"})},
        {filterName(129), both({".zdw"})},
        {filterName(131), both({".zsy"})},
        {LoadString(1051), both({".zst"})},
        {LoadString(1053), both({".kfx"})},
        {LoadString(1054), both({".dxf"})},
        {LoadString(1055), both({".dwg"})},
        {LoadString(1056), both({".bmp"})},
        {LoadString(61442), "*"},
    };
}

// stat follows symbolic links, so a link and its target have the same identity. An empty path, as
// an untitled drawing may have, gives false, and on failure the identity is left as it was.
bool GetFileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return false;
    identity = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
    return true;
}

std::string FileExtensionLower(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last period of the whole path may belong to a folder, hence the comparison with the
    // start of the name. A name that is all extension, such as ".z55", still counts as having one.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// For example, "/d/x/../a.z55" in double quotes and followed by more text becomes /d/a.z55: the
// opening quote goes, the closing quote and all after it are cut, and the ".." is folded. The
// folding works on the text alone and does not resolve links. If no absolute path can be made, the
// unquoted text is returned.
std::string NormaliseOpenPath(const std::string& path)
{
    std::string copy = path;
    if (!copy.empty() && copy.front() == '"')
        copy.erase(0, 1);
    if (const std::size_t quote = copy.rfind('"'); quote != std::string::npos)
        copy.resize(quote);
    if (copy.empty())
        return copy;
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(copy, failed);
    return failed ? copy : absolute.lexically_normal().string();
}

CZandrelDoc* OpenDocumentFile(COpenHost& host, const std::string& path)
{
    // Checked as given, before anything is made: a missing, unreadable or empty file.
    std::error_code failed;
    // The error_code forms do not throw, which matters because this runs ahead of the try block
    // below.
    const bool isFile = std::filesystem::is_regular_file(path, failed);
    const auto size = isFile ? std::filesystem::file_size(path, failed) : 0;
    if (!isFile || failed || size == 0) {
        Report(kStrFailedToOpen, path, "");
        return nullptr;
    }
    const std::string fullPath = NormaliseOpenPath(path);
    const std::string givenPath = !path.empty() && path.front() == '"' ? path.substr(1) : path;

    // Already open under any name: the same file, not the same text.
    FileIdentity wanted;
    // If the identity cannot be had, the search is skipped and the file is read as a new one. Open
    // drawings without a file on disk fail their own lookup and are passed over.
    if (GetFileIdentity(fullPath, wanted)) {
        for (CZandrelDoc* open : host.OpenDocuments()) {
            FileIdentity identity;
            if (GetFileIdentity(open->GetPathName(), identity) && identity == wanted) {
                host.ActivateDocument(*open);
                return open;
            }
        }
    }

    const std::string ext = FileExtensionLower(fullPath);
    UINT failureId = kStrFailedToOpen;
    std::string reason;
    try {
        // The archive formats run the new-drawing steps themselves, as they open.
        const bool archive = ext == ".zst" || ext == ".zdw";
        // NewDrawing would run the new-drawing steps a second time for the archive formats, so
        // those start from a bare object.
        std::unique_ptr<CZandrelDoc> doc = archive ? std::make_unique<CZandrelDoc>() : NewDrawing();
        if (!doc)
            return nullptr;
        Outcome outcome = Outcome::TryTemplates;
        if (!ext.empty())
            outcome = ReadByExtension(*doc, ext, fullPath, givenPath, failureId);
        if (outcome == Outcome::TryTemplates && ext == ".zdw") {
            // Drawings of the archive format open titled by their file.
            if (doc->OnOpenDocument(fullPath)) {
                // The flag and the path are set here and not in ReadByExtension, because .zst
                // drawings must stay untitled.
                doc->SetModifiedFlag(false);
                doc->SetPathName(fullPath);
                outcome = Outcome::Opened;
            } else {
                outcome = Outcome::Silent;
            }
        }
        // Failed and TryTemplates leave the switch for the shared report after the try block; the
        // other two return at once.
        switch (outcome) {
        case Outcome::Opened:
            return host.ShowDocument(std::move(doc));
        case Outcome::Silent:
            return nullptr;
        case Outcome::Failed:
        case Outcome::TryTemplates:
            break;
        }
    } catch (const CUserException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one to give the out-of-memory text.
        reason = LoadString(10026);
    } catch (const std::exception& e) {
        // Whatever was read so far goes with the fresh drawing; no open drawing was touched.
        reason = e.what() != nullptr ? e.what() : "";
    }
    // The message names the path as it was given, not the normalised one. The reason is empty when
    // a reader merely returned false.
    Report(failureId, path, reason);
    return nullptr;
}

std::unique_ptr<CZandrelDoc> ReadDrawingFile(const std::string& path)
{
    const std::string ext = FileExtensionLower(path);
    try {
        if (ext == ".zdw") {
            auto doc = std::make_unique<CZandrelDoc>();
            return doc->OnOpenDocument(path) ? std::move(doc) : nullptr;
        }
        // Keeps out the extensions whose branches would bring up dialogs or import pictures.
        if (ext != ".z55" && ext != ".qvd" && ext != ".qv60" && ext != ".qv70")
            return nullptr;
        std::unique_ptr<CZandrelDoc> doc = NewDrawing();
        // Filled in only to satisfy the call; nothing is reported from here.
        UINT failureId = 0;
        if (doc && ReadByExtension(*doc, ext, path, path, failureId) == Outcome::Opened)
            return doc;
    } catch (...) {
        // A damaged file: whatever was read goes with the fresh drawing.
    }
    return nullptr;
}
