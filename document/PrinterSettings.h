#pragma once

// A drawing's own printer and page setup, held as the printer's DEVMODE and DEVNAMES bytes
// so that a drawing carries its printer driver's private data from machine to machine
// unchanged. Paper, orientation and scale are read and set in the DEVMODE's public part;
// blocks too short for a field read as if the field were not set.

#include "document/PrinterSource.h"
#include "platform/files/Object.h"

#include <cstdint>
#include <string>
#include <utility>

class CPrinterSettings : public CObject {
    ZANDREL_SERIAL(CPrinterSettings, CObject, 1)

public:
    // Fields of the DEVMODE that the settings use.
    static constexpr std::uint32_t DM_ORIENTATION = 0x1;
    static constexpr std::uint32_t DM_PAPERSIZE = 0x2;
    static constexpr std::uint32_t DM_PAPERLENGTH = 0x4;
    static constexpr std::uint32_t DM_PAPERWIDTH = 0x8;
    static constexpr std::uint32_t DM_SCALE = 0x10;
    static constexpr std::uint32_t DM_COPIES = 0x100;
    static constexpr std::uint32_t DM_YRESOLUTION = 0x2000;
    static constexpr std::uint32_t DM_TTOPTION = 0x4000;
    static constexpr std::uint32_t DM_FORMNAME = 0x10000;
    // The public part of a DEVMODE up to the form name, and the whole of it.
    static constexpr std::size_t kDevModeSize = 156;
    // Blocks read from a file larger than this are refused.
    static constexpr std::uint32_t kMaxBlockBytes = 1 << 20;

    CPrinterSettings() = default;
    CPrinterSettings(const CPrinterSettings& other) : CObject(other), m_printer(other.m_printer) {}
    CPrinterSettings& operator=(const CPrinterSettings& other);
    // Gives the application its printer back when still selected.
    ~CPrinterSettings() override;

    // int32 count and the DEVMODE bytes, then int32 count and the DEVNAMES bytes; 0 for an
    // absent block. Loading leaves the object not selected into the application.
    void Serialize(CArchive& ar) override;

    // Copies the application's default printer; without one builds an A4 fallback printer
    // named "dummy" and answers false. Either way both blocks are there afterwards.
    bool LoadDefaultPrinter();
    // Makes the drawing's printer the application's, remembering the application's own.
    void ApplyToApp();
    // Gives the application the printer it had before ApplyToApp; nothing otherwise.
    void RestoreAppPrinter();
    bool IsSelectedIntoApp() const { return m_selected; }

    // The printable page in points of the drawing's printer at its scale; 558 x 805 when
    // there is no printer.
    SIZE GetPrintablePageSize();

    // 1 portrait, 2 landscape; 1 when not set.
    short GetOrientation() const;
    // Percent; 100 when not set or not positive.
    short GetScale() const;
    // A paper code; 1 (Letter) when not set.
    short GetPaperSize() const;
    // Width and length in tenths of a millimetre when both are set, else (0, 0).
    std::pair<int, int> GetCustomPaperSize() const;
    std::string GetFormName() const;
    std::uint32_t GetFields() const;

    // The setters make a fallback DEVMODE first when there is none to set.
    void SetOrientation(short orientation);
    void SetScale(short percent);
    // A paper code; the form name becomes the paper's name.
    void SetPaperSize(short code);
    // Width and length in tenths of a millimetre; paper code 0, no form name. A zero or
    // negative size is ignored.
    void SetCustomPaperSize(int width, int length);

    // The English name of a paper code ("Letter" for codes without one of their own).
    static const char* GetPaperName(short code);

    // What printing on this platform takes from the settings: the paper's portrait width and
    // length in tenths of a millimetre (the custom size when set, else the size of a named
    // paper code; false for codes without a known size) and the printer's name.
    bool GetPaperDimensions(int& width, int& length) const;
    static bool GetStandardPaperDimensions(short code, int& width, int& length);
    // The device name of the DEVNAMES block, else of the DEVMODE; empty without either.
    std::string GetDeviceName() const;

    const PrinterBlocks& GetBlocks() const { return m_printer; }
    void SetBlocks(PrinterBlocks printer) { m_printer = std::move(printer); }

    friend bool operator==(const CPrinterSettings& a, const CPrinterSettings& b)
    {
        return a.m_printer.devMode == b.m_printer.devMode && a.m_printer.devNames == b.m_printer.devNames;
    }

private:
    // True when the DEVMODE holds bytes [offset, offset + size).
    bool Has(std::size_t offset, std::size_t size) const;
    std::int16_t GetShort(std::size_t offset) const;
    void SetShort(std::size_t offset, std::int16_t value);
    void SetFields(std::uint32_t fields);
    void EnsureDevMode();

    PrinterBlocks m_printer;
    PrinterBlocks m_savedApp;
    bool m_selected = false;
};
