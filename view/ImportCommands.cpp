#include "view/ImportCommands.h"

#include "dimensions/QVDimStr.h"
#include "document/DocUserInteraction.h"
#include "document/DrawingImage.h"
#include "document/FileMessage.h"
#include "document/ForeignFormats.h"
#include "document/ImageExport.h"
#include "document/Layer.h"
#include "document/TiffReader.h"
#include "document/ZandrelDoc.h"
#include "library/LibraryStore.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/files/ProposedFileName.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"
#include "platform/images/ImageConversion.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/StringTable.h"
#include "shapes/QVBitmap.h"
#include "view/StringIds.h"
#include "view/ZandrelView.h"

#include <filesystem>
#include <new>

namespace {

constexpr UINT kStrTiffNotCompatible = 1029;
constexpr UINT kStrLayerScaleRefused = 1034;
constexpr UINT kStrExportUnknownType = 1292;
constexpr UINT kStrExportWriteFailed = 1293;
constexpr UINT kStrImageNotRead = 1298;
constexpr std::int16_t kClassDatumType = -3;
constexpr const char* kSettingsSection = "Settings";
// Memory-file growth and archive buffer of the copied layer.
constexpr std::size_t kLayerCopyGrowth = 0x40000;
constexpr int kLayerCopyBuffer = 4096;

CImportDialogs* g_dialogs = nullptr;

void ShowMessage(CZandrelDoc& document, UINT id, const std::string& text)
{
    document.UserInteraction().ShowMessage(id, text);
}

// A message with the file and, when known, what went wrong.
void ReportFile(CZandrelDoc& document, UINT id, const std::string& path, const std::string& reason)
{
    ShowMessage(document, id, FileMessageText(id, path, reason));
}

// A bitmap file as it is stored; null when it is not one this program reads.
std::unique_ptr<CDib> ReadBmpFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, CDib::kMaxImageBytes + 4096);
    return bytes.empty() ? nullptr : ReadBitmapFileBytes(bytes);
}

// A picture of the dropped or loaded kinds and its size in document units: a BMP shows at its
// pixel size at the view's zoom, a TIFF takes one point per pixel. Null for another kind, for a
// BMP that does not read and for a TIFF that does not (reported: 1029).
struct Picture {
    std::unique_ptr<CDib> image;
    LongPoint size{0, 0};
};
Picture ReadPicture(CZandrelView& view, const std::string& path, const std::string& extension)
{
    Picture picture;
    if (extension == "bmp") {
        picture.image = ReadBmpFile(path);
        if (picture.image) {
            const CMapper& mapper = view.GetMapper();
            picture.size = {mapper.LengthToDoc(picture.image->Width()),
                            mapper.LengthToDoc(picture.image->Height())};
        }
    } else if (extension == "tif" || extension == "tiff") {
        LONG width = 0;
        LONG height = 0;
        if (ReadTiffFile(path, picture.image, width, height))
            picture.size = {IntToFixed(width), IntToFixed(height)};
        else
            ShowMessage(*view.GetDocument(), kStrTiffNotCompatible, LoadString(kStrTiffNotCompatible));
    }
    return picture;
}

// The picture as a bitmap shape from `at`, at the front of the active layer, selected alone.
void PlacePicture(CZandrelView& view, std::unique_ptr<CDib> image, const LongPoint& at, const LongPoint& size)
{
    const LONG w = image->Width();
    const LONG h = image->Height();
    const LongRect placement{at.x, at.y, at.x + size.x, at.y + size.y};
    auto bitmap = std::make_unique<CQVBitmap>(RECT{0, 0, w, h}, placement, std::move(image));
    bitmap->UpdateExtents();
    bitmap->SetDatumType(kClassDatumType);
    CQVShape* shape = bitmap.release();
    view.GetDocument()->AddShape(shape, nullptr);
    view.SelectShape(shape, false);
}

std::string FolderSetting(const char* key)
{
    const std::string folder = AppSettings().GetProfileString(kSettingsSection, key, "");
    if (!folder.empty() || g_dialogs == nullptr)
        return folder;
    return g_dialogs->PicturesFolder();
}

