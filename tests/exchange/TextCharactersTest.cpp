// Texts keep their characters between the editions: a drawing of one edition's code page opened
// in the other keeps its texts and names in their own character sets, draws them as the
// edition they came from draws them, and writes them back to DXF, DWG and .z55 whole.

#include "DxfImportBlocksSupport.h"
#include "DxfImportSupport.h"
#include "DxfOutsideReaders.h"
#include "DxfTestSupport.h"

#include "document/Layer.h"
#include "exchange/DxfReader.h"
#include "exchange/OpenDWGio.h"
#include "exchange/dwg/DwgReader.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/text/CharSet.h"
#include "shapes/QVText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace textCharactersTest {

namespace {

using namespace dxftest;

// 寸法レイヤー, 寸法 ABC 123 and 図面 in UTF-8.
const std::string kJapaneseLayer = "\xE5\xAF\xB8\xE6\xB3\x95\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC";
const std::string kJapaneseText = "\xE5\xAF\xB8\xE6\xB3\x95 ABC 123";
const std::string kJapaneseLines = "\xE5\x9B\xB3\xE9\x9D\xA2\nAB";
// Ä Ö Ü ß é • in UTF-8.
const std::string kWesternText = "\xC3\x84 \xC3\x96 \xC3\x9C \xC3\x9F \xC3\xA9 \xE2\x80\xA2";

class TextCharacters : public testing::Test {
protected:
    void TearDown() override { SetEdition(Edition::English); }

    // A DXF file in the code page, its texts and layer name converted to it: a TEXT and a
    // two-line MTEXT on the layer.
    static std::string FileInCodePage(const char* codePageName, UINT codePage, const std::string& layer,
                                      const std::string& text, const std::string& lines)
    {
        const std::string name = FromUtf8(layer, codePage);
        std::string mtext = FromUtf8(lines, codePage);
        mtext.replace(mtext.find('\n'), 1, "\\P");
        const Groups header = {
            {0, "SECTION"}, {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, codePageName}, {0, "ENDSEC"}};
        return DxfFrom(header) + Drawing({{name}}, {}, {},
                                         {{0, "TEXT"},
                                          {8, name},
                                          {10, "1"},
                                          {20, "1"},
                                          {40, "0.2"},
                                          {1, FromUtf8(text, codePage)},
                                          {0, "MTEXT"},
                                          {8, name},
                                          {10, "1"},
                                          {20, "3"},
                                          {40, "0.2"},
                                          {1, mtext}});
    }

