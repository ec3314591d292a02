/*
 * Turns a keyword kind and a code into one of the fixed DXF words. Each kind has its own array and
 * base code, and a word's code is that base plus its place in the array, so the order of the
 * entries is part of the interface. The lookup picks array and base, subtracts, and checks the
 * position before it reads. The arrays are constant, so lookups share no changing state.
 */
#include "shapes/records/DxfKeyword.h"

#include <array>
#include <cstdint>
#include <span>

namespace {

// Inserting or reordering an entry shifts the code of the words after it. The size is spelled out,
// so with an initialiser too few the last entry would be a null pointer, which must not be
// assigned to a string.
constexpr std::array<const char*, 141> kHeaderWords = {
    "$ACADVER",   "$ANGBASE",   "$ANGDIR",     "$AUNITS",   "$AUPREC",      "$AXISMODE",  "$AXISUNIT",
    "$CECOLOR",   "$CELTYPE",   "$CLAYER",     "$DIMALT",   "$DIMALTD",     "$DIMALTF",   "$DIMAPOST",
    "$DIMASO",    "$DIMASZ",    "$DIMBLK",     "$DIMBLK1",  "$DIMBLK2",     "$DIMCEN",    "$DIMCLRD",
    "$DIMCLRE",   "$DIMCLRT",   "$DIMDLE",     "$DIMDLI",   "$DIMEXE",      "$DIMEXO",    "$DIMGAP",
    "$DIMLFAC",   "$DIMLIM",    "$DIMPOST",    "$DIMRND",   "$DIMSCALE",    "$DIMSE1",    "$DIMSE2",
    "$DIMSOXD",   "$DIMSTYLE",  "$DIMTAD",     "$DIMTIH",   "$DIMTIX",      "$DIMTOFL",   "$DIMTOH",
    "$DIMTOL",    "$DIMTVP",    "$DIMTXT",     "$DIMZIN",   "$EXTMAX",      "$EXTMIN",    "$FASTZOOM",
    "$FILLMODE",  "$GRIDMODE",  "$GRIDUNIT",   "$HANDSEED", "$INSBASE",     "$LIMMAX",    "$LIMMIN",
    "$LTSCALE",   "$LUNITS",    "$LUPREC",     "$MAXACTVP", "$PEXTMAX",     "$PEXTMIN",   "$PLIMMAX",
    "$PLIMMIN",   "$PLINEWID",  "$PUCSNAME",   "$PUCSORG",  "$PUCSXDIR",    "$PUCSYDIR",  "$SNAPANG",
    "$SNAPBASE",  "$SNAPMODE",  "$SNAPSTYLE",  "$SNAPUNIT", "$SPLINESEGS",  "$TEXTSIZE",  "$TEXTSTTYLE",
    "$UCSNAME",   "$UCSORG",    "$UCSXDIR",    "$UCSYDIR",  "$UNITMODE",    "$USERI1",    "$USERI2",
    "$USERI3",    "$USERI4",    "$USERI5",     "$USERR1",   "$USERR2",      "$VIEWCTR",   "$VIEWDIR",
    "$VIEWSIZE",  "$WORLDVIEW", "ENDSEC",      "HEADER",    "SECTION",      "TABLES",     "BLOCKS",
    "ENTITIES",   "$ATTDIA",    "$ATTMODE",    "$ATTREQ",   "$BLIPMODE",    "$CHAMFERA",  "$CHAMFERB",
    "$COORDS",    "$DIMSAH",    "$DIMSHO",     "$DIMTM",    "$DIMTP",       "$DIMTSZ",    "$DRAGMODE",
    "$ELEVATION", "$FILLETRAD", "$FLATLAND",   "$HANDLING", "$LIMCHECK",    "$MENU",      "$MIRRTEXT",
    "$ORTHOMODE", "$OSMODE",    "$PDMODE",     "$PDSIZE",   "$QTEXTMODE",   "$REGENMODE", "$SKETCHINC",
    "$SKPOLY",    "$SPLFRAME",  "$SPLINETYPE", "$SURFTAB1", "$SURFTAB2",    "$SURFTYPE",  "$SURFU",
    "$SURFV",     "$TDCREATE",  "$TDINDWG",    "$TDUPDATE", "$TDUSERTIMER", "$THICKNESS", "$TRACEWID",
    "$USRTIMER",
};

// ENDSEC, SECTION and TABLES also stand among the header words, so a code only has meaning
// together with its kind: ENDSEC is 194 there and 503 here.
constexpr std::array<const char*, 13> kTableWords = {
    "APPID", "DIMSTYLE", "ENDSEC", "ENDTAB", "LTYPE", "LAYER", "SECTION",
    "STYLE", "TABLE",    "TABLES", "VIEW",   "UCS",   "VPORT",
};

// The constants in the header rely on these places: TEXT at position 15 is 616, SEQEND at 24 is
// 625.
constexpr std::array<const char*, 27> kEntityWords = {
    "ARC",    "ATTDEF",   "ATTRIB",   "BLOCK",  "CIRCLE",   "DIAMETER", "DIMENSION", "ENDBLK", "LINE",
    "INSERT", "LINEAR",   "ORDINATE", "POINT",  "POLYLINE", "RADIUS",   "TEXT",      "SOLID",  "TRACE",
    "VERTEX", "VIEWPORT", "BLOCKS",   "ENDSEC", "ENTITIES", "SECTION",  "SEQEND",    "3DLINE", "3DFACE",
};

constexpr std::array<const char*, 1> kLineTypes = {"CONTINUOUS"};

} // namespace

void GetDxfKeyword(int code, std::string* out, int kind)
{
    std::span<const char* const> table;
    int base = 0;
    // Only the low 16 bits of the kind take part in the choice.
    switch (std::int16_t(kind)) {
    case kDxfHeaderWords:
        table = kHeaderWords, base = 101;
        break;
    case kDxfTableWords:
        table = kTableWords, base = 501;
        break;
    case kDxfEntityWords:
        table = kEntityWords, base = 601;
        break;
    case kDxfLineTypes:
        table = kLineTypes, base = 701;
        break;
    default:
        out->clear();
        return;
    }
    const int position = std::int16_t(code - base);
    // With base 601, code 600 gives position -1 and code 628 gives 27, one past the last entry;
    // both yield the empty string.
    if (position < 0 || std::size_t(position) >= table.size()) {
        out->clear();
        return;
    }
    *out = table[std::size_t(position)];
}
