/*
 * Turns a ribbon image id into a bitmap for the bar, which reaches it through the loader its
 * window passes in. A sorted table ties each id to a picture name and a base size, and both public
 * functions search it through the same helper. At scale 1 an image stored in the "IMAGE" resources
 * wins over the table; at other scales the picture is drawn from its SVG. An id found in neither
 * place gives null. The table is constant, so the functions share no changing state and need no
 * order of calls.
 */
#include "app/ribbon/RibbonImages.h"

#include "platform/drawing/ImageResource.h"
#include "platform/drawing/SvgPicture.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table: the id that callers ask for, and the name and size handed to the SVG
// loader.
struct RibbonPicture {
    UINT imageId;
    // The scale is passed on separately, so a 32 here stands for 32 pixels of the bar on a
    // double-density screen too.
    int size; // pixels at scale 1
    const char* name;
};

// Sorted by image id.
constexpr RibbonPicture kPictures[] = {
    {378, 24, "ribbon-help"},
    {379, 24, "ribbon-collapse"},
    {380, 24, "ribbon-expand"},
    {3011, 32, "new-document"},
    {3021, 32, "open"},
    {3026, 32, "load-layer"},
    {3028, 32, "open-recent"},
    {3031, 32, "save"},
    {3041, 32, "save-as"},
    {3051, 32, "revert"},
    {3061, 32, "import-image"},
    {3071, 32, "export-report"},
    {3081, 32, "export-file"},
    {3091, 32, "set-defaults"},
    {3101, 32, "page-setup"},
    {3111, 32, "print"},
    {3121, 32, "print-options"},
    {3125, 32, "quit"},
    {3211, 32, "paste-options"},
    {3221, 15, "cut"},
    {3231, 15, "copy"},
    {3241, 15, "paste"},
    {3246, 32, "clear"},
    {3251, 32, "copy-attributes"},
    {3261, 32, "apply-attributes"},
    {3271, 32, "attribute-options"},
    {3281, 32, "duplicate"},
    {3285, 32, "linear-duplication"},
    {3289, 32, "circular-duplication"},
    {3291, 32, "select-all"},
    {3301, 32, "select-none"},
    {3311, 32, "select-matching"},
    {3321, 32, "move"},
    {3331, 32, "expand"},
    {3341, 32, "contract"},
    {3351, 32, "reshape"},
    {3361, 32, "edit-datum"},
    {3411, 32, "font-select"},
    {3421, 32, "justify-left"},
    {3431, 32, "justify-center"},
    {3441, 32, "justify-right"},
    {3451, 32, "align-top"},
    {3461, 32, "align-middle"},
    {3471, 32, "align-bottom"},
    {3481, 32, "spacing-single"},
    {3491, 32, "spacing-one-and-half"},
    {3501, 32, "spacing-double"},
    {3511, 32, "case-upper"},
    {3521, 32, "case-lower"},
    {3531, 32, "case-title"},
    {3541, 32, "select-all-text"},
    {3551, 32, "hide-text"},
    {3611, 32, "border-inside"},
    {3621, 32, "border-center"},
    {3631, 32, "border-outside"},
    {3641, 32, "pen-blade"},
    {3651, 32, "pen-round"},
    {3671, 32, "zoom-line-weights"},
    {3676, 32, "hide-show-line-styles"},
    {3681, 32, "edit-line-styles"},
    {3691, 32, "new-color"},
    {3701, 32, "new-gradient"},
    {3711, 32, "new-pattern"},
    {3721, 32, "edit-colors"},
    {3731, 32, "edit-patterns-gradients"},
    {3741, 32, "duplicate-pattern-gradient"},
    {3751, 32, "hide-show-fills"},
    {3761, 32, "cross-cursor"},
    {3771, 32, "tools-options"},
    {3811, 32, "bring-to-front"},
    {3821, 32, "send-to-back"},
    {3831, 32, "move-forward"},
    {3841, 32, "move-back"},
    {3851, 32, "group"},
    {3861, 32, "ungroup"},
    {3871, 32, "rotate"},
    {3881, 32, "rotate-to-zero"},
    {3891, 32, "rotate-options"},
    {3901, 32, "flip-horizontal"},
    {3911, 32, "flip-vertical"},
    {3921, 18, "align-bottoms"},
    {3931, 18, "align-tops"},
    {3941, 18, "align-vertical-centers"},
    {3951, 18, "align-lefts"},
    {3961, 18, "align-rights"},
    {3971, 18, "align-horizontal-centers"},
    {3981, 19, "distribute-across"},
    {3991, 19, "distribute-datums-across"},
    {4001, 19, "distribute-down"},
    {4011, 19, "distribute-datums-down"},
    {4021, 32, "align-again"},
    {4031, 32, "align-options"},
    {4041, 32, "distribute-on-line"},
    {4051, 32, "lock"},
    {4061, 32, "unlock"},
    {4111, 32, "edit-field-names"},
    {4121, 32, "edit-object-info"},
    {4131, 32, "find-replace"},
    {4141, 32, "report-formats"},
    {4151, 32, "print-report"},
    {4161, 32, "update-link"},
    {4171, 32, "break-link"},
    {4211, 32, "set-scale-units"},
    {4221, 32, "set-grid"},
    {4231, 32, "set-angle-snap"},
    {4241, 32, "hide-show-rulers"},
    {4251, 32, "scale-rulers"},
    {4261, 32, "standard-rulers"},
    {4271, 32, "snap-to-object"},
    {4281, 32, "hide-show-grid-lines"},
    {4291, 32, "hide-show-page-breaks"},
    {4301, 32, "drawing-size"},
    {4311, 32, "position"},
    {4411, 32, "zoom"},
    {4421, 32, "restore-previous-zoom"},
    {4431, 32, "home-view"},
    {4441, 32, "hide-show-cursor-position"},
    {4451, 32, "hide-show-area"},
    {4453, 32, "slide-show"},
    {4461, 32, "tool-palette"},
    {4471, 32, "dimension-palette"},
    {4481, 32, "accessory-palette"},
    {4491, 32, "show-size-palette"},
    {4501, 32, "library-palette"},
    {4511, 32, "layers-palette"},
    {4611, 32, "hide-show-all-palettes"},
    {4621, 32, "cascade"},
    {4631, 32, "tile"},
    {4641, 32, "arrange-icons"},
};

