/*
 * Reads the header variables of a drawing by walking one fixed table of name, bit type and
 * releases. The data carries no names or lengths, so the order and the types of the rows are the
 * format itself. ReadDwgHeader sets up the cursors for the release, and WalkHeader takes one value
 * per row that applies and collects them in a DwgHeader. Find, Handle and DwgInsUnits then look
 * values up by name, and DwgHeaderTable hands out the same table. A row that is wrong for a
 * release shifts every read after it instead of failing at that row.
 */
#include "exchange/dwg/DwgHeaderVariables.h"

#include "exchange/dwg/DwgStrings.h"

namespace {

using T = DwgBitType;
// The masks are unions of release flags, and a row applies when its mask shares a bit with the
// flag from DwgReleaseMask. The flags must not overlap, or a row would be read for a release that
// does not have it.
constexpr std::uint8_t kR2004Up = kDwgR2004 | kDwgR2007 | kDwgR2010 | kDwgR2013 | kDwgR2018;
// Marks rows that end with R2000, such as VIEWPORT_HEADER and VPORT_HEADER_CONTROL. From R2004 on
// they take no bits at all.
constexpr std::uint8_t kPre2004 = kDwgR13 | kDwgR14 | kDwgR2000;
constexpr std::uint8_t kAll = kPre2004 | kR2004Up;
// Many dimension variables have one row with this mask and another with kR2000, since their place
// or type changed between the two. DIMZIN is an RC up to R14 and a BS from R2000 on, and DIMBLK
// turns from a text into a handle. The two masks share no release, so a walk meets such a name
// once.
constexpr std::uint8_t kR13R14 = kDwgR13 | kDwgR14;
// Not to be confused with kDwgR2000, the flag of that single release. A row given the single flag
// by mistake would be skipped from R2004 on, and the reads after it would start at the wrong bit.
constexpr std::uint8_t kR2000 = kDwgR2000 | kR2004Up; // R2000 and later
constexpr std::uint8_t kPre2007 = kPre2004 | kDwgR2004;
constexpr std::uint8_t kR2013Up = kDwgR2013 | kDwgR2018;
constexpr std::uint8_t kR2010Up = kDwgR2010 | kR2013Up;
constexpr std::uint8_t kR2007Up = kDwgR2007 | kR2010Up;
// Used by the four BS rows that close the table, which R13 does not have and which are gone again
// from R2007 on.
constexpr std::uint8_t kR14ToR2004 = kDwgR14 | kDwgR2000 | kDwgR2004;

// Names as the variables are known in DXF files without the "$"; the paper-space copies of
// the model-space variables start with "P"; unnamed ones are UNKNOWN_<type><n>.
constexpr DwgHeaderVariable kTable[] = {
    {"REQUIREDVERSIONS", T::BLL, kR2013Up},
    {"UNKNOWN_BD1", T::BD, kAll},
    {"UNKNOWN_BD2", T::BD, kAll},
    {"UNKNOWN_BD3", T::BD, kAll},
    {"UNKNOWN_BD4", T::BD, kAll},
    {"UNKNOWN_TV1", T::T, kAll},
    {"UNKNOWN_TV2", T::T, kAll},
    {"UNKNOWN_TV3", T::T, kAll},
    {"UNKNOWN_TV4", T::T, kAll},
    {"UNKNOWN_BL1", T::BL, kAll},
    {"UNKNOWN_BL2", T::BL, kAll},
    {"UNKNOWN_BS1", T::BS, kR13R14},
    {"VIEWPORT_HEADER", T::H, kPre2004},
    {"DIMASO", T::B, kAll},
    {"DIMSHO", T::B, kAll},
    {"DIMSAV", T::B, kR13R14},
    {"PLINEGEN", T::B, kAll},
    {"ORTHOMODE", T::B, kAll},
    {"REGENMODE", T::B, kAll},
    {"FILLMODE", T::B, kAll},
    {"QTEXTMODE", T::B, kAll},
    {"PSLTSCALE", T::B, kAll},
    {"LIMCHECK", T::B, kAll},
    {"BLIPMODE", T::B, kR13R14},
    {"UNKNOWN_B1", T::B, kR2004Up},
    {"USRTIMER", T::B, kAll},
    {"SKPOLY", T::B, kAll},
    {"ANGDIR", T::B, kAll},
    {"SPLFRAME", T::B, kAll},
    {"ATTREQ", T::B, kR13R14},
    {"ATTDIA", T::B, kR13R14},
    {"MIRRTEXT", T::B, kAll},
    {"WORLDVIEW", T::B, kAll},
    {"WIREFRAME", T::B, kR13R14},
    {"TILEMODE", T::B, kAll},
    {"PLIMCHECK", T::B, kAll},
    {"VISRETAIN", T::B, kAll},
    {"DELOBJ", T::B, kR13R14},
    {"DISPSILH", T::B, kAll},
    {"PELLIPSE", T::B, kAll},
    {"PROXYGRAPHICS", T::BS, kAll},
    {"DRAGMODE", T::BS, kR13R14},
    {"TREEDEPTH", T::BS, kAll},
    {"LUNITS", T::BS, kAll},
    {"LUPREC", T::BS, kAll},
    {"AUNITS", T::BS, kAll},
    {"AUPREC", T::BS, kAll},
    {"OSMODE", T::BS, kR13R14},
    {"ATTMODE", T::BS, kAll},
    {"COORDS", T::BS, kR13R14},
    {"PDMODE", T::BS, kAll},
    {"PICKSTYLE", T::BS, kR13R14},
    {"UNKNOWN_BL3", T::BL, kR2004Up},
    {"UNKNOWN_BL4", T::BL, kR2004Up},
    {"UNKNOWN_BL5", T::BL, kR2004Up},
    {"USERI1", T::BS, kAll},
    {"USERI2", T::BS, kAll},
    {"USERI3", T::BS, kAll},
    {"USERI4", T::BS, kAll},
    {"USERI5", T::BS, kAll},
    {"SPLINESEGS", T::BS, kAll},
    {"SURFU", T::BS, kAll},
    {"SURFV", T::BS, kAll},
    {"SURFTYPE", T::BS, kAll},
    {"SURFTAB1", T::BS, kAll},
    {"SURFTAB2", T::BS, kAll},
    {"SPLINETYPE", T::BS, kAll},
    {"SHADEDGE", T::BS, kAll},
    {"SHADEDIF", T::BS, kAll},
    {"UNITMODE", T::BS, kAll},
    {"MAXACTVP", T::BS, kAll},
    {"ISOLINES", T::BS, kAll},
    {"CMLJUST", T::BS, kAll},
    {"TEXTQLTY", T::BS, kAll},
    {"LTSCALE", T::BD, kAll},
    {"TEXTSIZE", T::BD, kAll},
    {"TRACEWID", T::BD, kAll},
    {"SKETCHINC", T::BD, kAll},
    {"FILLETRAD", T::BD, kAll},
    {"THICKNESS", T::BD, kAll},
    {"ANGBASE", T::BD, kAll},
    {"PDSIZE", T::BD, kAll},
    {"PLINEWID", T::BD, kAll},
    {"USERR1", T::BD, kAll},
    {"USERR2", T::BD, kAll},
    {"USERR3", T::BD, kAll},
    {"USERR4", T::BD, kAll},
    {"USERR5", T::BD, kAll},
    {"CHAMFERA", T::BD, kAll},
    {"CHAMFERB", T::BD, kAll},
    {"CHAMFERC", T::BD, kAll},
    {"CHAMFERD", T::BD, kAll},
    {"FACETRES", T::BD, kAll},
    {"CMLSCALE", T::BD, kAll},
    {"CELTSCALE", T::BD, kAll},
    {"MENUNAME", T::T, kAll},
    {"TDCREATE_DAY", T::BL, kAll},
    {"TDCREATE_MS", T::BL, kAll},
    {"TDUPDATE_DAY", T::BL, kAll},
    {"TDUPDATE_MS", T::BL, kAll},
    {"UNKNOWN_BL6", T::BL, kR2004Up},
    {"UNKNOWN_BL7", T::BL, kR2004Up},
    {"UNKNOWN_BL8", T::BL, kR2004Up},
    {"TDINDWG_DAY", T::BL, kAll},
    {"TDINDWG_MS", T::BL, kAll},
    {"TDUSRTIMER_DAY", T::BL, kAll},
    {"TDUSRTIMER_MS", T::BL, kAll},
    {"CECOLOR", T::CMC, kAll},
    {"HANDSEED", T::H, kAll},
    {"CLAYER", T::H, kAll},
    {"TEXTSTYLE", T::H, kAll},
    {"CELTYPE", T::H, kAll},
    {"CMATERIAL", T::H, kR2007Up},
    {"DIMSTYLE", T::H, kAll},
    {"CMLSTYLE", T::H, kAll},
    {"PSVPSCALE", T::BD, kR2000},
    {"PINSBASE", T::ThreeBD, kAll},
    {"PEXTMIN", T::ThreeBD, kAll},
    {"PEXTMAX", T::ThreeBD, kAll},
    {"PLIMMIN", T::TwoRD, kAll},
    {"PLIMMAX", T::TwoRD, kAll},
    {"PELEVATION", T::BD, kAll},
    {"PUCSORG", T::ThreeBD, kAll},
    {"PUCSXDIR", T::ThreeBD, kAll},
    {"PUCSYDIR", T::ThreeBD, kAll},
    {"PUCSNAME", T::H, kAll},
    {"PUCSORTHOREF", T::H, kR2000},
    {"PUCSORTHOVIEW", T::BS, kR2000},
    {"PUCSBASE", T::H, kR2000},
    {"PUCSORGTOP", T::ThreeBD, kR2000},
    {"PUCSORGBOTTOM", T::ThreeBD, kR2000},
    {"PUCSORGLEFT", T::ThreeBD, kR2000},
    {"PUCSORGRIGHT", T::ThreeBD, kR2000},
    {"PUCSORGFRONT", T::ThreeBD, kR2000},
    {"PUCSORGBACK", T::ThreeBD, kR2000},
    {"INSBASE", T::ThreeBD, kAll},
    {"EXTMIN", T::ThreeBD, kAll},
    {"EXTMAX", T::ThreeBD, kAll},
    {"LIMMIN", T::TwoRD, kAll},
    {"LIMMAX", T::TwoRD, kAll},
    {"ELEVATION", T::BD, kAll},
    {"UCSORG", T::ThreeBD, kAll},
    {"UCSXDIR", T::ThreeBD, kAll},
    {"UCSYDIR", T::ThreeBD, kAll},
    {"UCSNAME", T::H, kAll},
    {"UCSORTHOREF", T::H, kR2000},
    {"UCSORTHOVIEW", T::BS, kR2000},
    {"UCSBASE", T::H, kR2000},
    {"UCSORGTOP", T::ThreeBD, kR2000},
    {"UCSORGBOTTOM", T::ThreeBD, kR2000},
    {"UCSORGLEFT", T::ThreeBD, kR2000},
    {"UCSORGRIGHT", T::ThreeBD, kR2000},
    {"UCSORGFRONT", T::ThreeBD, kR2000},
    {"UCSORGBACK", T::ThreeBD, kR2000},
    {"DIMPOST", T::T, kR2000},
    {"DIMAPOST", T::T, kR2000},
    {"DIMTOL", T::B, kR13R14},
    {"DIMLIM", T::B, kR13R14},
    {"DIMTIH", T::B, kR13R14},
    {"DIMTOH", T::B, kR13R14},
    {"DIMSE1", T::B, kR13R14},
    {"DIMSE2", T::B, kR13R14},
    {"DIMALT", T::B, kR13R14},
    {"DIMTOFL", T::B, kR13R14},
    {"DIMSAH", T::B, kR13R14},
    {"DIMTIX", T::B, kR13R14},
    {"DIMSOXD", T::B, kR13R14},
    {"DIMALTD", T::RC, kR13R14},
    {"DIMZIN", T::RC, kR13R14},
    {"DIMSD1", T::B, kR13R14},
    {"DIMSD2", T::B, kR13R14},
    {"DIMTOLJ", T::RC, kR13R14},
    {"DIMJUST", T::RC, kR13R14},
    {"DIMFIT", T::RC, kR13R14},
    {"DIMUPT", T::B, kR13R14},
    {"DIMTZIN", T::RC, kR13R14},
    {"DIMALTZ", T::RC, kR13R14},
    {"DIMALTTZ", T::RC, kR13R14},
    {"DIMTAD", T::RC, kR13R14},
    {"DIMUNIT", T::BS, kR13R14},
    {"DIMAUNIT", T::BS, kR13R14},
    {"DIMDEC", T::BS, kR13R14},
    {"DIMTDEC", T::BS, kR13R14},
    {"DIMALTU", T::BS, kR13R14},
    {"DIMALTTD", T::BS, kR13R14},
    {"DIMTXSTY", T::H, kR13R14},
    {"DIMSCALE", T::BD, kAll},
    {"DIMASZ", T::BD, kAll},
    {"DIMEXO", T::BD, kAll},
    {"DIMDLI", T::BD, kAll},
    {"DIMEXE", T::BD, kAll},
    {"DIMRND", T::BD, kAll},
    {"DIMDLE", T::BD, kAll},
    {"DIMTP", T::BD, kAll},
    {"DIMTM", T::BD, kAll},
    {"DIMFXL", T::BD, kR2007Up},
    {"DIMJOGANG", T::BD, kR2007Up},
    {"DIMTFILL", T::BS, kR2007Up},
    {"DIMTFILLCLR", T::CMC, kR2007Up},
    {"DIMTOL", T::B, kR2000},
    {"DIMLIM", T::B, kR2000},
    {"DIMTIH", T::B, kR2000},
    {"DIMTOH", T::B, kR2000},
    {"DIMSE1", T::B, kR2000},
    {"DIMSE2", T::B, kR2000},
    {"DIMTAD", T::BS, kR2000},
    {"DIMZIN", T::BS, kR2000},
    {"DIMAZIN", T::BS, kR2000},
    {"DIMARCSYM", T::BS, kR2007Up},
    {"DIMTXT", T::BD, kAll},
    {"DIMCEN", T::BD, kAll},
    {"DIMTSZ", T::BD, kAll},
    {"DIMALTF", T::BD, kAll},
    {"DIMLFAC", T::BD, kAll},
    {"DIMTVP", T::BD, kAll},
    {"DIMTFAC", T::BD, kAll},
    {"DIMGAP", T::BD, kAll},
    {"DIMPOST", T::T, kR13R14},
    {"DIMAPOST", T::T, kR13R14},
    {"DIMBLK", T::T, kR13R14},
    {"DIMBLK1", T::T, kR13R14},
    {"DIMBLK2", T::T, kR13R14},
    {"DIMALTRND", T::BD, kR2000},
    {"DIMALT", T::B, kR2000},
    {"DIMALTD", T::BS, kR2000},
    {"DIMTOFL", T::B, kR2000},
    {"DIMSAH", T::B, kR2000},
    {"DIMTIX", T::B, kR2000},
    {"DIMSOXD", T::B, kR2000},
    {"DIMCLRD", T::CMC, kAll},
    {"DIMCLRE", T::CMC, kAll},
    {"DIMCLRT", T::CMC, kAll},
    {"DIMADEC", T::BS, kR2000},
    {"DIMDEC", T::BS, kR2000},
    {"DIMTDEC", T::BS, kR2000},
    {"DIMALTU", T::BS, kR2000},
    {"DIMALTTD", T::BS, kR2000},
    {"DIMAUNIT", T::BS, kR2000},
    {"DIMFRAC", T::BS, kR2000},
    {"DIMLUNIT", T::BS, kR2000},
    {"DIMDSEP", T::BS, kR2000},
    {"DIMTMOVE", T::BS, kR2000},
    {"DIMJUST", T::BS, kR2000},
    {"DIMSD1", T::B, kR2000},
    {"DIMSD2", T::B, kR2000},
    {"DIMTOLJ", T::BS, kR2000},
    {"DIMTZIN", T::BS, kR2000},
    {"DIMALTZ", T::BS, kR2000},
    {"DIMALTTZ", T::BS, kR2000},
    {"DIMUPT", T::B, kR2000},
    {"DIMATFIT", T::BS, kR2000},
    {"DIMFXLON", T::B, kR2007Up},
    {"DIMTXTDIRECTION", T::B, kR2010Up},
    {"DIMALTMZF", T::BD, kR2010Up},
    {"DIMALTMZS", T::T, kR2010Up},
    {"DIMMZF", T::BD, kR2010Up},
    {"DIMMZS", T::T, kR2010Up},
    {"DIMTXSTY", T::H, kR2000},
    {"DIMLDRBLK", T::H, kR2000},
    {"DIMBLK", T::H, kR2000},
    {"DIMBLK1", T::H, kR2000},
    {"DIMBLK2", T::H, kR2000},
    {"DIMLTYPE", T::H, kR2007Up},
    {"DIMLTEX1", T::H, kR2007Up},
    {"DIMLTEX2", T::H, kR2007Up},
    {"DIMLWD", T::BS, kR2000},
    {"DIMLWE", T::BS, kR2000},
    {"BLOCK_CONTROL", T::H, kAll},
    {"LAYER_CONTROL", T::H, kAll},
    {"STYLE_CONTROL", T::H, kAll},
    {"LTYPE_CONTROL", T::H, kAll},
    {"VIEW_CONTROL", T::H, kAll},
    {"UCS_CONTROL", T::H, kAll},
    {"VPORT_CONTROL", T::H, kAll},
    {"APPID_CONTROL", T::H, kAll},
    {"DIMSTYLE_CONTROL", T::H, kAll},
    {"VPORT_HEADER_CONTROL", T::H, kPre2004},
    {"DICTIONARY_GROUP", T::H, kAll},
    {"DICTIONARY_MLINESTYLE", T::H, kAll},
    {"DICTIONARY_NAMED_OBJECTS", T::H, kAll},
    {"TSTACKALIGN", T::BS, kR2000},
    {"TSTACKSIZE", T::BS, kR2000},
    {"HYPERLINKBASE", T::T, kR2000},
    {"STYLESHEET", T::T, kR2000},
    {"DICTIONARY_LAYOUTS", T::H, kR2000},
    {"DICTIONARY_PLOTSETTINGS", T::H, kR2000},
    {"DICTIONARY_PLOTSTYLES", T::H, kR2000},
    {"DICTIONARY_MATERIALS", T::H, kR2004Up},
    {"DICTIONARY_COLORS", T::H, kR2004Up},
    {"DICTIONARY_VISUALSTYLE", T::H, kR2007Up},
    {"UNKNOWN_H1", T::H, kR2013Up},
    {"FLAGS", T::BL, kR2000},
    {"INSUNITS", T::BS, kR2000},
    {"CEPSNTYPE", T::BS, kR2000},
    {"CPSNID", T::H, kR2000, true},
    {"FINGERPRINTGUID", T::T, kR2000},
    {"VERSIONGUID", T::T, kR2000},
    {"SORTENTS", T::RC, kR2004Up},
    {"INDEXCTL", T::RC, kR2004Up},
    {"HIDETEXT", T::RC, kR2004Up},
    {"XCLIPFRAME", T::RC, kR2004Up},
    {"DIMASSOC", T::RC, kR2004Up},
    {"HALOGAP", T::RC, kR2004Up},
    {"OBSCUREDCOLOR", T::BS, kR2004Up},
    {"INTERSECTIONCOLOR", T::BS, kR2004Up},
    {"OBSCUREDLTYPE", T::RC, kR2004Up},
    {"INTERSECTIONDISPLAY", T::RC, kR2004Up},
    {"PROJECTNAME", T::T, kR2004Up},
    {"PAPER_SPACE_BLOCK", T::H, kAll},
    {"MODEL_SPACE_BLOCK", T::H, kAll},
    {"LTYPE_BYLAYER", T::H, kAll},
    {"LTYPE_BYBLOCK", T::H, kAll},
    {"LTYPE_CONTINUOUS", T::H, kAll},
    {"CAMERADISPLAY", T::B, kR2007Up},
    {"UNKNOWN_BL9", T::BL, kR2007Up},
    {"UNKNOWN_BL10", T::BL, kR2007Up},
    {"UNKNOWN_BD5", T::BD, kR2007Up},
    {"STEPSPERSEC", T::BD, kR2007Up},
    {"STEPSIZE", T::BD, kR2007Up},
    {"3DDWFPREC", T::BD, kR2007Up},
    {"LENSLENGTH", T::BD, kR2007Up},
    {"CAMERAHEIGHT", T::BD, kR2007Up},
    {"SOLIDHIST", T::RC, kR2007Up},
    {"SHOWHIST", T::RC, kR2007Up},
    {"PSOLWIDTH", T::BD, kR2007Up},
    {"PSOLHEIGHT", T::BD, kR2007Up},
    {"LOFTANG1", T::BD, kR2007Up},
    {"LOFTANG2", T::BD, kR2007Up},
    {"LOFTMAG1", T::BD, kR2007Up},
    {"LOFTMAG2", T::BD, kR2007Up},
    {"LOFTPARAM", T::BS, kR2007Up},
    {"LOFTNORMALS", T::RC, kR2007Up},
    {"LATITUDE", T::BD, kR2007Up},
    {"LONGITUDE", T::BD, kR2007Up},
    {"NORTHDIRECTION", T::BD, kR2007Up},
    {"TIMEZONE", T::BL, kR2007Up},
    {"LIGHTGLYPHDISPLAY", T::RC, kR2007Up},
    {"TILEMODELIGHTSYNCH", T::RC, kR2007Up},
    {"DWFFRAME", T::RC, kR2007Up},
    {"DGNFRAME", T::RC, kR2007Up},
    {"UNKNOWN_B2", T::B, kR2007Up},
    {"INTERFERECOLOR", T::CMC, kR2007Up},
    {"INTERFEREOBJVS", T::H, kR2007Up},
    {"INTERFEREVPVS", T::H, kR2007Up},
    {"DRAGVS", T::H, kR2007Up},
    {"CSHADOW", T::RC, kR2007Up},
    {"UNKNOWN_BD6", T::BD, kR2007Up},
    {"UNKNOWN_BS2", T::BS, kR14ToR2004},
    {"UNKNOWN_BS3", T::BS, kR14ToR2004},
    {"UNKNOWN_BS4", T::BS, kR14ToR2004},
    {"UNKNOWN_BS5", T::BS, kR14ToR2004},
};

} // namespace

