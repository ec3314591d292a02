#pragma once

// The host side of reading a drawing: the reading progress meter with Cancel, and reading a
// file by its content (a protected drawing is refused with a message).

#include "exchange/DxfDatabase.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfStrings.h"
#include "exchange/DxfTokenizer.h"
#include "platform/system/ProgressDialog.h"

#include <memory>
#include <string>

class CDocUserInteraction;

// Thrown by value from a meter's next step after the user pressed Cancel.
class UserBreak {};

// A drawing protected by a password: its contents are encrypted in a way no public description
// covers, so it cannot be read. The message says so; the open names the file with it.
class CProtectedDrawingError : public CDxfReadError {
public:
    CProtectedDrawingError();
};

// The meter a reader drives: setLimit, start, one meterProgress per unit of work, stop.
class CHostProgressMeter {
public:
    virtual ~CHostProgressMeter() = default;
    virtual void start(const std::string& displayText = {}) = 0;
    virtual void stop() = 0;
    virtual void meterProgress() = 0;
    virtual void setLimit(int limit) = 0;
};

// The meter on the progress dialog. It steps and checks Cancel only while its window exists,
// so before start, after stop, or when the dialog could not be made, steps do nothing.
class CProgressMeter : public CProgressDlg, public CHostProgressMeter {
public:
    // The meter of a read, "Reading DWG File" until it is told the file is a DXF file.
    CProgressMeter() : CProgressDlg(kIdsReadingDwgFile), m_namesFileRead(true) {}

    // A reading meter's caption names the kind of file read: "Reading DXF File" or "Reading DWG
    // File"; a meter of another caption keeps it.
    void ReadsFile(bool isDxf);

    void start(const std::string& displayText = {}) override;
    void stop() override;
    // Throws UserBreak when Cancel was pressed since the last step.
    void meterProgress() override;
    // A limit of 0 or less counts as 1.
    void setLimit(int limit) override;
    int GetLimit() const { return m_limit; }

protected:
    explicit CProgressMeter(UINT captionId) : CProgressDlg(captionId) {}

private:
    int m_limit = 1;
    bool m_namesFileRead = false;
};

// The meter of a DWG export, which also reads the DXF file it wrote first.
class COutProgressMeter : public CProgressMeter {
public:
    COutProgressMeter() : CProgressMeter(kIdsWritingDwgFile) {}
};

class CHostAppServicesEx {
public:
    // Asks its questions through user (the application's answerer when null).
    explicit CHostAppServicesEx(CDocUserInteraction* user = nullptr);
    virtual ~CHostAppServicesEx() = default;
    CHostAppServicesEx(const CHostAppServicesEx&) = delete;
    CHostAppServicesEx& operator=(const CHostAppServicesEx&) = delete;

    // The same meter at every call.
    CHostProgressMeter* newProgressMeter() { return m_meter.get(); }
    CProgressMeter& GetMeter() { return *m_meter; }

    // Reads the file by its content: a DXF file, ASCII or binary, or a DWG file, under the
    // meter. Throws CDxfReadError with a description for a file that cannot be read (an
    // unsupported DWG release, any other file, a damaged one), CProtectedDrawingError for a
    // password-protected drawing (without asking for the password, which could not be used),
    // UserBreak when the user cancelled; nothing is kept then.
    std::unique_ptr<CDxfDatabase> readFile(const std::string& path);
    // The same, but a DXF file's model space goes to modelSpace entity by entity (a DWG file's
    // stays in the database); isDxf says which it was.
    std::unique_ptr<CDxfDatabase> readFile(const std::string& path, const DxfEntitySink& modelSpace,
                                           bool& isDxf);
    // A DXF file's model space read again, entity by entity, into modelSpace (no meter: the
    // conversion steps its own). Throws as readFile does.
    void readModelSpace(const std::string& path, const DxfEntitySink& modelSpace);

protected:
    CHostAppServicesEx(CDocUserInteraction* user, std::unique_ptr<CProgressMeter> meter);

private:
    std::unique_ptr<CDxfDatabase> ReadDrawing(const std::string& path, const DxfEntitySink* modelSpace, bool& isDxf);

    CDocUserInteraction& m_user;
    std::unique_ptr<CProgressMeter> m_meter;
};

// The host services of a DWG export: the same, under the meter "Writing DWG File".
class COutHostAppServicesEx : public CHostAppServicesEx {
public:
    explicit COutHostAppServicesEx(CDocUserInteraction* user = nullptr)
        : CHostAppServicesEx(user, std::make_unique<COutProgressMeter>())
    {
    }
};
