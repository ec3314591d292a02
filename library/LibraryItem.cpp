#include "library/LibraryItem.h"

#include "document/ForeignFormats.h"
#include "document/ZandrelDoc.h"
#include "library/FolderHelpers.h"
#include "library/LibraryStore.h"
#include "platform/drawing/Graphics.h"
#include "platform/text/CodePage.h"
#include "shapes/QVShape.h"

#include <cstdio>
#include <filesystem>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

CLibraryItem::CLibraryItem() = default;

CLibraryItem::~CLibraryItem()
{
    try {
        if (m_document)
            m_document->DeleteContents();
    } catch (...) {
    }
}

std::string CLibraryItem::FilePath(const char* name) const
{
    return RemoveTrailingSeparators(m_folder) + "/" + name;
}

std::vector<std::uint8_t> CLibraryItem::ReadPicture() const
{
    return m_picturePath.empty() ? std::vector<std::uint8_t>{} : ReadFileBytes(m_picturePath);
}

void CLibraryItem::LoadName()
{
    if (!IsFolder(m_folder))
        throw CLibraryException(CLibraryException::kInvalidPath);
    std::string name;
    if (ReadNameFile(FilePath(kItemNameFile), name))
        m_name = std::move(name);
}

void CLibraryItem::LoadDocument()
{
    if (m_document)
        return;
    auto document = std::make_unique<CZandrelDoc>();
    document->m_usesPrinter = false;
    if (!document->OnNewDocument())
        throw CLibraryException(CLibraryException::kInvalidFile);
    // The new drawing has a layer already, so a reader that read nothing is what tells a
    // missing or foreign file.
    const bool read = document->LoadQV60(FilePath(kItemDrawingFile), 1);
    document->SetModifiedFlag(false);
    if (!read || document->GetLayerCount() == 0)
        throw CLibraryException(CLibraryException::kInvalidFile);
    m_document = std::move(document);
}

void CLibraryItem::Save()
{
    if (!IsRealFolder(m_folder))
        throw CLibraryException(CLibraryException::kInvalidPath);
    m_folder = RemoveTrailingSeparators(m_folder);

    if (m_name.empty() && m_document && m_document->GetLayerCount() > 0) {
        const CLayer& first = m_document->GetLayer(0);
        if (!first.m_shapes.empty() && first.m_shapes.front() != nullptr) {
            CQVShape::InfoStrings info;
            first.m_shapes.front()->GetValueStrings(info);
            m_name = ToUtf8(info[0], CP_ACP);
        }
    }

    const std::string drawingPath = FilePath(kItemDrawingFile);
    const bool writeDrawing = m_document && !PathExists(drawingPath);
    const auto& saveQV60 = ForeignFormats().saveQV60;
    if (writeDrawing && !saveQV60)
        throw CUnsupportedFileException("Library items cannot be saved until drawings of version 6.0 of the "
                                        "sister product can be written.");

    // The name file is the item's own: a link planted in its place goes, and is not written through.
    const std::string namePath = FilePath(kItemNameFile);
    std::error_code ignored;
    if (std::filesystem::is_symlink(namePath, ignored))
        std::filesystem::remove(namePath, ignored);
    // A name file that holds the name already is left alone: every save of a library passes
    // here for each of its items, and each write goes through to the disk.
    std::string stored;
    const bool current = ReadNameFile(namePath, stored) && stored == m_name &&
                         std::filesystem::file_size(namePath, ignored) == m_name.size();
    // A name that cannot be written (a read-only folder) is an error, not a rename that is lost
    // on the next load: the file error, naming the file, goes to the caller.
    if (!current)
        WriteNameFileOrThrow(namePath, m_name);

    const std::string thumbnailPath = FilePath(kItemThumbnailFile);
    if (m_thumbnail && !PathExists(thumbnailPath))
        WriteThumbnailFile(thumbnailPath, *m_thumbnail);

    if (writeDrawing)
        saveQV60(*m_document, drawingPath);
}

CGpBitmap* CLibraryItem::GetThumbnail()
{
    if (!m_thumbnail)
        m_thumbnail = ReadThumbnailFile(FilePath(kItemThumbnailFile));
    return m_thumbnail.get();
}

void CLibraryItem::GetThumbnailSize(std::int32_t& width, std::int32_t& height)
{
    if (m_thumbWidth < 0 || m_thumbHeight < 0) {
        if (m_thumbnail) {
            m_thumbWidth = m_thumbnail->Width();
            m_thumbHeight = m_thumbnail->Height();
        } else {
            const std::string path = FilePath(kItemThumbnailFile);
            std::error_code ignored;
            std::unique_ptr<std::FILE, FileCloser> file(
                std::filesystem::is_regular_file(path, ignored) ? std::fopen(path.c_str(), "rb") : nullptr);
            if (file)
                ReadJpegSize(file.get(), m_thumbWidth, m_thumbHeight);
        }
    }
    width = m_thumbWidth;
    height = m_thumbHeight;
}
