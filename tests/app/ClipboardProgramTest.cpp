// The real program and the X clipboard: Ctrl+C offers the shapes, a PNG and an SVG picture to
// other clients (read back with xclip); text and a PNG another client offers paste as a text
// shape and a bitmap at the last click (saved and read back from the file).

#include "ProgramTestSupport.h"

#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageEncoder.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include "support/ScreenShot.h"

#include <fstream>
#include <sstream>
#include <optional>

namespace clipboardProgramTest {

namespace {

using namespace testsupport;

constexpr unsigned long kRed = 0xFF0000;
// The vertex of a link that ties a dimension to a whole circle.
constexpr int kWholeShape = -3;

std::string Clipboard(const std::string& args)
{
    return RunCommand("timeout 20 xclip -o -selection clipboard " + args + " 2>/dev/null");
}

// Every target the clipboard offers, but those of the selection protocol itself, delivers
// some bytes.
void ExpectEveryTargetDelivers()
{
    std::istringstream targets(Clipboard("-t TARGETS"));
    for (std::string target; std::getline(targets, target);) {
        if (target.empty() || target == "TARGETS" || target == "TIMESTAMP" || target == "MULTIPLE" ||
            target == "SAVE_TARGETS")
            continue;
        EXPECT_FALSE(Clipboard("-t '" + target + "'").empty()) << target << " is offered but empty";
    }
}

// Polls until the clipboard's targets hold the name.
bool WaitForTarget(const std::string& name, std::chrono::seconds patience = kPatience)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < patience;) {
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

// A drawing holding one red rectangle of 120 x 60 points, saved at the path.
void SaveRedRectangle(const std::filesystem::path& path)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.AddShape(testsupport::NewOutlinedRect(testsupport::DocRect(40, 40, 160, 100), RGB(255, 0, 0)), nullptr);
    ASSERT_TRUE(doc.SaveZ55(path.string()));
}

// Waits until the region shows a box of the colour at least `width` pixels wide.
std::optional<Box> WaitForBox(unsigned long rgb, const Box& region, int width)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        CScreenShot shot;
        if (!shot.IsOk())
            return std::nullopt;
        if (auto found = shot.Find(rgb, region); found && found->Width() >= width)
            return found;
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// Waits until the region shows nothing of the colour.
bool WaitForNoColour(unsigned long rgb, const Box& region)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        CScreenShot shot;
        if (shot.IsOk() && !shot.Find(rgb, region))
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// A click on the middle of the red shape in the region of the screen, then the keys (Ctrl+C
// unless told) in the window, until the shapes are on the clipboard. The shape is looked for again on each round: a
// window just resized still shows its old picture until the program repaints it, with the
// shape where it was before the resize. And on a heavily loaded test display the pair has been
// seen to go unanswered (the shapes never offered), so it is played again after a while
// without an offer.
bool ClickAndCopy(const std::string& window, const Box& region, const std::string& keys = "ctrl+c")
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        const std::optional<Box> shape = WaitForBox(kRed, region, 100);
        if (!shape)
            return false;
        RunCommand("xdotool mousemove --sync " + std::to_string((shape->left + shape->right) / 2) + " " +
                   std::to_string((shape->top + shape->bottom) / 2) + " click 1");
        RunCommand("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys);
        if (WaitForTarget("Zandrel Shape List", 15s))
            return true;
    }
    return false;
}