    // Each text shape's characters, in the layers' order.
    static std::vector<std::string> TextsOf(const CZandrelDoc& doc)
    {
        std::vector<std::string> texts;
        for (CQVShape* shape : AllShapes(doc))
            if (const auto* text = dynamic_cast<const CQVText*>(shape))
                texts.push_back(text->styledText.ToUtf8Text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    static std::vector<std::string> LayerNames(const CZandrelDoc& doc)
    {
        std::vector<std::string> names;
        for (int i = 0; i < doc.GetLayerCount(); ++i)
            names.push_back(doc.GetLayer(i).m_name);
        return names;
    }
    static bool HasName(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The text drawn at two pixels a point, the pixels in rows.
    static std::vector<COLORREF> Drawn(const CQVText& text)
    {
        constexpr int kSize = 320;
        CDC dc;
        EXPECT_TRUE(dc.CreateImage(kSize, kSize));
        dc.FillSolidRect({0, 0, kSize, kSize}, RGB(255, 255, 255));
        const LongPoint corner = Handle(text, 0);
        CFactorMapper mapper(2, {corner.x - IntToFixed(10), corner.y - IntToFixed(10)});
        CDrawContext context(&dc, &mapper);
        std::unique_ptr<CQVShape> copy(text.Clone());
        copy->Draw(context);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
    // Each text shape drawn in the edition now set, and drawn as the edition the text's set
    // belongs to draws it: the same text made there from its characters in that set.
    static void ExpectDrawnAsTheirOwnEditionDraws(const CZandrelDoc& doc, Edition own)
    {
        const Edition current = GetEdition();
        for (CQVShape* shape : AllShapes(doc)) {
            const auto* text = dynamic_cast<const CQVText*>(shape);
            if (text == nullptr)
                continue;
            SCOPED_TRACE(text->styledText.ToUtf8Text());
            const std::vector<COLORREF> here = Drawn(*text);
            EXPECT_GT(
                std::count_if(here.begin(), here.end(), [](COLORREF c) { return c != RGB(255, 255, 255); }),
                40);
            SetEdition(own);
            std::unique_ptr<CQVShape> made(text->Clone());
            auto& reference = static_cast<CQVText&>(*made);
            CStyledTextStyle style{};
            text->styledText.GetStyleAt(0, style);
            style.font.lfCharSet = EditionCharSet();
            reference.styledText.RemoveAll();
            reference.styledText.AppendUtf8(text->styledText.ToUtf8Text(), style);
            const std::vector<COLORREF> there = Drawn(reference);
            SetEdition(current);
            EXPECT_TRUE(here == there) << "drawn otherwise than the text's own edition draws it";
        }
    }

    testsupport::TempDir m_dir;
};

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// A drawing the Japanese edition saved (code page 932) opened in the English edition keeps its
// Japanese texts and layer, draws them as the Japanese edition does, and writes them back to DXF
// (as \U+ codes, which the other readers decode), to DWG and to .z55 with no word of loss but
// for the layer name, which a .z55 file cannot hold.
TEST_F(TextCharacters, ACodePage932DrawingKeepsItsJapaneseInTheEnglishEdition)
{
    SetEdition(Edition::English);
    CImportUser user;
    auto doc = NewImportDocument(user);
    ASSERT_EQ(
        ImportText(*doc, FileInCodePage("ANSI_932", 932, kJapaneseLayer, kJapaneseText, kJapaneseLines)), 1);
    const std::vector<std::string> expected = Sorted({kJapaneseText, kJapaneseLines});
    ASSERT_EQ(TextsOf(*doc), expected);
    EXPECT_TRUE(HasName(LayerNames(*doc), kJapaneseLayer));
    ExpectDrawnAsTheirOwnEditionDraws(*doc, Edition::Japanese);

    const std::filesystem::path dxf = m_dir / "saved.dxf", dwg = m_dir / "saved.dwg",
                                z55 = m_dir / "saved.z55";
    ASSERT_TRUE(doc->WriteDXF(dxf.string()));
    COpenDWGio exporter;
    ASSERT_TRUE(exporter.Export(doc.get(), dwg.string()));
    EXPECT_TRUE(user.messages.empty()) << testing::PrintToString(user.texts);
    // A .z55 file holds layer names in the edition's code page: the save names what it lost, once.
    ASSERT_TRUE(doc->SaveZ55(z55.string()));
    ASSERT_EQ(user.messages, std::vector<UINT>{kIdsCharactersNotSaved});
    EXPECT_NE(user.texts[0].find("\xE5\xAF\xB8 (U+5BF8)"), std::string::npos) << user.texts[0];

    const EzdxfReport ezdxf = ReadWithEzdxf(dxf);
    ASSERT_EQ(ezdxf.failure, "");
    EXPECT_TRUE(HasName(ezdxf.layers, kJapaneseLayer)) << testing::PrintToString(ezdxf.layers);
    EXPECT_TRUE(HasName(ezdxf.texts, kJapaneseText)) << testing::PrintToString(ezdxf.texts);

    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(dwg);
    const std::unique_ptr<CDxfDatabase> read = ReadDwg(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    std::vector<std::string> dwgTexts, dwgLayers;
    for (const auto& entity : read->modelSpace)
        if (const auto* text = DxfCast<::DxfText>(*entity))
            dwgTexts.push_back(DecodeDxfNameEscapes(text->text));
    for (const DxfLayer& layer : read->layers)
        dwgLayers.push_back(DecodeDxfNameEscapes(layer.name));
    EXPECT_TRUE(HasName(dwgTexts, kJapaneseText)) << testing::PrintToString(dwgTexts);
    EXPECT_TRUE(HasName(dwgLayers, kJapaneseLayer)) << testing::PrintToString(dwgLayers);

    // Each file opened again in this edition gives the same characters.
    for (const std::filesystem::path& path : {dxf, dwg}) {
        SCOPED_TRACE(path.filename().string());
        CImportUser again;
        auto opened = NewImportDocument(again);
        ASSERT_EQ(opened->ImportDWG(path.string(), 12, false), 1);
        const std::vector<std::string> texts = TextsOf(*opened);
        EXPECT_TRUE(HasName(texts, kJapaneseText)) << testing::PrintToString(texts);
        EXPECT_TRUE(HasName(LayerNames(*opened), kJapaneseLayer));
    }
    CImportUser again;
    auto opened = NewDocument(again);
    ASSERT_TRUE(opened->LoadZ55(z55.string()));
    EXPECT_EQ(TextsOf(*opened), expected);
    ExpectDrawnAsTheirOwnEditionDraws(*opened, Edition::Japanese);
}

// A drawing of code page 1252 opened in the Japanese edition keeps its Western letters and
// signs, draws them as the English edition does and writes them to the Japanese edition's DXF.
TEST_F(TextCharacters, ACodePage1252DrawingKeepsItsLettersInTheJapaneseEdition)
{
    SetEdition(Edition::Japanese);
    CImportUser user;
    auto doc = NewImportDocument(user);
    const std::string layer = "\xC3\x84nderungen";
    ASSERT_EQ(
        ImportText(*doc, FileInCodePage("ANSI_1252", 1252, layer, kWesternText, kWesternText + "\n\xC3\xA9")),
        1);
    const std::vector<std::string> expected = Sorted({kWesternText, kWesternText + "\n\xC3\xA9"});
    ASSERT_EQ(TextsOf(*doc), expected);
    EXPECT_TRUE(HasName(LayerNames(*doc), layer));
    ExpectDrawnAsTheirOwnEditionDraws(*doc, Edition::English);

    const std::filesystem::path dxf = m_dir / "saved.dxf";
    ASSERT_TRUE(doc->WriteDXF(dxf.string()));
    EXPECT_TRUE(user.messages.empty()) << testing::PrintToString(user.texts);
    const EzdxfReport ezdxf = ReadWithEzdxf(dxf);
    ASSERT_EQ(ezdxf.failure, "");
    EXPECT_EQ(ezdxf.codepage, "cp932");
    EXPECT_TRUE(HasName(ezdxf.layers, layer)) << testing::PrintToString(ezdxf.layers);
    EXPECT_TRUE(HasName(ezdxf.texts, kWesternText)) << testing::PrintToString(ezdxf.texts);
}

// A text typed in the Japanese edition and saved as .z55 opens in the English edition with its
// bytes and its Shift JIS set, and is drawn, line breaks and all, as the Japanese edition drew it.
TEST_F(TextCharacters, AJapaneseEditionZ55DrawsItsJapaneseInTheEnglishEdition)
{
    SetEdition(Edition::Japanese);
    CImportUser user;
    auto doc = NewDocument(user);
    CStyledTextStyle style{};
    style.font.lfHeight = -16;
    style.font.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(style.font.lfFaceName, LF_FACESIZE, "%s", "MS PGothic");
    auto* text = new CQVText(CQVText::kFrame);
    text->textParams.font = style.font;
    text->styledText.AppendUtf8(
        "\xE5\xAF\xB8\xE6\xB3\x95\xE7\xB7\x9A\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x95 Width "
        "\xE5\xB9\x85\n\xE5\x9B\xB3\xE9\x9D\xA2",
        style);
    const LongRect box{IntToFixed(20), IntToFixed(20), IntToFixed(110), IntToFixed(120)};
    for (int i = 0; i < 4; ++i)
        text->SetShapeHandle(i, box.GetCorner(i));
    text->UpdateExtents();
    doc->GetLayer(0).InsertShape(0, text);
    const std::string typed = text->styledText.ToUtf8Text();
    const std::vector<COLORREF> inJapanese = Drawn(*text);
    const std::filesystem::path z55 = m_dir / "typed.z55";
    ASSERT_TRUE(doc->SaveZ55(z55.string()));

    SetEdition(Edition::English);
    auto opened = NewDocument(user);
    ASSERT_TRUE(opened->LoadZ55(z55.string()));
    const std::vector<CQVShape*> shapes = AllShapes(*opened);
    ASSERT_EQ(shapes.size(), 1u);
    const auto& read = dynamic_cast<const CQVText&>(*shapes[0]);
    EXPECT_EQ(read.styledText.ToUtf8Text(), typed);
    EXPECT_TRUE(Drawn(read) == inJapanese) << "drawn otherwise than the Japanese edition drew it";
}

// A character that no set holds (Hangul here) is read as "?" and named once, whatever number of
// texts hold it; one a layer name holds that no \U+ code names is saved as "_" and named once.
TEST_F(TextCharacters, CharactersNoSetHoldsAreNamedOnce)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const std::string hangul = "\xEA\xB0\x80", emoji = "\xF0\x9F\x98\x80";
    const Groups header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1021"}, {0, "ENDSEC"}};
    ASSERT_EQ(ImportText(*doc, DxfFrom(header) + Drawing({{"0"}}, {}, {},
                                                         {{0, "TEXT"},
                                                          {8, "0"},
                                                          {10, "1"},
                                                          {20, "1"},
                                                          {40, "0.2"},
                                                          {1, "A" + hangul + "\xC3\xA9"},
                                                          {0, "TEXT"},
                                                          {8, "0"},
                                                          {10, "1"},
                                                          {20, "2"},
                                                          {40, "0.2"},
                                                          {1, hangul}})),
              1);
    EXPECT_EQ(TextsOf(*doc), (std::vector<std::string>{"?", "A?\xC3\xA9"}));
    ASSERT_EQ(user.messages, std::vector<UINT>{kIdsCharactersNotRead});
    EXPECT_EQ(user.texts[0], UnkeptCharactersMessage(kIdsCharactersNotRead, U"\uAC00"));
    EXPECT_NE(user.texts[0].find(hangul + " (U+AC00)"), std::string::npos) << user.texts[0];

    user.messages.clear();
    user.texts.clear();
    doc->GetLayer(0).m_name = "Plan " + emoji + emoji;
    ASSERT_TRUE(doc->WriteDXF((m_dir / "named.dxf").string()));
    ASSERT_EQ(user.messages, std::vector<UINT>{kIdsCharactersNotSaved});
    EXPECT_NE(user.texts[0].find(emoji + " (U+1F600)"), std::string::npos) << user.texts[0];
    const EzdxfReport ezdxf = ReadWithEzdxf(m_dir / "named.dxf");
    EXPECT_TRUE(HasName(ezdxf.layers, "Plan __")) << testing::PrintToString(ezdxf.layers);
}

} // namespace

} // namespace textCharactersTest
