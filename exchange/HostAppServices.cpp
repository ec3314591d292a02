/*
 * Reads a drawing into a database under a progress dialog. ReadDrawing opens the file, tells DWG
 * from DXF by its first bytes, sets the meter's limit and starts it, then hands the file and the
 * step callback to the matching reader. Cancel arrives as a UserBreak thrown from a step, so it
 * unwinds through the reader as a failure does, and the meter is stopped on either way out.
 * readModelSpace takes a shorter road, for DXF alone and without a meter.
 */
#include "exchange/HostAppServices.h"

#include "document/DocUserInteraction.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/text/StringTable.h"

#include <climits>

void CProgressMeter::start(const std::string&)
{
    Create();
    SetRange(0, m_limit);
    SetStep(1);
    SetPos(0);
}

void CProgressMeter::stop()
{
    // A meter whose window was never made, or is already gone, can still be stopped.
    if (HasWindow())
        DestroyWindow();
}

void CProgressMeter::meterProgress()
{
    if (!HasWindow())
        return;
    StepIt();
    if (CheckCancelButton())
        throw UserBreak();
}

void CProgressMeter::ReadsFile(bool isDxf)
{
    if (m_namesFileRead)
        SetCaptionId(isDxf ? kIdsReadingDxfFile : kIdsReadingDwgFile);
}

void CProgressMeter::setLimit(int limit)
{
    // ReadDrawing calls this before start, while there is no window, so the limit is kept for
    // start to apply; a later call, such as the DWG reader's, changes the range of the open
    // dialog.
    m_limit = limit > 0 ? limit : 1;
    if (HasWindow())
        SetRange(0, m_limit);
}

namespace {

// DWG and DXF files take the same road; the first bytes tell them apart.
bool IsDwgFile(CFile& file)
{
    char head[6] = {};
    const std::size_t got = file.Read(head, sizeof head);
    // Back to the first byte, because the reader chosen next goes on with this same open file.
    file.SeekToBegin();
    return LooksLikeDwg(std::string_view(head, got));
}

std::unique_ptr<CDxfDatabase> ReadDwgFile(CFile& file, CHostProgressMeter& meter)
{
    // The DWG reader takes the whole file in memory; a short read is refused here, before any
    // parsing.
    const std::uint64_t length = file.GetLength();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        throw CDxfReadError(LoadString(kIdsDxfCannotOpen));
    DwgProgress progress;
    progress.setLimit = [&meter](int steps) { meter.setLimit(steps); };
    progress.step = [&meter] { meter.meterProgress(); };
    return ReadDwg(std::move(bytes), progress);
}

} // namespace

CHostAppServicesEx::CHostAppServicesEx(CDocUserInteraction* user)
    : CHostAppServicesEx(user, std::make_unique<CProgressMeter>())
{
}

CHostAppServicesEx::CHostAppServicesEx(CDocUserInteraction* user, std::unique_ptr<CProgressMeter> meter)
    : m_user(user != nullptr ? *user : AppUserInteraction()), m_meter(std::move(meter))
{
}

CProtectedDrawingError::CProtectedDrawingError() : CDxfReadError(LoadString(kIdsDwgProtected)) {}

std::unique_ptr<CDxfDatabase> CHostAppServicesEx::readFile(const std::string& path)
{
    bool isDxf = false;
    return ReadDrawing(path, nullptr, isDxf);
}

std::unique_ptr<CDxfDatabase> CHostAppServicesEx::readFile(const std::string& path, const DxfEntitySink& modelSpace,
                                                           bool& isDxf)
{
    return ReadDrawing(path, &modelSpace, isDxf);
}

namespace {

void OpenForReading(CFile& file, const std::string& path)
{
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        throw CDxfReadError(LoadString(kIdsDxfCannotOpen));
}

} // namespace

std::unique_ptr<CDxfDatabase> CHostAppServicesEx::ReadDrawing(const std::string& path, const DxfEntitySink* modelSpace,
                                                           bool& isDxf)
{
    CFile file;
    OpenForReading(file, path);
    // Rounded up: 65536 bytes make 1 block, 65537 make 2. An empty file gives 0, which setLimit
    // raises to 1.
    const std::uint64_t blocks =
        (file.GetLength() + CDxfTokenizer::kBlockSize - 1) / CDxfTokenizer::kBlockSize;
    isDxf = !IsDwgFile(file);
    m_meter->ReadsFile(isDxf);
    CHostProgressMeter* meter = newProgressMeter();
    meter->setLimit(static_cast<int>(std::min<std::uint64_t>(blocks, INT_MAX)));
    meter->start();
    try {
        auto step = [meter] { meter->meterProgress(); };
        std::unique_ptr<CDxfDatabase> db = !isDxf               ? ReadDwgFile(file, *meter)
                                           : modelSpace != nullptr ? ReadDxf(file, step, *modelSpace)
                                                                   : ReadDxf(file, step);
        meter->stop();
        return db;
    } catch (const CDwgProtectedError&) {
        // Caught ahead of the catch-all, so that callers get the CDxfReadError kind with its
        // message.
        meter->stop();
        throw CProtectedDrawingError();
    } catch (...) {
        // UserBreak passes here too: the dialog closes, then the same exception goes on.
        meter->stop();
        throw;
    }
}

void CHostAppServicesEx::readModelSpace(const std::string& path, const DxfEntitySink& modelSpace)
{
    CFile file;
    OpenForReading(file, path);
    ReadDxfModelSpace(file, {}, modelSpace);
}