// The span covers the rows of all releases, so a caller has to test each row's mask, and the plot
// style condition, just as WalkHeader does. The table has static storage, so the span and pointers
// to its rows stay valid for the whole run.
std::span<const DwgHeaderVariable> DwgHeaderTable()
{
    return kTable;
}

// Gives one flag, not a range: R2010 yields kDwgR2010, which then matches rows marked kR2010Up,
// kR2007Up, kR2004Up, kR2000 or kAll. The switch has no default, so a compiler can warn when a
// release is added to the enum but not here.
std::uint8_t DwgReleaseMask(DwgVersion version)
{
    switch (version) {
    case DwgVersion::R13:
        return kDwgR13;
    case DwgVersion::R14:
        return kDwgR14;
    case DwgVersion::R2000:
        return kDwgR2000;
    case DwgVersion::R2004:
        return kDwgR2004;
    case DwgVersion::R2007:
        return kDwgR2007;
    case DwgVersion::R2010:
        return kDwgR2010;
    case DwgVersion::R2013:
        return kDwgR2013;
    case DwgVersion::R2018:
        return kDwgR2018;
    }
    return 0; // a version of no known release: no header variable is read or written
}

// A linear search over the values in table order. A variable that the release lacks, or that the
// walk skipped, has no entry and gives null, so callers must test the result. The pointer leads
// into values and is valid only as long as that vector is neither changed nor destroyed.
const DwgHeaderValue* DwgHeader::Find(std::string_view name) const
{
    for (const auto& value : values)
        if (value.variable->name == name)
            return &value;
    return nullptr;
}

