// The real program and the X clipboard: Ctrl+C offers the shapes, a PNG and an SVG picture to
// other clients (read back with xclip); text and a PNG another client offers paste as a text
// shape and a bitmap at the last click (saved and read back from the file).

#include "ProgramTestSupport.h"

#include "document/Layer.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <gtest/gtest.h>

// X11 after the test framework: its macros (None, Bool) would clash.
#include "support/ScreenShot.h"

#include <fstream>

namespace {

using namespace testsupport;

constexpr unsigned long kRed = 0xFF0000;

std::string Clipboard(const std::string& args)
{
    return RunCommand("timeout 20 xclip -o -selection clipboard " + args + " 2>/dev/null");
}

// Polls until the clipboard's targets hold the name.
bool WaitForTarget(const std::string& name)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        if (Clipboard("-t TARGETS").find(name) != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The drawing as the file now holds it, once the file differs from before.
std::unique_ptr<CZandrelDoc> WaitForSave(const std::filesystem::path& path,
                                         const std::vector<unsigned char>& before)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        if (ReadFileBytes(path) != before) {
            std::this_thread::sleep_for(500ms); // the whole file, not a part of it
            auto doc = std::make_unique<CZandrelDoc>();
            if (doc->LoadZ55(path.string()))
                return doc;
        }
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

TEST_F(ProgramInstanceTest, CopyOffersEveryFlavourAndOtherClientsTextAndPicturesPaste)
{
    ASSERT_EQ(RunCommand("command -v xclip >/dev/null && echo ok"), "ok") << "xclip is missing";
    const auto path = m_home / "clip.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto rect = std::make_unique<CQVRectangle>(CQVRectangle::kCornered);
        const LongRect r{40 * kFixedOne, 40 * kFixedOne, 160 * kFixedOne, 100 * kFixedOne};
        for (int i = 0; i < 4; ++i)
            rect->corners[i] = r.GetCorner(i);
        rect->UpdateExtents();
        rect->fill = FillModel(kAttrColor, RGB(255, 0, 0));
        rect->pen.value = RGB(255, 0, 0);
        doc.AddShape(rect.release(), nullptr);
        ASSERT_TRUE(doc.SaveZ55(path.string()));
    }
    std::vector<unsigned char> saved = ReadFileBytes(path);

    std::unique_ptr<CChild> program = Start({path.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - clip");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";
    std::optional<Box> box;
    for (auto start = std::chrono::steady_clock::now();
         !box && std::chrono::steady_clock::now() - start < kPatience;) {
        CScreenShot shot;
        ASSERT_TRUE(shot.IsOk());
        if (auto found = shot.Find(kRed); found && found->Width() >= 100)
            box = found;
        else
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(box) << "no red rectangle on the screen";

    // A click on the rectangle selects it and is where pastes land.
    const int x = (box->left + box->right) / 2;
    const int y = (box->top + box->bottom) / 2;
    RunCommand("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    TypeKeys(window, "ctrl+c");
    ASSERT_TRUE(WaitForTarget("Zandrel Shape List")) << Clipboard("-t TARGETS");
    const std::string targets = Clipboard("-t TARGETS");
    EXPECT_NE(std::string::npos, targets.find("image/png")) << targets;
    EXPECT_NE(std::string::npos, targets.find("image/svg+xml")) << targets;
    const auto pngPath = m_home / "copied.png";
    RunCommand("timeout 20 xclip -o -selection clipboard -t image/png > '" + pngPath.string() + "'");
    const std::vector<unsigned char> copied = ReadFileBytes(pngPath);
    DecodedImage picture;
    ASSERT_TRUE(DecodeImage(copied.data(), copied.size(), picture));
    // The rectangle at one pixel a point, with its pen and a pixel of margin.
    EXPECT_NEAR(124, picture.width, 3);
    EXPECT_NEAR(64, picture.height, 3);
    EXPECT_NE(std::string::npos, Clipboard("-t image/svg+xml").find("<svg"));

    // Text another client offers: one text shape, CR LF made LF.
    RunCommand("printf 'one\\r\\ntwo' | xclip -i -selection clipboard >/dev/null 2>&1");
    ASSERT_TRUE(WaitForTarget("UTF8_STRING"));
    TypeKeys(window, "ctrl+v");
    TypeKeys(window, "ctrl+s");
    std::unique_ptr<CZandrelDoc> after = WaitForSave(path, saved);
    ASSERT_TRUE(after) << "the drawing was not saved";
    ASSERT_EQ(2, after->GetActiveLayer()->GetShapeCount(false));
    auto* text = dynamic_cast<CQVText*>(after->GetActiveLayer()->m_shapes.front());
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("one\ntwo", text->styledText.GetBytes());
    saved = ReadFileBytes(path);

    // A 100 x 50 PNG another client offers: a bitmap of 100 x 50 points.
    DecodedImage image;
    image.width = 100;
    image.height = 50;
    image.bgra.assign(100 * 50 * 4, 0xC0);
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(EncodePng(image, encoded));
    const auto offered = m_home / "offered.png";
    std::ofstream(offered, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
    RunCommand("xclip -i -selection clipboard -t image/png '" + offered.string() + "' >/dev/null 2>&1");
    ASSERT_TRUE(WaitForTarget("image/png"));
    TypeKeys(window, "ctrl+v");
    TypeKeys(window, "ctrl+s");
    after = WaitForSave(path, saved);
    ASSERT_TRUE(after) << "the drawing was not saved";
    ASSERT_EQ(3, after->GetActiveLayer()->GetShapeCount(false));
    CQVShape* bitmap = after->GetActiveLayer()->m_shapes.front();
    ASSERT_TRUE(bitmap->IsKindOf(RUNTIME_CLASS(CQVBitmap)));
    const LongRect extents = *bitmap->GetExtents();
    EXPECT_EQ(100 * kFixedOne, extents.right - extents.left);
    EXPECT_EQ(50 * kFixedOne, extents.bottom - extents.top);

    // The other client lets go of the clipboard.
    RunCommand("printf x | xclip -i -selection clipboard -loops 1 >/dev/null 2>&1; timeout 5 xclip -o "
               "-selection clipboard >/dev/null 2>&1");
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
}

} // namespace
