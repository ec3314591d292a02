// The settings of Set Scale & Units and of the Layout and View menus, each changed from a new
// drawing's, come back from .z55, .qvd and stationery; files written without the settings kept
// beside the header open as they did.

#include "Z55TestSupport.h"

#include "dimensions/units/ScaleUnitsSettings.h"
#include "document/SavedView.h"
#include "document/ScaleTable.h"
#include "formats/native/DrawingSettingsResource.h"
#include "formats/native/ResourceBlock.h"
#include "platform/ByteOrder.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace z55test;

namespace {

enum class Format { kZ55, kQvd, kStationery };

const char* FormatName(Format format)
{
    return format == Format::kZ55 ? ".z55" : format == Format::kQvd ? ".qvd" : "stationery";
}

// Set Scale & Units applied with one thing changed.
std::function<void(CZandrelDoc&)> WithUnits(std::function<void(ScaleUnitsSettings&)> change)
{
    // The standard and customScale members are pointers, so they are aimed at copies on this
    // call's stack, and SetScaleAndUnits reads values that do not alias the members it is
    // changing. A change may aim them elsewhere, but what it points to must outlive the change
    // itself, because the document reads it afterwards.
    return [change](CZandrelDoc& doc) {
        const DimStandard standard = doc.m_dimStandard;
        const ScaleRatio custom = doc.m_customScale;
        ScaleUnitsSettings units = doc.GetScaleUnitsSettings();
        units.standard = &standard;
        units.customScale = &custom;
        change(units);
        ASSERT_TRUE(doc.SetScaleAndUnits(units));
    };
}

// What Set Scale & Units shows, and a length as the Properties tab writes it.
std::string UnitsShown(const CZandrelDoc& doc)
{
    std::ostringstream out;
    // The default scale and the active layer's scale are printed apart, and the formatted length
    // goes through m_dimUnit, an object of its own. A load that restores the codes but leaves
    // m_dimUnit behind thus gives a different line.
    out << "units " << doc.m_unitsCode << " hide " << doc.m_hideMetricUnits << " places " << doc.m_places
        << " angles " << doc.GetAngleUnits() << '/' << doc.m_anglePlaces << " scale "
        << doc.m_defaultScaleIndex << " layer " << doc.GetActiveLayer()->m_scaleIndex << " custom "
        << doc.m_customScale.first << ':' << doc.m_customScale.second << " standard "
        << doc.m_dimStandard.units << ',' << doc.m_dimStandard.witnessExtension << ','
        << doc.m_dimStandard.toleranceTextScale << " length \"" << doc.m_dimUnit.FormatLength(720.0, false)
        << '"';
    return out.str();
}

std::string LayoutShown(const CZandrelDoc& doc)
{
    std::ostringstream out;
    const CDrawingSize& size = doc.m_size;
    out << "page " << size.pageWidth << 'x' << size.pageHeight << " pages " << size.pagesAcross << 'x'
        << size.pagesDown << " order " << size.printOrder << " last " << size.lastPageFirst << " marks "
        << size.registrationMarks << " grid " << doc.GetActiveLayer()->m_kind << " angle snap "
        << doc.m_angleSnap.GetDivisions() << '/' << doc.m_angleSnap.GetSelected() << " snap "
        << doc.m_snapToObject << " rulers " << doc.m_showRulers << '/' << doc.m_standardRulers
        << " grid lines hidden " << doc.m_hideGridLines << " page breaks hidden " << doc.m_hidePageBreaks;
    return out.str();
}

std::string ViewShown(const CZandrelDoc& doc)
{
    std::ostringstream out;
    out << "zoom " << doc.m_zoom.GetZoomCode() << '/' << doc.m_zoom.GetPrevZoomCode() << " views";
    for (const auto& view : doc.m_savedViews)
        out << ' ' << view->name << '@' << view->x << ',' << view->y << '#' << view->shortcut;
    return out.str();
}

// The three lines are compared as one text, so a setting that disturbs another on its way through
// a file is caught as well as one that is lost.
std::string Shown(const CZandrelDoc& doc)
{
    return UnitsShown(doc) + "\n" + LayoutShown(doc) + "\n" + ViewShown(doc);
}

struct Setting {
    const char* name;
    std::function<void(CZandrelDoc&)> change;
    // The .qvd format keeps table scales only: a custom scale is saved as the table scale
    // below it.
    bool inQvd = true;
};

// Each entry must alter the text from Shown, or the round-trip test stops at its ASSERT_NE, so a
// new setting also has to be printed by one of the functions above. Entries that leave out the
// last value take inQvd as true.
const Setting kSettings[] = {
    {"Hide Metric Units off", WithUnits([](auto& u) { u.hideMetricUnits = false; })},
    {"millimetres, unit hidden", WithUnits([](auto& u) { u.unitsCode = CDimUnit::kUnitsMillimetres; })},
    {"decimal inches",
     [](CZandrelDoc& doc) {
         // Through full size, which both unit systems have.
         WithUnits([](auto& u) { u.defaultScaleIndex = CScaleTable::kMetricOneToOne; })(doc);
         // The second call reads the settings afresh, so it starts from the full-size scale the
         // first one applied. Unit code and scale index change together here.
         WithUnits([](auto& u) {
             u.unitsCode = CDimUnit::kUnitsDecimalInches;
             u.hideMetricUnits = false;
             u.defaultScaleIndex = CScaleTable::kEnglishOneToOne;
         })(doc);
     }},
    {"places", WithUnits([](auto& u) { u.places = 4; })},
    {"degrees, minutes and seconds", WithUnits([](auto& u) { u.angleDisplay = 2; })},
    {"units to a circle", WithUnits([](auto& u) { u.angleDisplay = -400; })},
    {"angle places", WithUnits([](auto& u) { u.anglePlaces = 3; })},
    {"table scale", WithUnits([](auto& u) { u.defaultScaleIndex = 10; })},
    {"custom scale",
     WithUnits([](auto& u) {
         // Static, since SetScaleAndUnits follows the pointer after this lambda has returned; a
         // local would be gone by then. The index -1 goes with the ratio instead of a table row.
         static const ScaleRatio custom{3, 7};
         u.defaultScaleIndex = -1;
         u.customScale = &custom;
     }),
     false},
    {"dimension standard", WithUnits([](auto& u) {
         // Static for the same reason as the custom ratio. It is filled from the document's
         // current standard before the pointer is moved to it, so just the two fields set below
         // differ.
         static DimStandard standard;
         standard = *u.standard;
         standard.witnessExtension = 2.5;
         standard.toleranceTextScale = 80;
         u.standard = &standard;
     })},
    {"drawing size",
     [](CZandrelDoc& doc) {
         doc.m_size.pageWidth = 612;
         doc.m_size.pageHeight = 792;
         doc.m_size.pagesAcross = 3;
         doc.m_size.pagesDown = 2;
     }},
    {"print order and last page first",
     [](CZandrelDoc& doc) {
         // 1 - x turns 0 into 1 and 1 into 0, so the order differs from a new drawing's whichever
         // of the two that uses.
         doc.m_size.printOrder = 1 - doc.m_size.printOrder;
         doc.m_size.lastPageFirst = 1;
     }},
    {"registration marks", [](CZandrelDoc& doc) { doc.m_size.registrationMarks = 1; }},
    {"grid", [](CZandrelDoc& doc) { doc.GetActiveLayer()->m_kind = 2; }},
    {"angle snap", [](CZandrelDoc& doc) { doc.m_angleSnap.Select(2); }},
    {"snap to object", [](CZandrelDoc& doc) { doc.m_snapToObject = !doc.m_snapToObject; }},
    {"rulers", [](CZandrelDoc& doc) { doc.m_showRulers = !doc.m_showRulers; }},
    {"standard rulers", [](CZandrelDoc& doc) { doc.m_standardRulers = !doc.m_standardRulers; }},
    {"grid lines", [](CZandrelDoc& doc) { doc.m_hideGridLines = !doc.m_hideGridLines; }},
    {"page breaks", [](CZandrelDoc& doc) { doc.m_hidePageBreaks = !doc.m_hidePageBreaks; }},
    {"zoom", [](CZandrelDoc& doc) { doc.m_zoom.SetZoomCodes(2, -1); }},
    {"saved view",
     [](CZandrelDoc& doc) {
         auto view = std::make_unique<CSavedView>();
         view->name = "North";
         view->x = 120;
         view->y = 48;
         view->shortcut = 2;
         doc.m_savedViews.push_back(std::move(view));
     }},
};

// Passes the document through bytes in memory or, for stationery, through a real file. The checks
// are EXPECT because a fatal ASSERT needs a void function; after a failed load the new document is
// returned as it stands and the caller still compares it.
std::unique_ptr<CZandrelDoc> SaveAndOpen(CZandrelDoc& doc, Format format)
{
    auto read = NewDocument();
    switch (format) {
    case Format::kZ55:
        EXPECT_TRUE(LoadFromBytes(*read, SaveToBytes(doc)));
        break;
    case Format::kQvd:
        EXPECT_TRUE(LoadQvdBytes(*read, SaveQvdBytes(doc)));
        break;
    case Format::kStationery: {
        testsupport::TempDir folder;
        const std::string path = (folder / "settings.zst").string();
        EXPECT_TRUE(doc.SaveStationery(path));
        EXPECT_TRUE(read->OnOpenDocument(path));
        break;
    }
    }
    return read;
}

// The bytes of a .z55 as a writer without the settings resource wrote them: the resource is
// the block's last entry, right before the trailer.
Bytes WithoutSettingsResource(Bytes file)
{
    // An entry is 16 bytes of header and then the data, with the type at byte 8 of the header.
    // Four bytes of data, for example, make an entry of 20.
    const std::size_t entry = 16 + BuildDrawingSettingsResource({}).size();
    const std::size_t trailer = file.size() - kResourceTrailerSize;
    // Guards the assumption that the settings come last: a resource added behind them would put
    // another type here.
    EXPECT_EQ(ReadBig32(file.data() + trailer - entry + 8), kDrawingSettingsType);
    file.erase(file.begin() + std::ptrdiff_t(trailer - entry), file.begin() + std::ptrdiff_t(trailer));
    // The trailer has moved forward by the erased bytes, so its address is taken again from the
    // new end. Its first two words are both lowered by the size of the entry: with an entry of 20,
    // 1000 becomes 980.
    std::uint8_t* words = file.data() + file.size() - kResourceTrailerSize;
    WriteBig32(words, ReadBig32(words) - std::uint32_t(entry));
    WriteBig32(words + 4, ReadBig32(words + 4) - std::uint32_t(entry));
    return file;
}

} // namespace

