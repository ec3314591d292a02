// A full repaint of a drawing of 100,000 lines through the drawing view at full HD, in each pen
// family, against raw cairo stroking the same segments (ratio_to_cairo); and a 64 x 64 repaint
// against the full one (ratio_to_full).

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/DC.h"
#include "platform/Rgn.h"
#include "shapes/QVLineShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kSegments = 100000;

struct Segment {
    int x0, y0, x1, y1;
};

std::vector<Segment> MakeSegments()
{
    std::vector<Segment> out(kSegments);
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (Segment& s : out) {
        s.x0 = next(kWidth - 200) + 100;
        s.y0 = next(kHeight - 200) + 100;
        s.x1 = s.x0 + next(121) - 60;
        s.y1 = s.y0 + next(121) - 60;
    }
    return out;
}

const std::vector<Segment>& Segments()
{
    static const std::vector<Segment> segments = MakeSegments();
    return segments;
}

enum Family { kSolid1, kBlade4, kDashed, kTranslucent };

PenModel PenOf(Family family)
{
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = 0x00203040;
    switch (family) {
    case kSolid1:
        break;
    case kBlade4:
        pen.widthCode = 4;
        pen.SetBladePen();
        break;
    case kDashed:
        pen.style = BYTE(pen.style | 5);
        break;
    case kTranslucent:
        pen.opacity = 128;
        break;
    }
    return pen;
}

// The view's window: a backing image and nothing else.
class CBenchHost : public CViewHost {
public:
    CBenchHost() : backing(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
    ~CBenchHost() override { cairo_surface_destroy(backing); }
    SIZE GetClientSize() const override { return {kWidth, kHeight}; }
    void InvalidateRect(const RECT*, bool) override {}
    void UpdateWindow() override {}
    void ScrollWindow(int, int, const RECT*, const RECT*) override {}
    void LockWindowUpdate(bool) override {}
    std::unique_ptr<CDC> CreateClientDC() override
    {
        auto dc = std::make_unique<CDC>();
        dc->AttachSurface(backing);
        return dc;
    }
    CTrackEventSource& GetTrackEvents() override { std::abort(); }
    CClipboard& GetClipboard() override { std::abort(); }
    void SetScrollBar(int, const ViewScrollBarState&) override {}
    void SetChildText(int, const std::string&) override {}
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    void CreateCaret(int, int) override {}
    void SetCaretPos(POINT) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void DestroyCaret() override {}
    std::optional<SaveViewChoice> AskSaveView(const CZandrelDoc&) override { return std::nullopt; }
    std::optional<int> AskSelectView(const CZandrelDoc&) override { return std::nullopt; }

    void Paint(CZandrelView& view, const RECT& part)
    {
        CDC dc;
        dc.AttachSurface(backing);
        CRgn clip;
        clip.CreateRectRgn(part.left, part.top, part.right, part.bottom);
        dc.SelectClipRgn(&clip);
        view.OnPaint(dc);
        cairo_surface_flush(backing);
    }

    cairo_surface_t* backing;
};

// The drawing's segments, placed so that the view shows them at the pixels raw cairo strokes.
struct Fixture {
    explicit Fixture(Family family)
    {
        doc.OnNewDocument();
        doc.m_size.pageWidth = kWidth;
        doc.m_size.pageHeight = kHeight;
        doc.m_size.pagesAcross = 1;
        doc.m_size.pagesDown = 1;
        doc.m_showRulers = false;
        doc.m_hideGridLines = true;
        doc.m_hidePageBreaks = true;
        doc.UpdateMaxZoom();
        CLayer& layer = doc.GetLayer(0);
        const PenModel pen = PenOf(family);
        for (const Segment& s : Segments()) {
            auto* line = new CQVLineShape({IntToFixed(s.x0), IntToFixed(s.y0)},
                                          {IntToFixed(s.x1), IntToFixed(s.y1)}, 0);
            line->pen = pen;
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
    }
    ~Fixture() { view.OnDestroy(); }

    double Seconds(const RECT& part)
    {
        const auto start = std::chrono::steady_clock::now();
        host.Paint(view, part);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    CBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
};

double RawCairoSeconds(Family family)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0x40 / 255.0, 0x30 / 255.0, 0x20 / 255.0, family == kTranslucent ? 0.5 : 1.0);
    cairo_set_line_width(cr, family == kBlade4 ? 4.0 : 1.0);
    if (family == kDashed) {
        const double dashes[] = {6, 2, 1, 2};
        cairo_set_dash(cr, dashes, 4, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Segment& s : Segments()) {
        cairo_move_to(cr, s.x0 + 0.5, s.y0 + 0.5);
        cairo_line_to(cr, s.x1 + 0.5, s.y1 + 0.5);
        cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return seconds;
}

void BM_FullRepaint(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    const double baseline = RawCairoSeconds(family);
    Fixture fixture(family);
    double seconds = 0;
    for (auto _ : state)
        seconds += fixture.Seconds({0, 0, kWidth, kHeight});
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kSegments));
    state.counters["ratio_to_cairo"] = seconds / double(state.iterations()) / baseline;
}
BENCHMARK(BM_FullRepaint)
    ->ArgName("family")
    ->Arg(kSolid1)
    ->Arg(kBlade4)
    ->Arg(kDashed)
    ->Arg(kTranslucent)
    ->Unit(benchmark::kMillisecond);

// A small damaged square in the middle of the drawing: only the shapes near it are drawn.
void BM_SmallRepaint(benchmark::State& state)
{
    Fixture fixture(kSolid1);
    const double full = fixture.Seconds({0, 0, kWidth, kHeight});
    double seconds = 0;
    for (auto _ : state)
        seconds += fixture.Seconds({900, 500, 964, 564});
    state.counters["ratio_to_full"] = seconds / double(state.iterations()) / full;
}
BENCHMARK(BM_SmallRepaint)->Unit(benchmark::kMillisecond);

} // namespace