// Returns the row for an id, or null when the table has none. The row lives in the constant table,
// so the pointer stays valid and the caller must not free it.
const RibbonPicture* FindPicture(UINT imageId)
{
    // The binary search relies on the table's order: a row added out of place can make its own id
    // or others impossible to find.
    const auto it = std::lower_bound(std::begin(kPictures), std::end(kPictures), imageId,
                                     [](const RibbonPicture& p, UINT id) { return p.imageId < id; });
    // The search stops at the first id not below the one sought, so the match must still be
    // checked: 3225 stops at the row for 3231 and gives null. An id above the last row, such as
    // 5000, stops at the end, which must be ruled out before the row is read.
    return it != std::end(kPictures) && it->imageId == imageId ? it : nullptr;
}

} // namespace

// Looks only in the table, so null here does not mean that LoadRibbonImage finds nothing: at scale
// 1 a stored image may still exist for the id. The text is a literal that the caller must not
// free.
const char* RibbonPictureName(UINT imageId)
{
    const RibbonPicture* picture = FindPicture(imageId);
    return picture != nullptr ? picture->name : nullptr;
}

// The caller owns the bitmap. The bar divides a bitmap's size by the scale when drawing, so a
// stored image used at scale 2 would come out at half its size; that is why the resources are
// tried at scale 1 only.
std::unique_ptr<CGpBitmap> LoadRibbonImage(UINT imageId, int scale)
{
    // A stored PNG is drawn at its own size, whatever the screen's scale.
    if (scale == 1)
        if (auto stored = LoadImageResource(imageId, "IMAGE"))
            return stored;
    // Reached at any scale other than 1, and at scale 1 when no stored image was found.
    const RibbonPicture* picture = FindPicture(imageId);
    return picture != nullptr ? LoadSvgPicture(picture->name, picture->size, scale) : nullptr;
}

