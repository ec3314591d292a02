/*
 * Turns SVG bytes into a size or a bitmap through librsvg. GetSvgSize and RenderSvg each parse the
 * bytes anew into a short-lived SvgHandle, and failure comes back as an empty result with
 * librsvg's error text dropped. LoadSvgPicture only finds the resource and passes its bytes to
 * RenderSvg.
 */
#include "platform/drawing/SvgPicture.h"

#include <librsvg/rsvg.h>

namespace {

constexpr guint kMaxSvgBytes = 16u << 20;

// A parsed document, or null. librsvg never reads other files for data it is given.
struct SvgHandle {
    explicit SvgHandle(std::span<const BYTE> svg)
    {
        if (svg.empty() || svg.size() > kMaxSvgBytes)
            return;
        GError* error = nullptr;
        handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
        if (error != nullptr)
            g_error_free(error);
        // Set before any size is asked for, since physical units convert through it: a width of
        // 1in becomes 96 pixels.
        if (handle != nullptr)
            rsvg_handle_set_dpi(handle, 96.0);
    }
    ~SvgHandle()
    {
        if (handle != nullptr)
            g_object_unref(handle);
    }
    // A copy would release the same reference twice.
    SvgHandle(const SvgHandle&) = delete;
    SvgHandle& operator=(const SvgHandle&) = delete;

    RsvgHandle* handle = nullptr;
};

bool UsableSide(double side)
{
    // NaN fails both comparisons, so it is refused too.
    return side >= 1 && side <= kMaxSvgPictureSide;
}

} // namespace

std::optional<SvgSize> GetSvgSize(std::span<const BYTE> svg)
{
    SvgHandle doc(svg);
    if (doc.handle == nullptr)
        return std::nullopt;
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(doc.handle, &width, &height)) {
        // Only a view box: its own size stands for pixels.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(doc.handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (!hasViewBox)
            return std::nullopt;
        width = viewBox.width;
        height = viewBox.height;
    }
    if (!UsableSide(width) || !UsableSide(height))
        return std::nullopt;
    return SvgSize{width, height};
}

std::unique_ptr<CGpBitmap> RenderSvg(std::span<const BYTE> svg, int width, int height)
{
    if (!UsableSide(width) || !UsableSide(height))
        return nullptr;
    SvgHandle doc(svg);
    if (doc.handle == nullptr)
        return nullptr;
    auto bitmap = std::make_unique<CGpBitmap>(width, height);
    // Cairo reports a failed allocation through the surface's status, not a null pointer.
    if (cairo_surface_status(bitmap->Surface()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->Surface());
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(doc.handle, cr, &viewport, &error);
    if (error != nullptr)
        g_error_free(error);
    cairo_destroy(cr);
    // Pending drawing must reach the pixel memory before anyone reads it directly.
    cairo_surface_flush(bitmap->Surface());
    return drawn ? std::move(bitmap) : nullptr;
}

std::unique_ptr<CGpBitmap> LoadSvgPicture(const ResourceName& name, int size, int scale)
{
    // Checked before multiplying: size -16 and scale -2 would otherwise pass as 32.
    if (scale < 1)
        return nullptr;
    return RenderSvg(FindResourceBytes(name, "SVG"), size * scale, size * scale);
}
