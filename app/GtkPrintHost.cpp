#include "app/GtkPrintHost.h"

#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// A reference held on a GObject for a scope.
template <typename T> class GRef {
public:
    GRef() = default;
    explicit GRef(T* object) : m_object(object) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    GRef& operator=(GRef&& other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~GRef()
    {
        if (m_object != nullptr)
            g_object_unref(m_object);
    }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

template <typename T> GRef<T> Ref(T* object)
{
    return GRef<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// How long a list of printers is trusted. Asking every print backend takes long (a network
// print system answers in its own time), and page sizes are asked for on every open, save and
// page setup; printers that come and go are seen again after this.
constexpr gint64 kPrinterListLifeMicroseconds = 10 * G_USEC_PER_SEC;

// The printers of every print backend, asked again once the last answer is too old.
std::vector<GRef<GtkPrinter>> ListPrinters()
{
    // Kept to the end of the process: released at exit, the printers would go after their backends.
    static auto* const known = new std::vector<GRef<GtkPrinter>>;
    static gint64 askedAt = 0;
    const gint64 now = g_get_monotonic_time();
    if (askedAt == 0 || now - askedAt > kPrinterListLifeMicroseconds) {
        std::vector<GRef<GtkPrinter>> printers;
        gtk_enumerate_printers(
            [](GtkPrinter* printer, gpointer data) -> gboolean {
                static_cast<std::vector<GRef<GtkPrinter>>*>(data)->push_back(Ref(printer));
                return FALSE;
            },
            &printers, nullptr, TRUE);
        *known = std::move(printers);
        askedAt = g_get_monotonic_time();
    }
    std::vector<GRef<GtkPrinter>> printers;
    printers.reserve(known->size());
    for (const GRef<GtkPrinter>& printer : *known)
        printers.push_back(Ref(printer.get()));
    return printers;
}

// The default printer the user names in the environment, as lp and lpr take it.
std::string PrinterFromEnvironment()
{
    for (const char* variable : {"LPDEST", "PRINTER"})
        if (const char* value = g_getenv(variable); value != nullptr && *value != '\0')
            return value;
    return {};
}

// The printer of that name; else, with fallBackToDefault, the system's default printer: the
// one the environment names, else the print system's own default.
GRef<GtkPrinter> FindPrinter(const std::string& name, bool fallBackToDefault)
{
    std::vector<GRef<GtkPrinter>> printers = ListPrinters();
    const auto named = [&printers](const std::string& wanted) -> GRef<GtkPrinter> {
        for (GRef<GtkPrinter>& printer : printers)
            if (!wanted.empty() && wanted == gtk_printer_get_name(printer.get()))
                return std::move(printer);
        return {};
    };
    if (GRef<GtkPrinter> printer = named(name))
        return printer;
    if (!fallBackToDefault)
        return {};
    if (GRef<GtkPrinter> printer = named(PrinterFromEnvironment()))
        return printer;
    for (GRef<GtkPrinter>& printer : printers)
        if (gtk_printer_is_default(printer.get()))
            return std::move(printer);
    return {};
}

// The paper names GTK and the printers share, for the paper codes that have one.
const char* GtkPaperName(short code)
{
    switch (code) {
    case 1:
        return GTK_PAPER_NAME_LETTER;
    case 5:
        return GTK_PAPER_NAME_LEGAL;
    case 8:
        return "iso_a3";
    case 9:
        return GTK_PAPER_NAME_A4;
    case 11:
        return GTK_PAPER_NAME_A5;
    default:
        return nullptr;
    }
}

// The drawing's paper and orientation as GTK's page setup.
GRef<GtkPageSetup> PageSetupOf(const CPrinterSettings& settings)
{
    GRef<GtkPageSetup> setup(gtk_page_setup_new());
    GtkPaperSize* paper = nullptr;
    const auto [customWidth, customLength] = settings.GetCustomPaperSize();
    if (customWidth <= 0 || customLength <= 0)
        if (const char* name = GtkPaperName(settings.GetPaperSize()))
            paper = gtk_paper_size_new(name);
    int width = 0, length = 0;
    if (paper == nullptr && settings.GetPaperDimensions(width, length))
        paper = gtk_paper_size_new_custom("custom", LoadString(10050).c_str(), width / 10.0, length / 10.0,
                                          GTK_UNIT_MM);
    if (paper == nullptr)
        paper = gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
    gtk_page_setup_set_paper_size(setup.get(), paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup.get(), settings.GetOrientation() == 2 ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                                : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

bool IsLandscape(GtkPageSetup* setup)
{
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    return orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
}

PrintableArea AreaOf(GtkPrinter* printer, GtkPaperSize* paper, bool landscape)
{
    double top = 0, bottom = 0, left = 0, right = 0;
    if (printer == nullptr || !gtk_printer_get_hard_margins(printer, &top, &bottom, &left, &right))
        top = bottom = left = right = 0;
    return GetPrintableArea(gtk_paper_size_get_width(paper, GTK_UNIT_POINTS),
                            gtk_paper_size_get_height(paper, GTK_UNIT_POINTS), landscape, top, bottom, left, right);
}

// Runs the default main context until done() holds or the time runs out.
template <typename Done> bool WaitFor(Done done, int seconds)
{
    const gint64 end = g_get_monotonic_time() + gint64(seconds) * G_USEC_PER_SEC;
    while (!done()) {
        if (g_get_monotonic_time() > end)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(10000);
    }
    return true;
}

// A printer's options (papers, margins) are known once its details are.
bool EnsureDetails(GtkPrinter* printer)
{
    if (gtk_printer_has_details(printer))
        return true;
    bool done = false;
    const gulong handler = g_signal_connect(printer, "details-acquired",
                                            G_CALLBACK(+[](GtkPrinter*, gboolean, gpointer data) {
                                                *static_cast<bool*>(data) = true;
                                            }),
                                            &done);
    gtk_printer_request_details(printer);
    WaitFor([&] { return done || gtk_printer_has_details(printer); }, 30);
    g_signal_handler_disconnect(printer, handler);
    return gtk_printer_has_details(printer);
}

// The pages the job asks for, in printing order (counted from 1).
std::vector<int> PagesOfJob(GtkPrintJob* job, int pages)
{
    std::vector<int> chosen;
    if (gtk_print_job_get_pages(job) == GTK_PRINT_PAGES_RANGES) {
        int count = 0;
        GtkPageRange* ranges = gtk_print_job_get_page_ranges(job, &count);
        for (int i = 0; i < count; ++i)
            for (int page = std::max(ranges[i].start, 0); page <= std::min(ranges[i].end, pages - 1); ++page)
                chosen.push_back(page + 1);
    } else {
        for (int page = 1; page <= pages; ++page)
            chosen.push_back(page);
    }
    if (gtk_print_job_get_reverse(job))
        std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

// A drawing's pages, each drawn by the drawing's own page code.
class CDrawingPages : public CPrintPages {
public:
    CDrawingPages(CZandrelDoc& document, const PrintJob& job, int pages)
        : m_document(document), m_job(job), m_pages(pages)
    {
    }
    int BeginPrinting(int, int, int) override { return m_pages; }
    void PrintPage(CDC& dc, int page) override { PrintDrawingPage(dc, m_document, m_job, page); }

private:
    CZandrelDoc& m_document;
    const PrintJob& m_job;
    int m_pages;
};

// Draws the pages onto the job's surface: each page is recorded at the device resolution by
// its owner, then played onto the sheet's printable area.
bool RenderPages(GtkPrintJob* job, GtkPrintSettings* settings, GtkPageSetup* setup, CPrintPages& printPages)
{
    GError* error = nullptr;
    cairo_surface_t* surface = gtk_print_job_get_surface(job, &error);
    if (surface == nullptr) {
        if (error != nullptr)
            g_error_free(error);
        return false;
    }
    const bool landscape = IsLandscape(setup);
    const PrintableArea area = AreaOf(gtk_print_job_get_printer(job), gtk_page_setup_get_paper_size(setup), landscape);
    const int dpi = ClampPrintResolution(gtk_print_settings_get_resolution(settings));
    const double toDevice = dpi / 72.0;
    // In whole points: cairo clips a PDF sheet of a set size to whole points, and the last
    // device pixels (where the registration marks are) must stay on the sheet.
    const int horzRes = std::max(1, int(std::floor(std::floor(area.width) * toDevice)));
    const int vertRes = std::max(1, int(std::floor(std::floor(area.height) * toDevice)));
    const double sheetWidth = gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS);
    const double sheetHeight = gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS);
    const int pages = printPages.BeginPrinting(horzRes, vertRes, dpi);
    if (pages <= 0) {
        cairo_surface_finish(surface);
        return false;
    }

    cairo_t* cr = cairo_create(surface);
    for (const int page : PagesOfJob(job, pages)) {
        // Vector sheets take the orientation's size, so a landscape page is a landscape sheet.
        switch (cairo_surface_get_type(surface)) {
        case CAIRO_SURFACE_TYPE_PDF:
            cairo_pdf_surface_set_size(surface, sheetWidth, sheetHeight);
            break;
        case CAIRO_SURFACE_TYPE_PS:
            cairo_ps_surface_set_size(surface, sheetWidth, sheetHeight);
            break;
        default:
            break;
        }
        // A point wider and higher than the printable area: cairo clips the played recording
        // to whole points of the sheet, which would cut off the last device pixels (where the
        // registration marks are). The page's context clips to the printable area itself.
        const cairo_rectangle_t extents{0, 0, std::ceil(area.width + 1) * toDevice,
                                        std::ceil(area.height + 1) * toDevice};
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        {
            CDC dc;
            dc.AttachSurface(recording, horzRes, vertRes);
            dc.SetPrinting(true);
            dc.SetLogPixels(dpi);
            printPages.PrintPage(dc, page);
        }
        cairo_save(cr);
        cairo_translate(cr, area.left, area.top);
        cairo_scale(cr, 1 / toDevice, 1 / toDevice);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_show_page(cr);
        cairo_surface_destroy(recording);
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    return drawn;
}

// Sends the job and waits until the printer has taken it.
bool SendJob(GtkPrintJob* job)
{
    struct Sent {
        bool done = false;
        bool failed = false;
    } sent;
    gtk_print_job_send(
        job,
        [](GtkPrintJob*, gpointer data, const GError* error) {
            auto* state = static_cast<Sent*>(data);
            state->failed = error != nullptr;
            state->done = true;
        },
        &sent, nullptr);
    WaitFor([&] { return sent.done; }, 600);
    return sent.done && !sent.failed;
}

// The print dialog on the application's printer; false when cancelled.
bool RunPrintDialog(const std::string& title, GRef<GtkPrinter>& printer, GRef<GtkPrintSettings>& settings,
                    GRef<GtkPageSetup>& setup)
{
    GtkWindow* parent = nullptr;
    if (wxWindow* top = AppTopWindow(); top != nullptr && top->GetHandle() != nullptr)
        parent = GTK_WINDOW(gtk_widget_get_toplevel(top->GetHandle()));
    GtkWidget* dialog = gtk_print_unix_dialog_new(title.c_str(), parent);
    auto* unixDialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_settings(unixDialog, settings.get());
    gtk_print_unix_dialog_set_page_setup(unixDialog, setup.get());
    gtk_print_unix_dialog_set_manual_capabilities(
        unixDialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                         GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS));
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    bool chosen = false;
    if (response == GTK_RESPONSE_OK) {
        printer = Ref(gtk_print_unix_dialog_get_selected_printer(unixDialog));
        settings = GRef<GtkPrintSettings>(gtk_print_unix_dialog_get_settings(unixDialog));
        setup = Ref(gtk_print_unix_dialog_get_page_setup(unixDialog));
        chosen = printer && settings && setup;
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

} // namespace

PrintableArea GetPrintableArea(double paperWidth, double paperHeight, bool landscape, double top, double bottom,
                               double left, double right)
{
    PrintableArea area;
    if (landscape) {
        std::swap(paperWidth, paperHeight);
        const double portraitTop = top, portraitBottom = bottom;
        top = left;
        bottom = right;
        left = portraitBottom;
        right = portraitTop;
    }
    area.left = std::max(left, 0.0);
    area.top = std::max(top, 0.0);
    area.width = std::max(paperWidth - area.left - std::max(right, 0.0), 0.0);
    area.height = std::max(paperHeight - area.top - std::max(bottom, 0.0), 0.0);
    return area;
}

int ClampPrintResolution(int dpi)
{
    return dpi <= 0 ? 300 : std::clamp(dpi, 72, 2400);
}

PrintOutcome CGtkPrintHost::Print(CZandrelDoc& document, const PrintJob& job, int pages, const PrintRequest& request)
{
    if (pages <= 0)
        return PrintOutcome::Failed;
    CDrawingPages drawing(document, job, pages);
    return PrintPages(document.GetTitle(), drawing, request);
}

PrintOutcome CGtkPrintHost::PrintPages(const std::string& name, CPrintPages& pages, const PrintRequest& request)
{
    // The application's printer: a drawing's own for the length of its job.
    PrinterBlocks blocks;
    GetAppPrinter(blocks);
    CPrinterSettings printerSettings;
    printerSettings.SetBlocks(blocks);
    const std::string printerName = request.printer.empty() ? printerSettings.GetDeviceName() : request.printer;

    GRef<GtkPrintSettings> settings(gtk_print_settings_new());
    if (!printerName.empty())
        gtk_print_settings_set_printer(settings.get(), printerName.c_str());
    GRef<GtkPageSetup> setup = PageSetupOf(printerSettings);
    const std::string title = name.empty() ? std::string("Zandrel") : name;

    GRef<GtkPrinter> printer;
    if (request.showDialog) {
        if (!RunPrintDialog(title, printer, settings, setup))
            return PrintOutcome::Cancelled;
    } else {
        // A printer named on the command line must exist; the drawing's own printer gives way
        // to the system's default when it is not installed here.
        printer = FindPrinter(printerName, request.printer.empty());
        if (!printer)
            return PrintOutcome::Failed;
        gtk_print_settings_set_printer(settings.get(), gtk_printer_get_name(printer.get()));
    }
    if (!EnsureDetails(printer.get()))
        return PrintOutcome::Failed;
    GRef<GtkPrintJob> printJob(gtk_print_job_new(title.c_str(), printer.get(), settings.get(), setup.get()));
    if (!RenderPages(printJob.get(), settings.get(), setup.get(), pages))
        return PrintOutcome::Failed;
    return SendJob(printJob.get()) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

bool CGtkPrinterSource::GetDefaultPrinter(PrinterBlocks& blocks)
{
    GRef<GtkPrinter> printer = FindPrinter({}, true);
    if (!printer)
        return false;
    CPrinterSettings settings;
    settings.SetOrientation(1);
    short code = 1;
    if (GtkPageSetup* setup = gtk_printer_get_default_page_size(printer.get())) {
        GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
        const int width = int(std::lround(gtk_paper_size_get_width(paper, GTK_UNIT_MM) * 10));
        const int length = int(std::lround(gtk_paper_size_get_height(paper, GTK_UNIT_MM) * 10));
        code = 0;
        for (short known : {1, 3, 5, 8, 9, 11, 13, 20, 27, 34, 52, 58, 73}) {
            int w = 0, l = 0;
            if (CPrinterSettings::GetStandardPaperDimensions(known, w, l) && std::abs(w - width) <= 10 &&
                std::abs(l - length) <= 10) {
                code = known;
                break;
            }
        }
        if (code == 0)
            settings.SetCustomPaperSize(width, length);
        g_object_unref(setup);
    }
    if (code != 0)
        settings.SetPaperSize(code);
    SetPrinterDeviceName(settings, gtk_printer_get_name(printer.get()));
    blocks = settings.GetBlocks();
    return true;
}

bool CGtkPrinterSource::GetPrintableSizeMM(const PrinterBlocks& blocks, SIZE& mm)
{
    CPrinterSettings settings;
    settings.SetBlocks(blocks);
    GRef<GtkPrinter> printer = FindPrinter(settings.GetDeviceName(), false);
    if (!printer)
        return false;
    GRef<GtkPageSetup> setup = PageSetupOf(settings);
    const PrintableArea area = AreaOf(printer.get(), gtk_page_setup_get_paper_size(setup.get()),
                                      settings.GetOrientation() == 2);
    mm.cx = LONG(std::lround(area.width * kMmPerPoint));
    mm.cy = LONG(std::lround(area.height * kMmPerPoint));
    return mm.cx > 0 && mm.cy > 0;
}

void InstallGtkPrinting()
{
    static CGtkPrintHost host;
    static CGtkPrinterSource source;
    SetPrintHost(&host);
    SetPrinterSource(&source);
}
