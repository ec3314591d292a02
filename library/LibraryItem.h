#pragma once

// One reusable drawing of a library: its name, its id, its thumbnail and its drawing, which is
// read from disk only when somebody needs it. Its files live in its item folder (see
// LibraryStore.h).

#include "platform/WinTypes.h"
#include "platform/files/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGpBitmap;
class CZandrelDoc;

class CLibraryItem : public CObject {
public:
    CLibraryItem();
    ~CLibraryItem() override;
    CLibraryItem(const CLibraryItem&) = delete;
    CLibraryItem& operator=(const CLibraryItem&) = delete;

    // Reads the name file into m_name; without one the name stays. CLibraryException when the
    // item folder is not a folder.
    void LoadName();
    // Reads the item's drawing into m_document, once. CLibraryException (invalid file) when the
    // file is missing or not a drawing, the reader's exceptions when it is damaged or no reader
    // is installed; the item then holds no document and the next call tries again.
    void LoadDocument();
    // Writes the name file, and the thumbnail and drawing files when they do not exist yet. An
    // unnamed item takes the first object-information text of its drawing's first shape.
    // CLibraryException when the item folder is not a folder; CUnsupportedFileException, before
    // any file is written, when the drawing would have to be written and no writer is installed.
    void Save();
    // The thumbnail, read from its file on first use (a picture of 0 x 0 pixels when the file is
    // missing or damaged).
    CGpBitmap* GetThumbnail();
    // The thumbnail's pixel size, -1 where it is not known: from the picture when it is loaded,
    // else from the file's frame header. Asked again while unknown.
    void GetThumbnailSize(std::int32_t& width, std::int32_t& height);
    // A picture item (one of a picture folder, not a drawing) names its image file.
    bool IsPicture() const { return !m_picturePath.empty(); }
    // The bytes of a picture item's image file; empty when it is missing, unreadable or too
    // large to be a picture.
    std::vector<std::uint8_t> ReadPicture() const;

    std::string m_name;                      // UTF-8
    std::string m_id;                        // the item folder's name
    RECT m_cellRect{};                       // where the item grid puts the item's cell,
    RECT m_imageRect{};                      // its picture
    RECT m_labelRect{};                      // and its name
    std::unique_ptr<CGpBitmap> m_thumbnail;  // a new item's full-size picture until a library takes it
    std::string m_folder;                    // UTF-8 path of the item folder
    std::unique_ptr<CZandrelDoc> m_document; // a drawing without frame or view
    std::string m_picturePath;               // UTF-8 path of a picture item's image file
    std::int32_t m_thumbWidth = -1;
    std::int32_t m_thumbHeight = -1;

private:
    std::string FilePath(const char* name) const;
};
