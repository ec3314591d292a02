#pragma once

// Opening a file by its type, whatever asked for it (command line, second start, Open
// dialog, recent files). A file that is already open is only activated. Every other file is
// read into a fresh drawing that no window shows yet; only a drawing that was read whole is
// handed to the windows, so a failed open leaves nothing behind and never touches an open
// drawing. Headless: the windows are reached through COpenHost.

#include <memory>
#include <string>
#include <vector>

class CZandrelDoc;

// What opening needs of the application's windows.
class COpenHost {
public:
    virtual ~COpenHost() = default;

    // The drawings that are open now.
    virtual std::vector<CZandrelDoc*> OpenDocuments() const = 0;
    // Brings the drawing's window and the main window forward.
    virtual void ActivateDocument(CZandrelDoc& document) = 0;
    // Gives the drawing a window of its own (the window owns it); its titles follow.
    virtual CZandrelDoc* ShowDocument(std::unique_ptr<CZandrelDoc> document) = 0;
};

// The file's identity (device and inode), so that two names of one file count as one.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when the file cannot be looked at.
bool GetFileIdentity(const std::string& path, FileIdentity& identity);

// The extension of the file-name part, from its last period, in lower case ("" without one):
// "/a.b/DRAWING.Z55" gives ".z55", "/a.b/plan" gives "".
std::string FileExtensionLower(const std::string& path);

// The path as the readers get it: one opening double quote skipped, the rest cut at its last
// double quote, made absolute against the current folder. No length limit.
std::string NormaliseOpenPath(const std::string& path);

// One entry of the Open dialog's file types: its name and its patterns, separated by ';'. The
// patterns list each extension in lower and upper case, since the file chooser compares case.
struct FileFilter {
    std::string name;
    std::string patterns;
};
// The Open dialog's file types in order, the binary drawing formats first.
std::vector<FileFilter> OpenDialogFilters();

// Opens the file; the drawing opened or activated, or null when nothing opened (the failure
// has been reported to the application's user interaction: 61697, or 1029 for a TIFF image).
CZandrelDoc* OpenDocumentFile(COpenHost& host, const std::string& path);

// Reads a drawing file of the formats this program writes (.z55, .qvd, .qv60, .qv70, .zdw)
// into a fresh drawing that no window shows, as opening does; null when the file cannot be
// read (nothing is reported: the caller says why).
std::unique_ptr<CZandrelDoc> ReadDrawingFile(const std::string& path);
