/*
 * Turns a chosen name into a path whose extension picks the encoder, then renders the drawing,
 * encodes it in memory and writes the bytes. Each stage that fails ends the export with its own
 * result, so the target path is not touched until encoding has succeeded.
 */
#include "document/ImageExport.h"

#include "document/DrawingImage.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "platform/images/ImageEncoder.h"
#include "platform/images/JpegEncoder.h"

#include <exception>

namespace {

bool IsListedExtension(const std::string& extension)
{
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

} // namespace

std::string ImageExportPath(const std::string& chosen, ImageExportType listed)
{
    if (IsListedExtension(GetLowerExtension(chosen)))
        return chosen;
    // Appended, not substituted: "photo.gif" with PNG listed becomes "photo.gif.png".
    return chosen + (listed == ImageExportType::Jpeg ? ".jpg" : ".png");
}

ImageExportResult ExportDrawingImage(CZandrelDoc& document, const std::string& path)
{
    const std::string extension = GetLowerExtension(path);
    const bool png = extension == "png";
    // Refused before the costly rendering; past this point a name that is not png must be jpg or
    // jpeg, which the else branch below relies on.
    if (!IsListedExtension(extension))
        return ImageExportResult::UnknownType;
    DrawingImageFailure failure = DrawingImageFailure::None;
    const std::unique_ptr<CDib> image = RenderDrawingImage(document, DrawingImageScale::OnePixelPerPoint, &failure);
    // Any failure other than TooLarge is reported as Empty.
    if (!image)
        return failure == DrawingImageFailure::TooLarge ? ImageExportResult::TooLarge : ImageExportResult::Empty;

    std::vector<std::uint8_t> bytes;
    if (png) {
        PngSource source;
        source.topRow = image->Row(0);
        source.stride = std::ptrdiff_t(image->Stride());
        source.width = image->Width();
        source.height = image->Height();
        if (!EncodePng(source, bytes))
            return ImageExportResult::EncodeFailed;
    } else {
        bytes = EncodeJpeg(image->Row(0), image->Width(), image->Height(), image->Stride(), kExportJpegQuality);
        // The JPEG encoder has no separate status here: an empty result means failure.
        if (bytes.empty())
            return ImageExportResult::EncodeFailed;
    }
    // Exceptions derived from std::exception become a result; others pass to the caller.
    try {
        WriteFileReplacing(path, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); });
    } catch (const std::exception&) {
        return ImageExportResult::WriteFailed;
    }
    return ImageExportResult::Written;
}