// Puts the top-level window at the screen rectangle and waits until X has it there.
bool PlaceWindow(const std::string& window, const Box& at)
{
    const auto number = [](int n) { return std::to_string(n); };
    RunCommand("xdotool windowsize --sync " + window + " " + number(at.Width()) + " " + number(at.Height()) +
               " windowmove --sync " + window + " " + number(at.left) + " " + number(at.top) +
               " >/dev/null 2>&1");
    const std::string expected = "X=" + number(at.left) + "\nY=" + number(at.top) +
                                 "\nWIDTH=" + number(at.Width()) + "\nHEIGHT=" + number(at.Height());
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        if (RunCommand("xdotool getwindowgeometry --shell " + window + " 2>/dev/null").find(expected) !=
            std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST_F(ProgramInstanceTest, CopyOffersEveryFlavourAndOtherClientsTextAndPicturesPaste)
{
    ASSERT_EQ(RunCommand("command -v xclip >/dev/null && echo ok"), "ok") << "xclip is missing";
    const auto path = m_home / "clip.z55";
    {
        // The red rectangle and, below it, a text.
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddShape(NewOutlinedRect(DocRect(40, 40, 160, 100), RGB(255, 0, 0)), nullptr);
        doc.AddShape(NewFrameText("Plan \xB0", DocRect(40, 140, 200, 180)), nullptr);
        ASSERT_TRUE(doc.SaveZ55(path.string()));
    }
    std::vector<unsigned char> saved = ReadFileBytes(path);

    std::unique_ptr<CChild> program = Start({path.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - clip");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";
    const Box screen{0, 0, 1280, 1024};
    ASSERT_TRUE(WaitForBox(kRed, screen, 100)) << "no red rectangle on the screen";

    // A click on the rectangle selects it and is where pastes land.
    ASSERT_TRUE(ClickAndCopy(window, screen)) << Clipboard("-t TARGETS");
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
    // Every target offered delivers; without a text shape no text is offered.
    ExpectEveryTargetDelivers();
    EXPECT_EQ(std::string::npos, targets.find("UTF8_STRING")) << targets;

    // Everything: the text shape's text is offered as UTF-8 text and delivered.
    TypeKeys(window, "ctrl+a ctrl+c");
    ASSERT_TRUE(WaitForTarget("UTF8_STRING")) << Clipboard("-t TARGETS");
    EXPECT_EQ("Plan \u00B0", Clipboard("-t UTF8_STRING"));
    EXPECT_EQ("Plan \u00B0", Clipboard("-t text/plain"));
    ExpectEveryTargetDelivers();

    // Text another client offers: one text shape, CR LF made LF.
    RunCommand("printf 'one\\r\\ntwo' | xclip -i -selection clipboard >/dev/null 2>&1");
    ASSERT_TRUE(WaitForTarget("UTF8_STRING"));
    TypeKeys(window, "ctrl+v");
    TypeKeys(window, "ctrl+s");
    std::unique_ptr<CZandrelDoc> after = WaitForSave(path, saved);
    ASSERT_TRUE(after) << "the drawing was not saved";
    ASSERT_EQ(3, after->GetActiveLayer()->GetShapeCount(false));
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
    ASSERT_EQ(4, after->GetActiveLayer()->GetShapeCount(false));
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

// Ctrl+A and Ctrl+C in one program and Ctrl+V in a second one with settings and a
// single-instance socket of its own (a real second program, not one that hands its files to the
// first): the shapes, a circle with its radius dimension among them, go through the X clipboard
// between the two processes.
TEST_F(ProgramInstanceTest, ShapesCopiedInOneProgramPasteInASecondOne)
{
    const auto source = m_home / "clip.z55";
    {
        // The red rectangle at the top left of everything, so that it lands at the click.
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddShape(NewOutlinedRect(DocRect(40, 40, 160, 100), RGB(255, 0, 0)), nullptr);
        auto* circle = new CQVCircle(CQVCircle::kCentreRadius);
        circle->SetShapeHandle(0, {IntToFixed(100), IntToFixed(170)});
        circle->SetShapeHandle(1, {IntToFixed(130), IntToFixed(170)});
        circle->UpdateExtents();
        doc.AddShape(circle, nullptr);
        auto* radius = new CQVRadialDim(doc.m_dimStandard, doc.m_dimFormats[1], 6, 6, false,
                                        {IntToFixed(100), IntToFixed(170)}, IntToFixed(30),
                                        {IntToFixed(150), IntToFixed(150)});
        radius->RecalcDim(CDocMapper(&doc));
        radius->UpdateExtents();
        doc.AddShape(radius, nullptr);
        CLayer& layer = *doc.GetActiveLayer();
        const int key = ++layer.m_nextLinkKey;
        layer.m_links.AddTail(key, circle, kWholeShape, true);
        layer.m_links.AddTail(key, radius, kWholeShape, true);
        ASSERT_TRUE(doc.SaveZ55(source.string()));
    }
    const auto target = Drawing("other.z55");
    const std::vector<unsigned char> empty = ReadFileBytes(target);
    TempDir secondHome;

    std::unique_ptr<CChild> first = Start({source.string()});
    const std::string firstWindow = WaitForTitle(*first, "^Zandrel - clip");
    ASSERT_FALSE(firstWindow.empty()) << "the first program did not open its drawing";
    std::unique_ptr<CChild> second = StartIn(secondHome.Path(), {target.string()});
    const std::string secondWindow = WaitForTitle(*second, "^Zandrel - other");
    ASSERT_FALSE(secondWindow.empty()) << "the second program ended or did not open its drawing";
    EXPECT_TRUE(Windows(*first, "^Zandrel - other").empty()) << "the drawing went to the first program";

    // Side by side, so each shows its drawing.
    const Box left{0, 0, 630, 900};
    const Box right{640, 0, 1270, 900};
    ASSERT_TRUE(PlaceWindow(firstWindow, left));
    ASSERT_TRUE(PlaceWindow(secondWindow, right));
    const std::optional<Box> shown = WaitForBox(kRed, left, 100);
    ASSERT_TRUE(shown) << "no red rectangle in the first program";
    // The second window paints its empty drawing in its own time: until then the screen may
    // still show what was there before it came.
    ASSERT_TRUE(WaitUntil(*second, [&] { return !CScreenShot().Find(kRed, right); }))
        << "the second drawing is not empty";

    ASSERT_TRUE(ClickAndCopy(firstWindow, left, "ctrl+a ctrl+c")) << Clipboard("-t TARGETS");

    // A click in the middle of the second drawing, then Ctrl+V there.
    RunCommand("xdotool mousemove --sync " + std::to_string((right.left + right.right) / 2) + " " +
               std::to_string((right.top + right.bottom) / 2) + " click 1");
    TypeKeys(secondWindow, "ctrl+v");
    const std::optional<Box> pasted = WaitForBox(kRed, right, shown->Width() - 2);
    ASSERT_TRUE(pasted) << "nothing red was pasted in the second program";
    EXPECT_NEAR(shown->Width(), pasted->Width(), 2);
    EXPECT_NEAR(shown->Height(), pasted->Height(), 2);

    TypeKeys(secondWindow, "ctrl+s");
    const std::unique_ptr<CZandrelDoc> after = WaitForSave(target, empty);
    ASSERT_TRUE(after) << "the second drawing was not saved";
    const CLayer& pastedLayer = *after->GetActiveLayer();
    ASSERT_EQ(3, pastedLayer.GetShapeCount(false));
    // In their order, front-most first, the dimension tied to the circle.
    auto* pastedRadius = dynamic_cast<CQVRadialDim*>(pastedLayer.m_shapes[0]);
    auto* pastedCircle = dynamic_cast<CQVCircle*>(pastedLayer.m_shapes[1]);
    auto* rect = dynamic_cast<CQVRectangle*>(pastedLayer.m_shapes[2]);
    ASSERT_NE(nullptr, pastedRadius);
    ASSERT_NE(nullptr, pastedCircle);
    ASSERT_NE(nullptr, rect);
    EXPECT_FALSE(pastedRadius->diameter);
    EXPECT_EQ(IntToFixed(30), pastedRadius->data.radius);
    CQVShape* tied = nullptr;
    EXPECT_TRUE(pastedLayer.m_links.FindLink(pastedRadius, kWholeShape, &tied));
    EXPECT_EQ(pastedCircle, tied);
    const LongRect extents = *rect->GetExtents();
    EXPECT_EQ(120 * kFixedOne, extents.right - extents.left);
    EXPECT_EQ(60 * kFixedOne, extents.bottom - extents.top);
    CZandrelDoc original;
    ASSERT_TRUE(original.LoadZ55(source.string()));
    auto* copied = dynamic_cast<CQVRectangle*>(original.GetActiveLayer()->m_shapes.back());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(copied->fill.kind, rect->fill.kind);
    EXPECT_EQ(copied->fill.value, rect->fill.value) << "the same red";

    SendDeleteWindow(std::stoul(secondWindow));
    ExpectCleanExit(*second);
    SendDeleteWindow(std::stoul(firstWindow));
    ExpectCleanExit(*first);
}

// A symbol library open in one program: Ctrl+C offers its selected symbol, which a drawing in a
// second program pastes at its real size (the symbol is of the drawing's units and scale).
TEST_F(ProgramInstanceTest, ASymbolCopiedInALibraryWindowPastesIntoADrawingOfASecondProgram)
{
    const auto source = m_home / "parts.zsy";
    {
        CZandrelDoc drawing;
        ASSERT_TRUE(drawing.OnNewDocument());
        CSymbolLibraryDoc library;
        CQVShape* rect = NewOutlinedRect(DocRect(40, 40, 160, 100), RGB(255, 0, 0));
        rect->SetValueStrings({"Red box", "", "", "", ""});
        library.AddSymbol(std::make_unique<CSymLibEntry>(rect, drawing.GetResolutionCode(),
                                                         drawing.GetActiveLayer()->m_scaleIndex));
        ASSERT_TRUE(library.OnSaveDocument(source.string()));
    }
    const auto target = Drawing("other.z55");
    const std::vector<unsigned char> empty = ReadFileBytes(target);
    TempDir secondHome;

    std::unique_ptr<CChild> first = Start({source.string()});
    const std::string firstWindow = WaitForTitle(*first, "^Zandrel - parts.zsy");
    ASSERT_FALSE(firstWindow.empty()) << "the first program did not open the library";
    std::unique_ptr<CChild> second = StartIn(secondHome.Path(), {target.string()});
    const std::string secondWindow = WaitForTitle(*second, "^Zandrel - other");
    ASSERT_FALSE(secondWindow.empty()) << "the second program ended or did not open its drawing";
    const Box right{640, 0, 1270, 900};
    ASSERT_TRUE(PlaceWindow(firstWindow, {0, 0, 630, 900}));
    ASSERT_TRUE(PlaceWindow(secondWindow, right));

    TypeKeys(firstWindow, "ctrl+c");
    ASSERT_TRUE(WaitForTarget("Zandrel Shape List")) << Clipboard("-t TARGETS");
    RunCommand("xdotool mousemove --sync " + std::to_string((right.left + right.right) / 2) + " " +
               std::to_string((right.top + right.bottom) / 2) + " click 1");
    TypeKeys(secondWindow, "ctrl+v");
    ASSERT_TRUE(WaitForBox(kRed, right, 100)) << "nothing red was pasted in the second program";
    TypeKeys(secondWindow, "ctrl+s");
    const std::unique_ptr<CZandrelDoc> after = WaitForSave(target, empty);
    ASSERT_TRUE(after) << "the second drawing was not saved";
    const CLayer& layer = *after->GetActiveLayer();
    ASSERT_EQ(1, layer.GetShapeCount(false));
    auto* rect = dynamic_cast<CQVRectangle*>(layer.m_shapes[0]);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(120 * kFixedOne, rect->GetExtents()->right - rect->GetExtents()->left);
    CQVShape::InfoStrings info;
    rect->GetValueStrings(info);
    EXPECT_EQ(info[0], "Red box");

    SendDeleteWindow(std::stoul(secondWindow));
    ExpectCleanExit(*second);
    SendDeleteWindow(std::stoul(firstWindow));
    ExpectCleanExit(*first);
}

// Ctrl+X takes the selected shape off the drawing and the screen onto the clipboard; Ctrl+Z
// brings it back where it was.
TEST_F(ProgramInstanceTest, CutTakesTheShapeToTheClipboardAndUndoBringsItBack)
{
    const auto path = m_home / "cut.z55";
    SaveRedRectangle(path);
    const std::vector<unsigned char> before = ReadFileBytes(path);
    std::unique_ptr<CChild> program = Start({path.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - cut");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";
    const Box screen{0, 0, 1280, 1024};
    const std::optional<Box> shown = WaitForBox(kRed, screen, 100);
    ASSERT_TRUE(shown) << "no red rectangle on the screen";

    RunCommand("xdotool mousemove --sync " + std::to_string((shown->left + shown->right) / 2) + " " +
               std::to_string((shown->top + shown->bottom) / 2) + " click 1");
    TypeKeys(window, "ctrl+x");
    ASSERT_TRUE(WaitForTarget("Zandrel Shape List")) << Clipboard("-t TARGETS");
    EXPECT_TRUE(WaitForNoColour(kRed, screen)) << "the cut rectangle is still shown";
    TypeKeys(window, "ctrl+s");
    std::unique_ptr<CZandrelDoc> cut = WaitForSave(path, before);
    ASSERT_TRUE(cut) << "the drawing was not saved";
    EXPECT_EQ(0, cut->GetActiveLayer()->GetShapeCount(false));
    const std::vector<unsigned char> afterCut = ReadFileBytes(path);

    TypeKeys(window, "ctrl+z");
    const std::optional<Box> back = WaitForBox(kRed, screen, shown->Width());
    ASSERT_TRUE(back) << "the rectangle did not come back on the screen";
    EXPECT_EQ(shown->left, back->left);
    EXPECT_EQ(shown->top, back->top);
    EXPECT_EQ(shown->Height(), back->Height());
    TypeKeys(window, "ctrl+s");
    std::unique_ptr<CZandrelDoc> undone = WaitForSave(path, afterCut);
    ASSERT_TRUE(undone) << "the drawing was not saved";
    ASSERT_EQ(1, undone->GetActiveLayer()->GetShapeCount(false));
    EXPECT_EQ((LongRect{40 * kFixedOne, 40 * kFixedOne, 160 * kFixedOne, 100 * kFixedOne}),
              *undone->GetActiveLayer()->m_shapes.front()->GetExtents());

    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
}

} // namespace

} // namespace clipboardProgramTest