// R13 and R14 have no INSUNITS row, so they give 0 here. A caller cannot tell that from a 0 stored
// in the file.
int DwgInsUnits(const DwgHeader& header)
{
    const DwgHeaderValue* value = header.Find("INSUNITS");
    return value != nullptr ? static_cast<int>(value->number) : 0;
}

// The type test matters because a name can change type with the release. DIMBLK gives nullopt for
// an R14 file, where it is a text, and a handle from R2000 on. A stored handle of 0 is still
// returned as 0, so nullopt means only that there is no such handle variable.
std::optional<std::uint64_t> DwgHeader::Handle(std::string_view name) const
{
    const DwgHeaderValue* value = Find(name);
    if (value == nullptr || value->variable->type != DwgBitType::H)
        return std::nullopt;
    return value->handle.value;
}

namespace {

// Walks the table over the data; handles come from the handle stream (one cursor before
// R2007, so the data's own), except the handle seed, which stays among the data.
DwgHeader WalkHeader(CDwgBitCursor& data, CDwgBitCursor& handles)
{
    // An unknown version gives mask 0, so each row is skipped and the result has no values,
    // without an error.
    const std::uint8_t release = DwgReleaseMask(data.Version());
    DwgHeader header;
    // Holds the last CEPSNTYPE read, for the row that depends on it. The start value 0 keeps that
    // row out until CEPSNTYPE has been seen.
    int plotStyleType = 0;
    for (const DwgHeaderVariable& variable : kTable) {
        // A skipped row must not touch either cursor, since the file holds no bits for it.
        if (!(variable.releases & release))
            continue;
        // CPSNID is in the data only when CEPSNTYPE is 3. With a value of 0, reading it anyway
        // would take the next handle in the stream, and each later handle would end up under the
        // wrong name.
        if (variable.onlyForPlotStyleHandle && plotStyleType != 3)
            continue;
        DwgHeaderValue value;
        // Points at the static table row, not at a copy, so it stays valid after the header is
        // returned.
        value.variable = &variable;
        // Each case must read exactly the bits of its type. A type added to the table without a
        // case here would store an empty value, read nothing and misplace all that follows.
        switch (variable.type) {
        case T::B:
            value.number = data.B() ? 1 : 0;
            break;
        case T::BS:
            value.number = data.BS();
            break;
        case T::BL:
            value.number = data.BL();
            break;
        case T::BLL:
            // Numbers are kept as double, which is exact for integers up to 2^53. A larger BLL may
            // be rounded.
            value.number = static_cast<double>(data.BLL());
            break;
        case T::BD:
            value.number = data.BD();
            break;
        case T::ThreeBD:
            value.point = data.ThreeBD();
            break;
        case T::TwoRD: {
            const DwgPoint2 p = data.TwoRD();
            // Shares the point field with the 3D variables, with z set to 0.
            value.point = {p.x, p.y, 0};
            break;
        }
        case T::RC:
            value.number = data.RC();
            break;
        case T::T:
            // Before R2007 the text lies in place among the data. From R2007 on the data cursor
            // takes it from the text cursor tied to it in ReadDwgHeader, so the T rows must also
            // keep their order among themselves.
            value.text = data.T();
            break;
        case T::H:
            // From R2007 on the two cursors differ. If HANDSEED were read from the handle stream,
            // it would take the handle that belongs to CLAYER, and every handle after it would be
            // off by one.
            value.handle = std::string_view(variable.name) == "HANDSEED" ? data.H() : handles.H();
            break;
        case T::CMC:
            // Only the color index is kept; whatever else the color value carries is read past and
            // dropped.
            value.number = data.CMC().index;
            break;
        }
        // Has to run after the switch has filled the number and before the CPSNID row, which comes
        // right after this one in the table.
        if (std::string_view(variable.name) == "CEPSNTYPE")
            plotStyleType = static_cast<int>(value.number);
        header.values.push_back(std::move(value));
    }
    // The handle stream of R2010 and later ends with ten bytes after the last handle listed.
    header.bitsLeft = data.BitsLeft();
    // bitsLeft counts what remains for the data cursor, not for the handle cursor. Before R2007
    // both are the same cursor.
    return header;
}

} // namespace

