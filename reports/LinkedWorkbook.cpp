/*
 * Puts text into named cells of an existing .xlsx file and carries nearly all else in it over
 * unchanged. The constructor opens the zip archive and finds the sheet to use, adding one if
 * needed; each WriteNamedText finds or makes its cell in the parsed XML, and Close writes a new
 * archive. Package holds what they share: parts are parsed on first use and kept, and an edited
 * part must also be put in changed, or Write copies its old bytes. The first error stays and makes
 * later writes and Close return false, so the old file is then not replaced.
 */
#include "reports/LinkedWorkbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
// The built-in number format "@": show the cell as the text it holds.
constexpr const char* kTextFormatId = "49";
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

using XmlDoc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// Makes a std::string of a string libxml2 allocated, and frees that one. Null, as for a missing
// attribute, gives an empty string, so HasAttribute is needed where missing and empty must differ.
std::string Take(xmlChar* text)
{
    if (text == nullptr)
        return {};
    std::string result(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return result;
}

std::string Attribute(xmlNode* node, const char* name)
{
    return Take(xmlGetNoNsProp(node, X(name)));
}

bool HasAttribute(xmlNode* node, const char* name)
{
    return xmlHasProp(node, X(name)) != nullptr;
}

std::string RelationshipId(xmlNode* node)
{
    return Take(xmlGetNsProp(node, X("id"), X(kRelationshipsNs)));
}

bool IsElement(const xmlNode* node, const char* localName)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, X(localName)) == 0;
}

// The nodes are collected before the caller sees them, so it may remove or insert siblings while
// it goes through the result. A null parent gives an empty list, which lets FirstChild be passed
// in directly without a check.
std::vector<xmlNode*> Children(xmlNode* parent, const char* localName)
{
    std::vector<xmlNode*> found;
    for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next)
        if (IsElement(child, localName))
            found.push_back(child);
    return found;
}

xmlNode* FirstChild(xmlNode* parent, const char* localName)
{
    for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next)
        if (IsElement(child, localName))
            return child;
    return nullptr;
}

// A new element in the namespace of the element it is made for.
xmlNode* NewElement(xmlNode* inside, const char* localName)
{
    return xmlNewDocNode(inside->doc, inside->ns, X(localName), nullptr);
}

void RemoveNode(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

// A part's name from a relationship's target: absolute, or relative to the folder of the part
// that holds the relationship. Empty for a target outside the package.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target)
{
    if (target.empty() || target.find("://") != std::string::npos)
        return {};
    // rfind gives npos when the source has no folder, and npos + 1 is 0, so the folder is then
    // empty. From xl/workbook.xml, the target worksheets/sheet1.xml gives
    // xl/worksheets/sheet1.xml, and /xl/styles.xml gives xl/styles.xml.
    std::string joined = target.front() == '/' ? target.substr(1)
                                               : sourcePart.substr(0, sourcePart.rfind('/') + 1) + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty())
                return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string name;
    for (const std::string& segment : segments)
        name += (name.empty() ? "" : "/") + segment;
    return name;
}

std::string RelationshipsPartOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::size_t file = slash == std::string::npos ? 0 : slash + 1;
    // The part xl/workbook.xml gives xl/_rels/workbook.xml.rels; the empty part, standing for the
    // package itself, gives _rels/.rels.
    return part.substr(0, file) + "_rels/" + part.substr(file) + ".rels";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "AB" to 27, from 0; nullopt past the last column.
