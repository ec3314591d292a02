#pragma once

// Where libraries live on disk and the small routines of their layout. A library is a folder
// whose name ends with ".nosklibrary"; its items are folders named by random ids inside its
// "NoskLibrary_Items" folder, each holding a name file, a JPEG thumbnail and the item's
// drawing. A folder that is not a library is a container of libraries.

#include "platform/Exception.h"
#include "platform/images/JpegSize.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CGpBitmap;

inline constexpr const char* kLibrarySuffix = ".nosklibrary";
inline constexpr const char* kItemsFolderName = "NoskLibrary_Items";
inline constexpr const char* kItemNameFile = "NoskLibraryItem_Name.txt";
inline constexpr const char* kItemThumbnailFile = "NoskLibraryItem_Thumbnail.jpg";
inline constexpr const char* kItemDrawingFile = "NoskLibraryItem_QV60.qv60";

// The failures of the library operations, each with one of these texts.
class CLibraryException : public CException {
public:
    static constexpr const char* kInvalidPath = "invalid path: path should be a existing directory";
    static constexpr const char* kInvalidFile = "invalid file";
    static constexpr const char* kInvalidBitmap = "invalid bitmap";
    static constexpr const char* kCannotCreateFolder = "unable to create library folder";
    explicit CLibraryException(const char* text) : CException(text) {}
};

// $XDG_DATA_HOME/Orlenvik (~/.local/share/Orlenvik without it), made when missing; empty when
// neither variable gives an absolute folder (nothing is made then).
std::string GetAppDataFolder();
// The application-data folder's "Library" folder, made when missing; empty without the former.
std::string GetDefaultLibraryFolder();
// True when the path ends with ".nosklibrary", letter case ignored; the folder need not exist.
bool IsLibraryPath(const std::string& path);

// A new random id: 8-4-4-4-12 lower-case hexadecimal digits (a version 4 UUID).
std::string NewUuidString();
// True for exactly that form, in either letter case: no other folder name is taken for an item.
bool IsUuidString(const std::string& text);

// The whole file, or as much as could be read; empty for a missing file or one longer than
// maxBytes.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::uint64_t maxBytes = 64u << 20);

// The first line of an item's name file (without its line end); false when the file is missing.
bool ReadNameFile(const std::string& path, std::string& name);
// The name's bytes alone, no line end; false when it could not be written (the old file stays).
bool WriteNameFile(const std::string& path, const std::string& name);
// The same, raising the file error (which names the file) when it could not be written.
void WriteNameFileOrThrow(const std::string& path, const std::string& name);

// The side of the square a new item's picture is fitted into for its thumbnail file.
inline constexpr int kThumbnailSide = 300;
// The most pixels a thumbnail file may have: eight times that side each way, the most the JPEG
// decoder brings back to the thumbnail's size (it decodes at an eighth of the size at the
// least). A larger file is no thumbnail and is shown as a damaged one, so no library folder
// makes the program decode more than a few thumbnails' worth of pixels for one of them.
inline constexpr std::uint64_t kMaxThumbnailPixels = std::uint64_t(64) * kThumbnailSide * kThumbnailSide;

// The picture as a JPEG file at quality 100; false when it could not be written.
bool WriteThumbnailFile(const std::string& path, const CGpBitmap& thumbnail);
// The picture of a thumbnail file, decoded at the smallest size whose longer side is at least
// fitSide (never below an eighth of the file's size); a bitmap of 0 x 0 pixels (which draws
// nothing) when the file is missing, damaged or above kMaxThumbnailPixels.
std::unique_ptr<CGpBitmap> ReadThumbnailFile(const std::string& path, int fitSide = kThumbnailSide);