// The cursor must stand at the first bit after the section's size, as CDwgFile describes the range
// of the header variables. It is taken by value, so the caller's own cursor does not move.
DwgHeader ReadDwgHeader(CDwgBitCursor cursor)
{
    const DwgVersion version = cursor.Version();
    // Passing the same cursor twice makes handles and data advance together, so each handle is
    // read where its row stands in the table. There is no size in bits to read in these releases.
    if (version < DwgVersion::R2007)
        return WalkHeader(cursor, cursor);
    // The data's size in bits, counted from this field; the texts lie in a stream at the
    // data's end, the handles after it up to the section's end.
    const std::uint64_t start = cursor.Position();
    // The size is made unsigned before it is widened, so a value with the top bit set becomes a
    // large size and not a negative one. With start 0 and a size of 1000, the data and texts end
    // at bit 1000 and the handles begin there.
    const std::uint64_t endBit = start + static_cast<std::uint32_t>(cursor.RL());
    // The second test catches a size too small to cover its own 32-bit field: with start 0 and a
    // size of 20, the end would lie before the current position, 32. An end equal to the section's
    // end passes and leaves an empty handle range. Positions are in bits, while the error reports
    // a byte, hence the division by 8.
    if (endBit > cursor.End() || endBit < cursor.Position())
        ThrowDwgDamaged(start / 8);
    // The search begins after the size field, so it covers only the data and the texts, not the
    // handles.
    const DwgBitRange strings = DwgStringStream(cursor.File(), cursor.Position(), endBit, version);
    CDwgBitCursor texts(cursor.File(), strings.begin, strings.end, version);
    CDwgBitCursor handles(cursor.File(), endBit, cursor.End(), version);
    // The data is cut off where the texts begin. With texts from bit 900 in a size of 1000, the
    // variables have bits 32 to 900.
    CDwgBitCursor data = cursor.Sub(strings.begin);
    // The data cursor is given a pointer to the local text cursor, so texts has to live until
    // WalkHeader has returned.
    data.ReadTextsFrom(&texts);
    return WalkHeader(data, handles);
}