TEST(DrawingSettings, EachSettingChangedComesBackFromEveryFormat)
{
    const std::string fresh = Shown(*NewDocument());
    for (const Setting& setting : kSettings) {
        for (const Format format : {Format::kZ55, Format::kQvd, Format::kStationery}) {
            SCOPED_TRACE(std::string(setting.name) + " in " + FormatName(format));
            auto doc = NewDocument();
            setting.change(*doc);
            const std::string changed = Shown(*doc);
            // Without this a setting that changes nothing would pass the round trip for free. It
            // stands before the .qvd skip, so the custom scale is checked for having an effect
            // there as well.
            ASSERT_NE(changed, fresh);
            if (format == Format::kQvd && !setting.inQvd)
                continue;
            EXPECT_EQ(Shown(*SaveAndOpen(*doc, format)), changed);
        }
    }
}

TEST(DrawingSettings, AZ55WithoutTheSettingsResourceOpensAsBefore)
{
    auto doc = NewDocument();
    ASSERT_TRUE(doc->m_hideMetricUnits);
    // The flag is on in a new drawing, so the false read further down must come from the missing
    // entry and not from the starting value of the document read into.
    const Bytes old = WithoutSettingsResource(SaveToBytes(*doc));
    ASSERT_FALSE(ReadContainer(old).GetResources().FindResource(kDrawingSettingsType, kDrawingSettingsId));

    auto read = NewDocument();
    ASSERT_TRUE(LoadFromBytes(*read, old));
    // Such a file never kept the setting: lengths carry their unit, as they always did.
    EXPECT_FALSE(read->m_hideMetricUnits);
    EXPECT_EQ(read->m_dimUnit.FormatLength(720.0, false), "25.71 cm");
    const CZandrelDoc& expected = *doc;
    read->m_hideMetricUnits = true;
    EXPECT_EQ(LayoutShown(*read), LayoutShown(expected));
    EXPECT_EQ(ViewShown(*read), ViewShown(expected));
}