std::optional<int> ColumnFromLetters(const std::string& letters)
{
    // Three letters are enough for the last column, XFD (the 16384th), and keep the sum small.
    if (letters.empty() || letters.size() > 3)
        return std::nullopt;
    int column = 0;
    for (char c : letters) {
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        // Base 26 with digits from 1 to 26: for AB, A gives 1, then B gives 1 * 26 + 2 = 28, and
        // 28 - 1 is 27.
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= kMaxColumns ? std::optional<int>(column - 1) : std::nullopt;
}

struct CellAddress {
    int row = 0;    // from 0
    int column = 0; // from 0
};

// "B3" or "$B$3".
std::optional<CellAddress> ParseCell(const std::string& reference)
{
    std::size_t i = 0;
    if (i < reference.size() && reference[i] == '$')
        ++i;
    std::string letters;
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z')
        letters += reference[i++];
    if (i < reference.size() && reference[i] == '$')
        ++i;
    const std::string digits = reference.substr(i);
    const std::optional<int> column = ColumnFromLetters(letters);
    // Seven digits hold kMaxRows and cannot overflow std::stoi. Anything else after the row number
    // is refused, so the range $A$1:$B$2 is not taken for its first cell.
    if (!column || digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int row = std::stoi(digits);
    if (row < 1 || row > kMaxRows)
        return std::nullopt;
    return CellAddress{row - 1, *column};
}

struct NamedCell {
    std::string sheet;
    CellAddress cell;
};

// What a workbook name of one cell stands for: "Sheet!$A$1" or "'It''s'!$A$1". nullopt for
// anything else (a range, a formula, a reference to a deleted cell).
std::optional<NamedCell> ParseNamedCell(std::string formula)
{
    if (!formula.empty() && formula.front() == '=')
        formula.erase(0, 1);
    NamedCell named;
    std::size_t i = 0;
    if (!formula.empty() && formula.front() == '\'') {
        // Reads a quoted sheet name: a doubled apostrophe stands for one, a single one ends the
        // name. For 'It''s'!$A$1 this gives It's and leaves i at the closing apostrophe, so the
        // step after the loop brings it to the exclamation mark.
        for (i = 1; i < formula.size(); ++i) {
            if (formula[i] != '\'') {
                named.sheet += formula[i];
            } else if (i + 1 < formula.size() && formula[i + 1] == '\'') {
                named.sheet += '\'';
                ++i;
            } else {
                break;
            }
        }
        if (i >= formula.size())
            return std::nullopt;
        ++i;
    } else {
        i = formula.find('!');
        if (i == std::string::npos)
            return std::nullopt;
        named.sheet = formula.substr(0, i);
    }
    if (i >= formula.size() || formula[i] != '!' || named.sheet.empty())
        return std::nullopt;
    const std::optional<CellAddress> cell = ParseCell(formula.substr(i + 1));
    if (!cell)
        return std::nullopt;
    named.cell = *cell;
    return named;
}

// A cell's text as the file holds it: characters XML cannot carry become "_xHHHH_".
std::string EscapeControlCharacters(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows; a byte 0x0B becomes _x000B_. Bytes from 0x80 up belong to longer UTF-8
        // characters and go through unchanged; as plain chars they could be negative and so count
        // as below 0x20, hence the cast.
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            char code[16];
            std::snprintf(code, sizeof code, "_x%04X_", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Serialise(xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), std::size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

} // namespace

// The open workbook and the edits made to it. Node pointers come from the documents in parts,
// which stay there until the package goes, so a pointer holds until its node is removed. XmlDoc
// carries its freeing function and cannot be default-made, which is why parts is used with at and
// insert_or_assign, not with [].
struct CLinkedWorkbook::Package {
    std::string path;
    std::string error;
    zip_t* zip = nullptr;
    std::map<std::string, XmlDoc> parts; // read or made, by name
    std::set<std::string> changed;       // to be written back
    std::set<std::string> removed;
    std::string workbookPart;
    std::string relationshipsPart;       // the workbook's
    std::string stylesPart;
    std::string sheetPart;               // the report's sheet
    std::string sheetName;               // as the workbook spells it
    std::map<int, int> textStyles;       // a cell style to its twin with the text format
    bool formulaReplaced = false;

    ~Package()
    {
        if (zip != nullptr)
            zip_discard(zip);
    }

    // Keeps the first reason, as later ones may only be its results, and returns false so that a
    // caller can return the call itself.
    bool Fail(const std::string& why)
    {
        if (error.empty())
            error = why;
        return false;
    }
    xmlNode* Root(const std::string& part) { return xmlDocGetRootElement(parts.at(part).get()); }
    xmlNode* WorkbookRoot() { return Root(workbookPart); }

    bool Open(const std::string& sheetName, const std::string& copyMark);
    bool Load(const std::string& part);
    std::string Related(const std::string& part, const std::string& typeEnd);
    std::string SheetPartNamed(const std::string& name, std::string* spelling = nullptr);
    bool AddSheet(const std::string& name);
    xmlNode* FindName(const std::string& name);
    bool SetName(const std::string& name, const NamedCell& target);
    xmlNode* Cell(const std::string& part, const CellAddress& address);
    int TextStyleOf(int style);
    bool DropCalculationChain();
    bool Write();
};

bool CLinkedWorkbook::Package::Load(const std::string& part)
{
    // Loading again must not replace the document, as that would lose its edits and leave earlier
    // node pointers dangling.
    if (parts.count(part) != 0)
        return true;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, part.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        return Fail("The workbook has no part " + part + ".");
    if (stat.size > zip_uint64_t(kMaxPartBytes))
        return Fail("The workbook's part " + part + " is too large.");
    std::string bytes(std::size_t(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, stat.index, 0);
    const zip_int64_t read = file != nullptr ? zip_fread(file, bytes.data(), stat.size) : -1;
    if (file != nullptr)
        zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return Fail("The workbook's part " + part + " cannot be read.");
    // No network, and no entities from outside the text.
    xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), part.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr || xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return Fail("The workbook's part " + part + " is damaged.");
    }
    parts.insert_or_assign(part, XmlDoc(doc, xmlFreeDoc));
    return true;
}

// Finds the first relationship of part whose type ends in typeEnd and gives the name of the part
// it leads to. An empty result with error set means the relationships could not be read; without
// an error there is no usable one of that type. Open looks at error to tell the two apart.
std::string CLinkedWorkbook::Package::Related(const std::string& part, const std::string& typeEnd)
{
    const std::string rels = RelationshipsPartOf(part);
    if (!Load(rels))
        return {};
    for (xmlNode* rel : Children(Root(rels), "Relationship"))
        if (EndsWith(Attribute(rel, "Type"), typeEnd))
            return ResolveTarget(part, Attribute(rel, "Target"));
    return {};
}

// Goes from the sheet's name to its relationship id in the workbook part, and from there to a
// target in the workbook's relationships, which must be loaded already. When the sheet exists but
// is no worksheet, a chart sheet for one, the result is empty although spelling is set; Open tells
// this from a missing sheet by the spelling.
std::string CLinkedWorkbook::Package::SheetPartNamed(const std::string& name, std::string* spelling)
{
    for (xmlNode* sheet : Children(FirstChild(WorkbookRoot(), "sheets"), "sheet")) {
        if (!EqualIgnoringCase(Attribute(sheet, "name"), name))
            continue;
        if (spelling != nullptr)
            *spelling = Attribute(sheet, "name");
        const std::string id = RelationshipId(sheet);
        for (xmlNode* rel : Children(Root(relationshipsPart), "Relationship"))
            if (Attribute(rel, "Id") == id && EndsWith(Attribute(rel, "Type"), "/worksheet"))
                return ResolveTarget(workbookPart, Attribute(rel, "Target"));
        return {};
    }
    return {};
}

// Each step needs the one before it: the package's relationships name the workbook part, that part
// holds the names and the sheets, and its own relationships lead to the styles and the sheet
// parts. Nothing on disk is changed here, even when a sheet is added.
bool CLinkedWorkbook::Package::Open(const std::string& name, const std::string& copyMark)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return Fail(std::strerror(ENOENT));
    int zipError = 0;
    zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (zip == nullptr) {
        zip_error_t details;
        zip_error_init_with_code(&details, zipError);
        Fail(zip_error_strerror(&details));
        zip_error_fini(&details);
        return false;
    }
    workbookPart = Related("", "/officeDocument");
    if (!error.empty())
        return false;
    if (workbookPart.empty() || !Load(workbookPart) || !IsElement(WorkbookRoot(), "workbook") ||
        WorkbookRoot()->ns == nullptr || xmlStrcmp(WorkbookRoot()->ns->href, X(kMainNs)) != 0 ||
        FirstChild(WorkbookRoot(), "sheets") == nullptr)
        return Fail("The file is not a workbook this program can write to.");
    const std::vector<xmlNode*> names = Children(FirstChild(WorkbookRoot(), "definedNames"), "definedName");
    // A workbook-wide name starting with copyMark must be there already, so a workbook without one
    // is refused rather than written to; names kept for a single sheet do not count.
    if (std::none_of(names.begin(), names.end(), [&](xmlNode* defined) {
            return !HasAttribute(defined, "localSheetId") && Attribute(defined, "name").rfind(copyMark, 0) == 0;
        }))
        return Fail("The workbook holds no copy of a report.");
    relationshipsPart = RelationshipsPartOf(workbookPart);
    // Related also loads relationshipsPart, which SheetPartNamed, AddSheet and
    // DropCalculationChain read through Root without loading it. A workbook without styles is
    // accepted: stylesPart stays empty and cells keep the style they have.
    stylesPart = Related(workbookPart, "/styles");
    if (!error.empty() || (!stylesPart.empty() && !Load(stylesPart)))
        return false;

    sheetPart = SheetPartNamed(name, &sheetName);
    if (!sheetName.empty())
        return !sheetPart.empty() ? Load(sheetPart) : Fail("The sheet " + sheetName + " is not a worksheet.");
    // No sheet of that name (the user removed or renamed it): a new one at the end.
    return AddSheet(name);
}

// A new sheet takes four entries that must agree: a relationship with a fresh id, a sheet element
// that uses this id, the content type of the part, and the part itself. Each document touched is
// put in changed. The sheet goes last, so the sheet positions that localSheetId gives for other
// names stay right.
bool CLinkedWorkbook::Package::AddSheet(const std::string& name)
{
    xmlNode* sheets = FirstChild(WorkbookRoot(), "sheets");
    int sheetId = 0;
    for (xmlNode* sheet : Children(sheets, "sheet"))
        sheetId = std::max(sheetId, std::atoi(Attribute(sheet, "sheetId").c_str()));
    xmlNode* rels = Root(relationshipsPart);
    std::set<std::string> ids;
    for (xmlNode* rel : Children(rels, "Relationship"))
        ids.insert(Attribute(rel, "Id"));
    std::string id;
    // Starts above the number of ids and goes on until one is free: with rId1, rId2 and rId4 it
    // tries rId4, which is taken, and settles on rId5. An id used twice would make the sheet's
    // link ambiguous.
    for (int n = int(ids.size()) + 1; id.empty() || ids.count(id) != 0; ++n)
        id = "rId" + std::to_string(n);
    std::string part;
    for (int n = 1; part.empty() || parts.count(part) != 0 || zip_name_locate(zip, part.c_str(), 0) >= 0; ++n)
        part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    const std::string types = "[Content_Types].xml";
    if (!Load(types))
        return false;

    xmlNode* rel = xmlNewChild(rels, rels->ns, X("Relationship"), nullptr);
    xmlSetProp(rel, X("Id"), X(id.c_str()));
    xmlSetProp(rel, X("Type"), X((std::string(kRelationshipsNs) + "/worksheet").c_str()));
    xmlSetProp(rel, X("Target"), X(("/" + part).c_str()));
    changed.insert(relationshipsPart);

    xmlNode* sheet = xmlNewChild(sheets, sheets->ns, X("sheet"), nullptr);
    xmlSetProp(sheet, X("name"), X(name.c_str()));
    xmlSetProp(sheet, X("sheetId"), X(std::to_string(sheetId + 1).c_str()));
    // The relationships' namespace, declared on the workbook under a prefix still free there
    // when the file does not declare it.
    xmlNs* r = xmlSearchNsByHref(WorkbookRoot()->doc, WorkbookRoot(), X(kRelationshipsNs));
    // xmlNewNs returns null when the element already declares the prefix, here for another
    // namespace, so r, r1, r2 and so on are tried.
    for (int n = 0; r == nullptr && n < 100; ++n)
        r = xmlNewNs(WorkbookRoot(), X(kRelationshipsNs), X(n == 0 ? "r" : ("r" + std::to_string(n)).c_str()));
    if (r == nullptr)
        return Fail("The workbook's sheets cannot be written.");
    xmlSetNsProp(sheet, r, X("id"), X(id.c_str()));
    changed.insert(workbookPart);

    xmlNode* typesRoot = Root(types);
    xmlNode* override = xmlNewChild(typesRoot, typesRoot->ns, X("Override"), nullptr);
    xmlSetProp(override, X("PartName"), X(("/" + part).c_str()));
    xmlSetProp(override, X("ContentType"), X(kWorksheetType));
    changed.insert(types);

    const std::string worksheet = std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                                  kRelationshipsNs + "\"><sheetData/></worksheet>";
    parts.insert_or_assign(
        part, XmlDoc(xmlReadMemory(worksheet.data(), int(worksheet.size()), part.c_str(), nullptr, 0), xmlFreeDoc));
    changed.insert(part);
    sheetPart = part;
    sheetName = name;
    return true;
}

// A workbook-wide name (one not kept for a single sheet).
xmlNode* CLinkedWorkbook::Package::FindName(const std::string& name)
{
    for (xmlNode* defined : Children(FirstChild(WorkbookRoot(), "definedNames"), "definedName"))
        if (!HasAttribute(defined, "localSheetId") && EqualIgnoringCase(Attribute(defined, "name"), name))
            return defined;
    return nullptr;
}

// Points the name at target, making the entry, and the list of names, where the workbook has none.
// An entry that stood for something else, such as a range, is overwritten.
bool CLinkedWorkbook::Package::SetName(const std::string& name, const NamedCell& target)
{
    xmlNode* root = WorkbookRoot();
    xmlNode* defined = FindName(name);
    if (defined == nullptr) {
        xmlNode* names = FirstChild(root, "definedNames");
        if (names == nullptr) {
            // The names follow the sheets (and anything between that the file has).
            names = NewElement(root, "definedNames");
            xmlNode* after = FirstChild(root, "sheets");
            for (const char* next : {"functionGroups", "externalReferences"})
                if (xmlNode* found = FirstChild(root, next))
                    after = found;
            xmlAddNextSibling(after, names);
        }
        defined = xmlNewChild(names, names->ns, X("definedName"), nullptr);
        xmlSetProp(defined, X("name"), X(name.c_str()));
    }
    while (defined->children != nullptr)
        RemoveNode(defined->children);
    // A text node takes the reference as plain text and has it escaped on writing; the content
    // argument of xmlNewChild would read an & in a sheet name as the start of an entity.
    xmlAddChild(defined, xmlNewDocText(defined->doc, X(SheetCellReference(target.sheet, target.cell.row, target.cell.column).c_str())));
    changed.insert(workbookPart);
    return true;
}

// The cell element at address, made (with its row) where the sheet has none; rows and cells
// stay in order. Rows and cells the file leaves unnumbered get their numbers written.
xmlNode* CLinkedWorkbook::Package::Cell(const std::string& part, const CellAddress& address)
{
    xmlNode* data = FirstChild(Root(part), "sheetData");
    if (data == nullptr) {
        Fail("The sheet " + sheetName + " has no cells.");
        return nullptr;
    }
    xmlNode* row = nullptr;
    int rowNumber = 0;
    for (xmlNode* candidate : Children(data, "row")) {
        rowNumber = HasAttribute(candidate, "r") ? std::atoi(Attribute(candidate, "r").c_str()) : rowNumber + 1;
        // Written before the comparison, so that a row put in front of this one cannot shift a
        // number that was only implied by its position.
        xmlSetProp(candidate, X("r"), X(std::to_string(rowNumber).c_str()));
        if (rowNumber == address.row + 1) {
            row = candidate;
            break;
        }
        // Rows go up, so the first larger number marks the gap: with rows 3 and 7 in the sheet, a
        // wanted row 5 goes in before 7.
        if (rowNumber > address.row + 1) {
            row = xmlAddPrevSibling(candidate, NewElement(data, "row"));
            break;
        }
    }
    if (row == nullptr)
        row = xmlAddChild(data, NewElement(data, "row"));
    xmlSetProp(row, X("r"), X(std::to_string(address.row + 1).c_str()));
    // The span of cells a row notes is only a hint; an old one would be wrong.
    xmlUnsetProp(row, X("spans"));

    const std::string reference = ColumnLetters(address.column) + std::to_string(address.row + 1);
    int column = -1;
    for (xmlNode* candidate : Children(row, "c")) {
        const std::optional<CellAddress> at =
            HasAttribute(candidate, "r") ? ParseCell(Attribute(candidate, "r")) : std::nullopt;
        // The count starts at -1, so a first cell without a reference is column 0. A reference
        // ParseCell refuses is treated like a missing one.
        column = at ? at->column : column + 1;
        xmlSetProp(candidate, X("r"), X((ColumnLetters(column) + std::to_string(address.row + 1)).c_str()));
        if (column == address.column)
            return candidate;
        if (column > address.column) {
            xmlNode* cell = xmlAddPrevSibling(candidate, NewElement(row, "c"));
            xmlSetProp(cell, X("r"), X(reference.c_str()));
            return cell;
        }
    }
    xmlNode* cell = xmlAddChild(row, NewElement(row, "c"));
    xmlSetProp(cell, X("r"), X(reference.c_str()));
    return cell;
}

// The style of a cell with style `style` whose number format is made "@": the same style when it
// has it already, else a twin that differs only there (found or added).
int CLinkedWorkbook::Package::TextStyleOf(int style)
{
    if (stylesPart.empty())
        return -1;
    if (const auto known = textStyles.find(style); known != textStyles.end())
        return known->second;
    xmlNode* formats = FirstChild(Root(stylesPart), "cellXfs");
    if (formats == nullptr)
        return -1;
    const std::vector<xmlNode*> xfs = Children(formats, "xf");
    if (xfs.empty())
        return -1;
    xmlNode* source = xfs[std::size_t(style >= 0 && std::size_t(style) < xfs.size() ? style : 0)];
    if (Attribute(source, "numFmtId") == kTextFormatId)
        return textStyles[style] = int(std::find(xfs.begin(), xfs.end(), source) - xfs.begin());

    xmlNode* twin = xmlDocCopyNode(source, source->doc, 1);
    xmlSetProp(twin, X("numFmtId"), X(kTextFormatId));
    xmlSetProp(twin, X("applyNumberFormat"), X("1"));
    // Entries are compared as XML text, so one that means the same but is written differently is
    // not found, and a twin is added then.
    const std::string wanted = Serialise(twin);
    for (std::size_t i = 0; i < xfs.size(); ++i)
        if (Serialise(xfs[i]) == wanted) {
            xmlFreeNode(twin);
            return textStyles[style] = int(i);
        }
    // Added at the end, so the positions other cells refer to stay valid: a list of 5 gets its
    // sixth entry, count becomes 6 and the style returned is 5.
    xmlAddChild(formats, twin);
    xmlSetProp(formats, X("count"), X(std::to_string(xfs.size() + 1).c_str()));
    changed.insert(stylesPart);
    return textStyles[style] = int(xfs.size());
}

// A replaced formula leaves the spreadsheet's record of its formulas out of date: it is
// removed, and the spreadsheet makes it again.
bool CLinkedWorkbook::Package::DropCalculationChain()
{
    xmlNode* rels = Root(relationshipsPart);
    for (xmlNode* rel : Children(rels, "Relationship")) {
        if (!EndsWith(Attribute(rel, "Type"), "/calcChain"))
            continue;
        // The relationship, the part and its content type entry go together; a relationship left
        // pointing at a part that is not there would make the package invalid. The target is read
        // before its node is freed.
        const std::string part = ResolveTarget(workbookPart, Attribute(rel, "Target"));
        RemoveNode(rel);
        changed.insert(relationshipsPart);
        removed.insert(part);
        const std::string types = "[Content_Types].xml";
        if (!Load(types))
            return false;
        for (xmlNode* override : Children(Root(types), "Override"))
            if (Attribute(override, "PartName") == "/" + part) {
                RemoveNode(override);
                changed.insert(types);
            }
        return true;
    }
    return true;
}

// The new package is written beside the old file and then takes its name, so the old file
// stays whole until the new one is complete.
bool CLinkedWorkbook::Package::Write()
{
    namespace fs = std::filesystem;
    // Comes first because it edits documents and adds to changed, which the loop below turns into
    // bytes.
    if (formulaReplaced && !DropCalculationChain())
        return false;
    std::vector<std::string> buffers; // alive until the archive is closed
    std::map<std::string, std::size_t> rewritten;
    // All parts are turned into text before an address is taken: a growing vector moves its
    // strings, and zip_source_buffer with a last argument of 0 keeps only a pointer to the bytes.
    for (const std::string& part : changed) {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(parts.at(part).get(), &text, &size, "UTF-8");
        if (text == nullptr)
            return Fail("The workbook's part " + part + " could not be written.");
        buffers.emplace_back(reinterpret_cast<const char*>(text), std::size_t(size));
        xmlFree(text);
        rewritten[part] = buffers.size() - 1;
    }

    const fs::path target = fs::absolute(fs::path(path));
    // Made in the target's own folder, so that the rename at the end stays within one file system
    // and replaces the file in one step. mkdtemp writes the letters it chose over the Xs, which is
    // why folder is not const.
    std::string folder = (target.parent_path() / ".zandrel-workbook-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return Fail(std::strerror(errno));
    const std::string written = (fs::path(folder) / "workbook.xlsx").string();
    const auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    };

    int zipError = 0;
    zip_t* out = zip_open(written.c_str(), ZIP_CREATE | ZIP_EXCL, &zipError);
    if (out == nullptr) {
        cleanUp();
        return Fail(std::strerror(errno));
    }
    const auto add = [&](const std::string& name, zip_source_t* source) {
        if (source == nullptr)
            return false;
        // On success the archive takes over the source; on failure it stays with the caller, who
        // must free it.
        if (zip_file_add(out, name.c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    };
    bool ok = true;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    // Goes through the old entries in order, so the parts keep their places. A removed part is
    // left out, an edited one gets its new bytes, and the others are copied from the old archive,
    // which must therefore stay open until zip_close.
    for (zip_int64_t i = 0; ok && i < entries; ++i) {
        const char* raw = zip_get_name(zip, zip_uint64_t(i), 0);
        if (raw == nullptr) {
            ok = false;
            break;
        }
        const std::string name = raw;
        if (removed.count(name) != 0)
            continue;
        if (const auto found = rewritten.find(name); found != rewritten.end()) {
            const std::string& bytes = buffers[found->second];
            ok = add(name, zip_source_buffer(out, bytes.data(), bytes.size(), 0));
            rewritten.erase(found);
        } else if (!name.empty() && name.back() == '/') {
            ok = zip_dir_add(out, name.c_str(), ZIP_FL_ENC_GUESS) >= 0;
        } else {
            ok = add(name, zip_source_zip(out, zip, zip_uint64_t(i), 0, 0, -1));
        }
    }
    // Parts the workbook did not have (a new sheet).
    for (const auto& [name, index] : rewritten) {
        if (!ok)
            break;
        const std::string& bytes = buffers[index];
        ok = add(name, zip_source_buffer(out, bytes.data(), bytes.size(), 0));
    }
    // The data is written in zip_close, not in the calls above. When that fails the archive stays
    // open, so zip_discard has to free it.
    if (!ok || zip_close(out) != 0) {
        Fail(zip_strerror(out));
        zip_discard(out);
        cleanUp();
        return false;
    }

    // The file keeps its permissions.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0)
        ::chmod(written.c_str(), old.st_mode & 07777);
    if (std::rename(written.c_str(), target.c_str()) != 0) {
        Fail(std::strerror(errno));
        cleanUp();
        return false;
    }
    cleanUp();
    return true;
}

CLinkedWorkbook::CLinkedWorkbook(const std::string& path, const std::string& sheetName, const std::string& copyMark)
    : m_package(std::make_unique<Package>())
{
    m_package->path = path;
    m_package->Open(sheetName, copyMark);
}

CLinkedWorkbook::~CLinkedWorkbook() = default;

bool CLinkedWorkbook::Failed() const
{
    return !m_package->error.empty();
}

const std::string& CLinkedWorkbook::Error() const
{
    return m_package->error;
}

bool CLinkedWorkbook::WriteNamedText(const std::string& name, int row, int column, const std::string& text)
{
    Package& p = *m_package;
    if (Failed())
        return false;
    // A name the workbook has goes on standing for its cell, wherever the user moved it.
    std::string part;
    CellAddress address{row, column};
    if (xmlNode* defined = p.FindName(name)) {
        if (const std::optional<NamedCell> named = ParseNamedCell(Take(xmlNodeGetContent(defined)))) {
            part = p.SheetPartNamed(named->sheet);
            address = named->cell;
        }
    }
    // Taken when the name is new, stands for no single cell, or its sheet is gone or is no
    // worksheet. The address is set again because the name may have changed it just above, and the
    // name is then pointed at the report's own sheet.
    if (part.empty()) {
        part = p.sheetPart;
        address = {row, column};
        p.SetName(name, {p.sheetName, address});
    }
    if (!p.Load(part))
        return false;
    xmlNode* cell = p.Cell(part, address);
    if (cell == nullptr)
        return false;

    // Chosen from the style the cell has, so its font, borders and other looks are kept and the
    // number format alone changes.
    const int style = p.TextStyleOf(HasAttribute(cell, "s") ? std::atoi(Attribute(cell, "s").c_str()) : 0);
    for (xmlNode* child = cell->children; child != nullptr;) {
        xmlNode* next = child->next;
        if (IsElement(child, "f"))
            p.formulaReplaced = true;
        if (IsElement(child, "f") || IsElement(child, "v") || IsElement(child, "is"))
            RemoveNode(child);
        child = next;
    }
    // The old type would describe the value just removed: left at s, for one, it would have the
    // new content read as an index into the shared strings.
    xmlUnsetProp(cell, X("t"));
    if (style >= 0)
        xmlSetProp(cell, X("s"), X(std::to_string(style).c_str()));
    if (!text.empty()) {
        // An inline string keeps the text in the cell itself, so the workbook's shared strings
        // need no change. An empty text gets neither type nor content and leaves a blank cell with
        // the text style.
        xmlSetProp(cell, X("t"), X("inlineStr"));
        // Inline text goes before anything else the cell holds (its extensions).
        xmlNode* inlineText = NewElement(cell, "is");
        if (cell->children != nullptr)
            xmlAddPrevSibling(cell->children, inlineText);
        else
            xmlAddChild(cell, inlineText);
        xmlNode* t = xmlNewChild(inlineText, inlineText->ns, X("t"), nullptr);
        xmlAddChild(t, xmlNewDocText(t->doc, X(EscapeControlCharacters(text).c_str())));
        // Without xml:space a reader may drop spaces at the ends and line breaks.
        if (text.front() == ' ' || text.back() == ' ' || text.find('\n') != std::string::npos)
            xmlNodeSetSpacePreserve(t, 1);
    }
    p.changed.insert(part);
    return true;
}

bool CLinkedWorkbook::Close()
{
    if (Failed())
        return false;
    // Write copies entries from the old archive, so that one is closed only afterwards, whether or
    // not the writing worked.
    const bool written = m_package->Write();
    if (m_package->zip != nullptr) {
        zip_discard(m_package->zip);
        m_package->zip = nullptr;
    }
    return written;
}