// The name of the file without its folder and extension.
std::string FileTitle(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// The drawing in the file, read into a document no window shows, or null when it cannot be
// read (the user has been told why, unless they cancelled a question of the reader).
std::unique_ptr<CZandrelDoc> ReadLayerSource(CZandrelDoc& target, const std::string& path,
                                             const std::string& extension)
{
    std::string reason;
    try {
        auto source = std::make_unique<CZandrelDoc>();
        source->m_usesPrinter = false;
        bool read = false;
        if (extension == "zdw" || extension == "zst") {
            read = source->OnOpenDocument(path);
        } else if (source->OnNewDocument()) {
            if (extension == "qv60")
                read = source->LoadQV60(path, 0);
            else if (extension == "qv70")
                read = source->LoadQV70(path, 0);
            else
                read = source->LoadQvd(path);
        }
        if (read)
            return source;
    } catch (const CUserException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        reason = LoadString(10026);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    ReportFile(target, kStrFailedToOpen, path, reason);
    return nullptr;
}

// The source converted to the target's units and scales; false when it refused (it said why).
// Whether two drawings show lengths and angles alike. A layer taken from one into the other then
// keeps the dimension texts its file holds, as opening that file shows them; otherwise its
// dimensions measure again in the target's units.
bool ShowValuesAlike(const CZandrelDoc& source, const CZandrelDoc& target)
{
    const ScaleUnitsSettings a = source.GetScaleUnitsSettings();
    const ScaleUnitsSettings b = target.GetScaleUnitsSettings();
    return a.unitsCode == b.unitsCode && a.hideMetricUnits == b.hideMetricUnits &&
           a.angleDisplay == b.angleDisplay && a.places == b.places && a.anglePlaces == b.anglePlaces;
}

bool ConvertToTargetUnits(CZandrelDoc& source, const CZandrelDoc& target)
{
    ScaleUnitsSettings settings = target.GetScaleUnitsSettings();
    settings.failureMessageId = kStrLayerScaleRefused;
    const ScaleRatio custom = target.m_customScale;
    settings.customScale = &custom;
    return source.SetScaleAndUnits(settings);
}

// Copies the layer through an archive into the new layer, which keeps the name it was added
// under; the shapes' palette colours are taken from their own drawing and their patterns and
// gradients made the target's.
void CopyLayerInto(CZandrelDoc& source, CLayer& from, CZandrelDoc& target, CLayer& into)
{
    CMemFile file(kLayerCopyGrowth);
    {
        CArchive ar(&file, CArchive::store, kLayerCopyBuffer);
        ar.m_pDocument = &source;
        from.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    const std::string name = into.m_name;
    {
        CArchive ar(&file, CArchive::load, kLayerCopyBuffer);
        ar.m_pDocument = &source;
        into.Serialize(ar);
        ar.Close();
    }
    into.m_name = name;
    for (CQVShape* shape : into.m_shapes) {
        // A dimension text follows its dimension.
        if (shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
            continue;
        shape->ResolvePaletteRefs(&source, false);
        shape->MergePatterns(&target, &source);
    }
}

bool LoadPictureLayer(CZandrelView& view, const std::string& path, const std::string& extension)
{
    CZandrelDoc& doc = *view.GetDocument();
    Picture picture = ReadPicture(view, path, extension);
    if (!picture.image) {
        if (extension == "bmp")
            ReportFile(doc, kStrImageNotRead, path, "");
        return false;
    }
    view.BeginPendingSnapshot();
    const std::string name = FileTitle(path);
    if (doc.AddLayer(&name) == nullptr) {
        view.DropPendingSnapshot(true);
        return false;
    }
    PlacePicture(view, std::move(picture.image), LongPoint{0, 0}, picture.size);
    doc.NotifyLayersChanged();
    return view.FinishPlacement(true, kUndoDropData);
}

bool LoadDrawingLayer(CZandrelView& view, const std::string& path, const std::string& extension,
                      const LoadLayerChooser& choose)
{
    CZandrelDoc& doc = *view.GetDocument();
    std::unique_ptr<CZandrelDoc> source = ReadLayerSource(doc, path, extension);
    if (!source || source->GetLayerCount() == 0)
        return false;
    source->SetPathName(path, false);
    std::vector<std::string> layerNames;
    for (int i = 0; i < source->GetLayerCount(); ++i)
        layerNames.push_back(source->GetLayer(i).m_name);
    const std::optional<int> chosen = choose ? choose(source->GetTitle(), layerNames) : std::nullopt;
    if (!chosen || *chosen < 0 || *chosen >= source->GetLayerCount())
        return false;
    const bool remeasure = !ShowValuesAlike(*source, doc);
    if (!ConvertToTargetUnits(*source, doc))
        return false;
    CLayer& from = source->GetLayer(*chosen);

    view.BeginPendingSnapshot();
    view.DeselectAll();
    CLayer* into = doc.AddLayer(&from.m_name);
    if (into == nullptr) {
        view.DropPendingSnapshot(true);
        return false;
    }
    try {
        CopyLayerInto(*source, from, doc, *into);
    } catch (const std::exception& e) {
        view.DropPendingSnapshot(true);
        ReportFile(doc, kStrFailedToOpen, path, e.what());
        return false;
    }
    into->m_hidden = false;
    into->m_greyed = true;
    into->InvalidateShapeIndex();
    if (remeasure)
        into->RecalcMeasures(&view);
    doc.NotifyLayersChanged();
    return view.FinishPlacement(true, kUndoDropData);
}

} // namespace

CImportDialogs* GetImportDialogs()
{
    return g_dialogs;
}

void SetImportDialogs(CImportDialogs* dialogs)
{
    g_dialogs = dialogs;
}

int DropFilesOnView(CZandrelView& view, POINT client, const std::vector<std::string>& paths)
{
    CZandrelDoc* doc = view.GetDocument();
    if (doc == nullptr || doc->GetActiveLayer() == nullptr)
        return 0;
    const SIZE area = view.GetHost().GetClientSize();
    if (client.x < 0 || client.y < 0 || client.x >= area.cx || client.y >= area.cy)
        return 0;
    LongPoint at = view.ClientToDoc(client);
    view.SnapToGrid(&at);

    view.BeginPendingSnapshot();
    int placed = 0;
    for (const std::string& path : paths) {
        Picture picture = ReadPicture(view, path, GetLowerExtension(path));
        if (!picture.image)
            continue;
        PlacePicture(view, std::move(picture.image), at, picture.size);
        ++placed;
    }
    if (placed == 0) {
        view.DropPendingSnapshot(false);
        return 0;
    }
    return view.FinishPlacement(true, kUndoDropData) ? placed : 0;
}

bool ImportImageFile(CZandrelView& view, const std::string& path)
{
    CZandrelDoc* doc = view.GetDocument();
    if (doc == nullptr || doc->GetActiveLayer() == nullptr)
        return false;
    std::string reason;
    std::unique_ptr<CDib> image = ReadImageFile(path, &reason);
    if (!image) {
        ReportFile(*doc, kStrImageNotRead, path, reason);
        return false;
    }
    const LongPoint size{IntToFixed(image->Width()), IntToFixed(image->Height())};
    view.BeginPendingSnapshot();
    PlacePicture(view, std::move(image), view.ClientToDoc(view.GetLastPress()), size);
    return view.FinishPlacement(true, kUndoDropData);
}

bool LoadLayerFile(CZandrelView& view, const std::string& path, const LoadLayerChooser& choose)
{
    if (view.GetDocument() == nullptr)
        return false;
    const std::string extension = GetLowerExtension(path);
    if (extension == "bmp" || extension == "tif" || extension == "tiff")
        return LoadPictureLayer(view, path, extension);
    return LoadDrawingLayer(view, path, extension, choose);
}

void ImportImage(CZandrelView& view)
{
    if (g_dialogs == nullptr || view.GetDocument() == nullptr)
        return;
    const std::optional<std::string> path = g_dialogs->AskImageFile(FolderSetting(kImageImportFolderKey));
    if (!path)
        return;
    AppSettings().WriteProfileString(kSettingsSection, kImageImportFolderKey, GetFolderOfPath(*path));
    ImportImageFile(view, *path);
}

void LoadLayer(CZandrelView& view)
{
    if (g_dialogs == nullptr || view.GetDocument() == nullptr)
        return;
    const std::optional<std::string> path = g_dialogs->AskLayerFile();
    if (!path)
        return;
    CImportDialogs* dialogs = g_dialogs;
    LoadLayerFile(view, *path,
                  [dialogs](const std::string& title, const std::vector<std::string>& layerNames) {
                      return dialogs->AskLayerToLoad(title, layerNames);
                  });
}

void ExportFile(CZandrelDoc& document)
{
    if (g_dialogs == nullptr)
        return;
    // Nothing to draw, or a picture too large: said before a name is asked for.
    RECT rect{};
    switch (GetDrawingImageRect(document, DrawingImageScale::OnePixelPerPoint, rect)) {
    case DrawingImageFailure::Empty:
        ShowMessage(document, kStrImageEmptyDrawing, LoadString(kStrImageEmptyDrawing));
        return;
    case DrawingImageFailure::TooLarge:
        ShowMessage(document, kStrImageTooLarge, LoadString(kStrImageTooLarge));
        return;
    case DrawingImageFailure::None:
        break;
    }
    // The dialog starts in the drawing's folder, as Save As does; a drawing never saved starts
    // where the last export went.
    const std::string drawingFolder = GetFolderOfPath(document.GetPathName());
    for (;;) {
        const std::optional<std::string> path =
            g_dialogs->AskExportFile(drawingFolder.empty() ? FolderSetting(kImageExportFolderKey) : drawingFolder,
                                     ProposedFileName(document.GetTitle(), ".png"));
        if (!path)
            return;
        AppSettings().WriteProfileString(kSettingsSection, kImageExportFolderKey, GetFolderOfPath(*path));
        UINT id = 0;
        switch (ExportDrawingImage(document, *path)) {
        case ImageExportResult::Written:
            return;
        case ImageExportResult::UnknownType:
            // The name is asked for again.
            ShowMessage(document, kStrExportUnknownType, LoadString(kStrExportUnknownType));
            continue;
        case ImageExportResult::Empty:
            id = kStrImageEmptyDrawing;
            break;
        case ImageExportResult::TooLarge:
            id = kStrImageTooLarge;
            break;
        case ImageExportResult::EncodeFailed:
        case ImageExportResult::WriteFailed:
            id = kStrExportWriteFailed;
            break;
        }
        ShowMessage(document, id, LoadString(id));
        return;
    }
}