TEST(DrawingSettings, TheResourceReadsWhatItKnowsAndIgnoresTheRest)
{
    // The data opens with two big-endian words, a version and flags whose lowest bit is the
    // setting: 0, 1, 0, 1 is version 1 with the bit on. Fewer than four bytes, or version 0, gives
    // false.
    const struct {
        Bytes data;
        bool hideMetricUnits;
    } cases[] = {
        {{0, 1, 0, 1}, true},
        {{0, 1, 0, 0}, false},
        {{0, 2, 0xFF, 0xFF, 9, 9, 9}, true}, // a later version: more flags and fields
        {{0, 1, 0}, false},                  // too short
        {{}, false},
        {{0, 0, 0, 1}, false}, // no version 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDrawingSettingsResource(c.data).hideMetricUnits, c.hideMetricUnits)
            << ::testing::PrintToString(c.data);
}

TEST(DrawingSettings, AnUndoStepLeavesSettingsTheRecordKeepsForFilesAlone)
{
    auto doc = NewDocument();
    doc->m_snapToObject = true;
    doc->m_size.registrationMarks = 1;
    CMemFile image;
    {
        // The archive is closed in its own scope, before the bytes are detached, so nothing is
        // left in its buffer.
        CArchive ar(&image, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
    }
    Bytes bytes = image.Detach();
    // Both settings now differ from the stored record. Serialize is called directly here, not
    // through opening a file, and must keep the document's false and 0 instead of taking the
    // record's true and 1.
    doc->m_snapToObject = false;
    doc->m_size.registrationMarks = 0;
    CMemFile source(bytes.data(), bytes.size());
    CArchive in(&source, CArchive::load);
    doc->Serialize(in);
    EXPECT_FALSE(doc->m_snapToObject);
    EXPECT_EQ(doc->m_size.registrationMarks, 0);
}
