/*
 * Parses XML-like text into a tree of nodes, searches that tree and writes it back as text. Load
 * runs a parser over the caller's bytes: ParseElement calls itself for nested elements,
 * ParseMarkup takes comments, DOCTYPE, CDATA and instructions, and ParseAttributes reads names and
 * values. Each returns the next position to read, or null, which passes up through the callers and
 * ends the parse. Nodes own their children and attributes, while parent and document are plain
 * back pointers that must be set before a node is parsed. Writing walks the same tree and keeps
 * its indentation depth in the options passed along.
 */
#include "formats/xml/XmlDocument.h"

#include "platform/text/CodePage.h"
#include "platform/text/NumberText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The third field is the length of the reference without its terminator; Encode and Decode rely on
// it instead of measuring the text.
const CXmlEntity kDefaultEntities[] = {
    {'&', "&amp;", 5}, {'"', "&quot;", 6}, {'\'', "&apos;", 6}, {'<', "&lt;", 4}, {'>', "&gt;", 4},
};

// A fixed set of six bytes, whatever the locale. Bytes above 127 never match, and unlike with
// std::isspace a negative char is valid input.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blank: empty or white space only.
bool IsBlank(std::string_view text)
{
    for (const char c : text) {
        if (!IsSpace(c))
            return false;
    }
    return true;
}

// p must not lie after end, because the distance is turned into an unsigned size.
bool StartsWithNoCase(const char* p, const char* end, std::string_view prefix)
{
    if (std::size_t(end - p) < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(p[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

} // namespace

// Copies the rows, so the caller's array need not outlive the table. Each length must be at least
// 1: Decode advances by it, and a zero would match everywhere without moving on.
CXmlEntityTable::CXmlEntityTable(const CXmlEntity* rows, int count) : m_rows(rows, rows + count)
{
}

const CXmlEntityTable& CXmlEntityTable::Default()
{
    // Built on first use, so the default member values of the parse and write options can take its
    // address whatever the order in which static objects are set up.
    static const CXmlEntityTable table(kDefaultEntities, int(std::size(kDefaultEntities)));
    return table;
}

std::string CXmlEntityTable::Encode(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const CXmlEntity* row = nullptr;
        for (const auto& r : m_rows) {
            if (r.character == c) {
                row = &r;
                break;
            }
        }
        if (row)
            out.append(row->reference, std::size_t(row->length));
        else
            out.push_back(c);
    }
    return out;
}

// Goes over the text once and steps past each matched reference, so a decoded character takes no
// part in a further match: "&amp;lt;" gives "&lt;" and stops there.
std::string CXmlEntityTable::Decode(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const CXmlEntity* row = nullptr;
        for (const auto& r : m_rows) {
            if (text.substr(i).starts_with(std::string_view(r.reference, std::size_t(r.length)))) {
                row = &r;
                break;
            }
        }
        if (row) {
            out.push_back(row->character);
            i += std::size_t(row->length);
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// The instance is shared and changeable, and WriteTo counts tabDepth up and down in it, so two
// writes running at once through it would disturb each other's indentation.
CXmlWriteOptions& CXmlWriteOptions::Default()
{
    static CXmlWriteOptions options;
    return options;
}

// The parser over one text: positions are pointers before end.
class CXmlParser {
public:
    CXmlParser(const char* end, CXmlParseInfo& info) : m_end(end), m_info(info) {}

    // Fills node from the next element at or after p and returns the position after it. If the
    // name is still empty on return, no element was taken: a closing tag came first, an item
    // inside the parent was stored, or the text ended after markup.
    const char* ParseElement(CXmlNode& node, const char* p, int depth);
    // Instructions, DOCTYPE, comments and CDATA sections at p; stopped is set after an item
    // that stands inside an element.
    const char* ParseMarkup(CXmlNode& node, const char* p, bool& stopped);

private:
    const char* SkipSpace(const char* p) const
    {
        while (p < m_end && IsSpace(*p))
            ++p;
        return p;
    }
    // The first byte of one of the delimiters, skipping the trail bytes of double-byte
    // characters; m_end when there is none.
    const char* FindDelimiter(const char* p, std::string_view delimiters, const char* limit = nullptr) const
    {
        const char* end = limit ? limit : m_end;
        while (p < end) {
            if (delimiters.find(*p) != std::string_view::npos)
                return p;
            // Two bytes are stepped over only when the second lies before the end, so the position
            // never passes it.
            p += IsDBCSLeadByte(BYTE(*p)) && p + 1 < end ? 2 : 1;
        }
        return end;
    }
    // The next '<' of text, the escape character protecting the byte after it.
    const char* FindTextEnd(const char* p) const
    {
        while (p < m_end && *p != '<') {
            // The escape stays in the range found here; AssignTextRange removes it later.
            if (m_info.escape && *p == m_info.escape && p + 1 < m_end)
                ++p;
            ++p;
        }
        return p;
    }
    // The start of the marker at or after p, compared without regard to case, the escape
    // character skipped as if absent; sets after to the byte after the marker. Null for none.
    const char* FindMarker(const char* p, std::string_view marker, const char*& after) const;
    // False when the range is empty (the target is left as it is).
    bool AssignTextRange(const char* first, const char* last, std::string& target) const;
    void AssignValue(const char* first, const char* last, std::string& target) const
    {
        // Escapes are removed before references are decoded, so an escaped '&' can still start a
        // reference. An empty range leaves the target as it was and decodes nothing.
        if (AssignTextRange(first, last, target) && m_info.decodeEntities && m_info.entities)
            target = m_info.entities->Decode(target);
    }
    void Error(int code, const char* at, std::string text)
    {
        if (m_info.error)
            return;
        m_info.error = true;
        m_info.errorCode = code;
        // Points into the text being parsed, so it is usable only while the caller keeps that
        // text.
        m_info.errorPosition = at;
        m_info.errorText = std::move(text);
    }
    const char* ParseAttributes(CXmlNode& node, const char* p, const char* bound);

    const char* m_end;
    CXmlParseInfo& m_info;
};

const char* CXmlParser::FindMarker(const char* p, std::string_view marker, const char*& after) const
{
    for (; p < m_end; ++p) {
        const char* q = p;
        std::size_t k = 0;
        while (k < marker.size() && q < m_end) {
            // An escape does not protect a marker: with the default backslash, "-\->" ends a
            // comment just as "-->" does. That is why the end is handed back in after and not
            // computed from the marker's length.
            if (m_info.escape && *q == m_info.escape) {
                ++q;
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(*q)) !=
                std::tolower(static_cast<unsigned char>(marker[k])))
                break;
            ++q;
            ++k;
        }
        if (k == marker.size()) {
            after = q;
            return p;
        }
    }
    return nullptr;
}

bool CXmlParser::AssignTextRange(const char* first, const char* last, std::string& target) const
{
    // Trimming works on the raw bytes, before escapes are removed, so an escaped space at the end
    // is trimmed too and the escape left behind is dropped below.
    if (m_info.trim) {
        while (first < last && IsSpace(*first))
            ++first;
        while (last > first && IsSpace(last[-1]))
            --last;
    }
    if (first >= last)
        return false;
    if (!m_info.escape) {
        target.assign(first, last);
        return true;
    }
    target.clear();
    for (const char* p = first; p < last; ++p) {
        // The byte after an escape is copied as it is, even if it is another escape, so two
        // backslashes give one. An escape at the very end is dropped.
        if (*p == m_info.escape) {
            if (++p == last)
                break;
        }
        target.push_back(*p);
    }
    return true;
}

// For an element, bound is null and reading stops at '>' or '/', which is left for the caller. For
// an instruction, bound is the start of its closing marker. Null means that the text ran out or a
// name was malformed.
const char* CXmlParser::ParseAttributes(CXmlNode& node, const char* p, const char* bound)
{
    const char* end = bound ? bound : m_end;
    for (;;) {
        p = SkipSpace(p);
        if (bound && p >= bound)
            return bound;
        if (p >= m_end)
            return nullptr;
        if (!bound && (*p == '>' || *p == '/'))
            return p;
        const char* nameEnd = FindDelimiter(p, bound ? " \t\r\n=" : " \t\r\n=>/", end);
        // White space is already skipped and '>' or '/' already handled, so a name is empty only
        // when the pair begins with '='. A name running to the end of the whole text is refused
        // too.
        if (nameEnd == p || nameEnd >= m_end) {
            Error(4, p, "<" + node.name + "> attribute has error ");
            return nullptr;
        }
        // Added before its value is read, so a name without '=' stays in the list with an empty
        // value.
        CXmlAttribute* attribute = node.AddAttribute(std::string(p, nameEnd), {});
        p = SkipSpace(nameEnd);
        if (p >= end || *p != '=')
            continue;
        p = SkipSpace(p + 1);
        if (p >= end)
            return nullptr;
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            const char* q = p;
            while (q < end && *q != quote) {
                if (m_info.escape && *q == m_info.escape && q + 1 < end)
                    ++q;
                ++q;
            }
            if (q >= end)
                return nullptr;
            AssignValue(p, q, attribute->value);
            p = q + 1;
        } else {
            const char* q = p;
            // A '/' does not end an unquoted value: b=c/d gives "c/d".
            while (q < end && !IsSpace(*q) && *q != '>') {
                if (m_info.escape && *q == m_info.escape && q + 1 < end)
                    ++q;
                ++q;
            }
            AssignValue(p, q, attribute->value);
            p = q;
        }
    }
}

const char* CXmlParser::ParseMarkup(CXmlNode& node, const char* p, bool& stopped)
{
    stopped = false;
    // The node is the element still being looked for, so an item found before it belongs to the
    // node's parent, as a sibling.
    CXmlNode* container = node.parent ? node.parent : node.document;
    const bool topLevel = node.parent == nullptr || node.parent == node.document;
    for (bool parsed = true; parsed;) {
        parsed = false;
        p = SkipSpace(p);
        if (StartsWithNoCase(p, m_end, "<?")) {
            const char* after = nullptr;
            const char* close = FindMarker(p, "?>", after);
            if (!close)
                return nullptr;
            // Instructions go to the document even when they stand inside an element, and they do
            // not set stopped, so the loop reads on after them.
            if (node.document) {
                auto pi = std::make_unique<CXmlNode>();
                pi->kind = CXmlNode::kInstruction;
                pi->parent = node.document;
                pi->document = node.document;
                // In "<?>" the marker is found at offset 1, before the name's start at offset 2.
                // The limit is then moved up to nameStart, and the name comes out empty.
                const char* nameStart = p + 2;
                const char* nameEnd =
                    FindDelimiter(nameStart, " \t\r\n?>", close > nameStart ? close : nameStart);
                pi->name.assign(nameStart, nameEnd);
                if (nameEnd < close && !ParseAttributes(*pi, nameEnd, close))
                    return nullptr;
                node.document->AddChild(std::move(pi));
            }
            p = after;
            parsed = true;
            continue;
        }
        struct Item {
            std::string_view opener;
            std::string_view marker;
            const char* name;
            int kind;
        };
        // DOCTYPE shares the kind of comments, so its name is what tells WriteTo which form to
        // write.
        static constexpr Item kItems[] = {
            {"<!DOCTYPE", ">", "#DOCTYPE", CXmlNode::kComment},
            {"<!--", "-->", "#COMMENT", CXmlNode::kComment},
            {"<![CDATA[", "]]>", "#CDATA", CXmlNode::kCData},
        };
        for (const Item& item : kItems) {
            if (!StartsWithNoCase(p, m_end, item.opener))
                continue;
            const char* after = nullptr;
            const char* close = FindMarker(p, item.marker, after);
            if (!close)
                return nullptr;
            auto child = std::make_unique<CXmlNode>();
            child->kind = item.kind;
            child->name = item.name;
            child->document = node.document;
            const char* content = p + item.opener.size();
            // The marker search starts at the opener, so in "<!-->" it matches at offset 2, before
            // the content at offset 4, and the value stays empty. Content is stored raw, without
            // removing escapes or decoding, and WriteTo puts it back raw.
            if (close > content)
                child->value.assign(content, close);
            if (container)
                container->AddChild(std::move(child));
            p = after;
            parsed = true;
            // Inside an element one item ends the call, so that the parent can look for text or
            // its closing tag next. Around the root further items are read in the same call.
            if (!topLevel) {
                stopped = true;
                return p;
            }
            break;
        }
    }
    return p;
}

const char* CXmlParser::ParseElement(CXmlNode& node, const char* p, int depth)
{
    // Name and value are left alone here, so callers pass a fresh node: an empty name afterwards
    // is their sign that no element was read.
    node.Clear();
    // The root has depth 1, and a call that only finds a closing tag counts as a level too.
    if (depth > CXmlNode::kMaxDepth)
        return nullptr;
    for (;;) {
        p = FindDelimiter(p, "<");
        if (p >= m_end)
            return nullptr;
        // The position is returned unmoved and the name empty, which leaves the closing tag to the
        // parent's loop.
        if (p + 1 < m_end && p[1] == '/')
            return p;
        bool stopped = false;
        const char* q = ParseMarkup(node, p, stopped);
        if (!q)
            return nullptr;
        if (stopped || q >= m_end)
            return q;
        if (q == p)
            break; // an element starts here
        p = q;
    }
    // The name.
    const char* nameStart = p + 1;
    const char* nameEnd = FindDelimiter(nameStart, " /\t\r\n>");
    if (nameEnd >= m_end || nameEnd == nameStart)
        return nullptr;
    node.name.assign(nameStart, nameEnd);
    p = ParseAttributes(node, nameEnd, nullptr);
    if (!p)
        return nullptr;
    if (*p == '/') {
        if (p + 1 < m_end && p[1] == '>')
            return p + 2;
        Error(1, p + 1, "Element must be closed.");
        return nullptr;
    }
    // At '>'.
    ++p;
    // The first text that is not blank becomes the value. In "<a>x<b/>y</a>" that is "x" and "y"
    // is skipped; with only a space in place of "x", the later "y" replaces it.
    if (IsBlank(node.value)) {
        const char* textEnd = FindTextEnd(p);
        AssignValue(p, textEnd, node.value);
        p = textEnd;
    }
    while (p < m_end) {
        auto child = std::make_unique<CXmlNode>();
        // Set before parsing, because ParseMarkup uses parent to decide where an item goes and
        // whether it stands at the top level.
        child->parent = &node;
        child->document = node.document;
        child->kind = node.kind;
        const char* next = ParseElement(*child, p, depth + 1);
        if (!next)
            return nullptr;
        // A child without a name met a closing tag, or an item that ParseMarkup has already added
        // to node, so it is discarded.
        if (!child->name.empty())
            node.AddChild(std::move(child));
        const bool moved = next != p;
        p = next;
        if (p + 1 < m_end && p[0] == '<' && p[1] == '/') {
            const char* closeStart = SkipSpace(p + 2);
            const char* closeEnd = FindDelimiter(closeStart, " \t\r\n>");
            if (closeEnd >= m_end) {
                Error(2, p, "it must be closed with </" + node.name + ">");
                return nullptr;
            }
            const std::string closing(closeStart, closeEnd);
            const char* after = SkipSpace(closeEnd);
            after = after < m_end && *after == '>' ? after + 1 : closeEnd + 1;
            if (closing == node.name)
                return after;
            // With forceParse a foreign closing tag is stepped over and the element stays open: in
            // "<a><b></a></b>" b ignores the first closing tag and ends at the second, and a ends
            // with the text.
            if (!m_info.forceParse) {
                Error(3, closeStart, "'<" + node.name + "> ... </" + closing + ">' is not wel-formed.");
                return nullptr;
            }
            p = after;
            continue;
        }
        if (p < m_end && *p != '<') {
            const char* textEnd = FindTextEnd(p);
            if (IsBlank(node.value))
                AssignValue(p, textEnd, node.value);
            p = textEnd;
        } else if (!moved) {
            // Each pass must move forward or fail; a position that stayed at the same '<' would
            // otherwise repeat forever.
            return nullptr;
        }
    }
    return p;
}

void CXmlNode::Clear()
{
    children.clear();
    attributes.clear();
}

// Takes ownership and sets parent but not document, which the caller must set. The returned
// pointer survives growth of the list, since the list holds pointers to the nodes.
CXmlNode* CXmlNode::AddChild(std::unique_ptr<CXmlNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

CXmlAttribute* CXmlNode::AddAttribute(std::string attrName, std::string attrValue)
{
    auto attribute = std::make_unique<CXmlAttribute>();
    attribute->name = std::move(attrName);
    attribute->value = std::move(attrValue);
    attribute->owner = this;
    attributes.push_back(std::move(attribute));
    return attributes.back().get();
}

CXmlNode* CXmlNode::GetChild(int index) const
{
    if (index < 0 || std::size_t(index) >= children.size())
        return nullptr;
    return children[std::size_t(index)].get();
}

CXmlNode* CXmlNode::FindChild(std::string_view childName) const
{
    for (const auto& child : children) {
        if (child->name == childName)
            return child.get();
    }
    return nullptr;
}

int CXmlNode::FindChildIndex(std::string_view childName, std::string_view childValue) const
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->name == childName && children[i]->value == childValue)
            return int(i);
    }
    return -1;
}

CXmlNode* CXmlNode::FindTicketValue(std::string_view key) const
{
    const int i = FindChildIndex("key", key);
    if (i < 0)
        return nullptr;
    // The order of children matters: the entry must come directly after its key, and a comment
    // between them is a child too, so it makes the lookup fail. GetChild turns an index past the
    // end into null.
    const CXmlNode* entry = GetChild(i + 1);
    if (!entry || entry->name != "dict")
        return nullptr;
    const CXmlNode* array = entry->FindChild("array");
    // Only the first "dict" of the first "array" is searched.
    const CXmlNode* item = array ? array->FindChild("dict") : nullptr;
    if (!item)
        return nullptr;
    const int k = item->FindChildIndex("key", key);
    return k < 0 ? nullptr : item->GetChild(k + 1);
}

bool CXmlNode::GetTicketInteger(int& result, std::string_view key) const
{
    const CXmlNode* node = FindTicketValue(key);
    if (!node || node->name != "integer")
        return false;
    // Text without leading digits gives 0 and still counts as success. When false is returned,
    // result keeps its old value.
    result = std::atoi(node->value.c_str());
    return true;
}

bool CXmlNode::GetTicketReal(double& result, std::string_view key) const
{
    const CXmlNode* node = FindTicketValue(key);
    if (!node || node->name != "real")
        return false;
    result = ParseXmlReal(node->value);
    return true;
}

bool CXmlNode::GetTicketString(std::string& result, std::string_view key) const
{
    const CXmlNode* node = FindTicketValue(key);
    if (!node || node->name != "string")
        return false;
    result = node->value;
    return true;
}

bool CXmlNode::GetRealArray(std::vector<double>& values) const
{
    // Earlier contents of the vector stay in front, and text without a readable number adds 0, so
    // the new entries match the children one for one.
    for (const auto& child : children)
        values.push_back(ParseXmlReal(child->value));
    return true;
}

std::string CXmlAttribute::GetXml(const CXmlWriteOptions& options) const
{
    std::string out = name + "=";
    out.push_back(options.quote);
    out += options.encodeEntities && options.entities ? options.entities->Encode(value) : value;
    out.push_back(options.quote);
    // The closing space separates this attribute from the next, so the last one also leaves a
    // space before the end of the tag.
    out.push_back(' ');
    return out;
}

std::string CXmlNode::GetXml(CXmlWriteOptions& options) const
{
    std::string out;
    WriteTo(out, options);
    return out;
}

void CXmlNode::WriteTo(std::string& out, CXmlWriteOptions& options) const
{
    auto newLine = [&](int depth) {
        out += "\r\n";
        out.append(std::size_t(depth > 0 ? depth : 0), '\t');
    };
    // The break comes before the node, not after it, so the written text starts with one.
    if (options.lineBreaks)
        newLine(options.tabDepth);
    auto writeAttributes = [&] {
        if (!attributes.empty())
            out.push_back(' ');
        for (const auto& attribute : attributes)
            out += attribute->GetXml(options);
    };
    switch (kind) {
    case kDocument:
        for (const auto& child : children)
            child->WriteTo(out, options);
        return;
    case kInstruction:
        out += "<?" + name;
        writeAttributes();
        out += "?>";
        return;
    case kComment:
        if (name == "#DOCTYPE")
            out += "<!DOCTYPE" + value + ">";
        else
            out += "<!--" + value + "-->";
        return;
    case kCData:
        out += "<![CDATA[" + value + "]]>";
        return;
    default:
        break;
    }
    out += "<" + name;
    writeAttributes();
    if (children.empty() && value.empty()) {
        out += "/>";
        return;
    }
    out.push_back('>');
    const bool indent = options.lineBreaks && !children.empty();
    // From tabDepth 0, the element's own tags get no tab while its children and value get one. The
    // depth is lowered again before returning, because the options outlive this call.
    if (indent)
        ++options.tabDepth;
    for (const auto& child : children)
        child->WriteTo(out, options);
    // The value follows the children wherever it stood in the text that was read.
    if (!value.empty()) {
        if (indent)
            newLine(options.tabDepth);
        out += options.encodeEntities && options.entities ? options.entities->Encode(value) : value;
    }
    if (indent) {
        newLine(options.tabDepth - 1);
        --options.tabDepth;
    }
    out += "</" + name + ">";
}

CXmlDocument::CXmlDocument()
{
    kind = kDocument;
    document = this;
}

CXmlDocument::~CXmlDocument() = default;

// Children already in the document stay, so a second call adds to them.
const char* CXmlDocument::Load(std::string_view text, CXmlParseInfo* info)
{
    CXmlParseInfo& parse = info ? *info : parseInfo;
    CXmlParser parser(text.data() + text.size(), parse);
    auto root = std::make_unique<CXmlNode>();
    root->parent = this;
    root->document = this;
    // Markup before the root lands in the document before the root does.
    const char* p = parser.ParseElement(*root, text.data(), 1);
    if (!p)
        return nullptr;
    // The name is empty when the text holds markup but no element; the call can still succeed
    // then.
    if (!root->name.empty())
        AddChild(std::move(root));
    // Never added to the tree: it only gives ParseMarkup a parent, so that markup after the root
    // is added to the document behind it.
    CXmlNode tail;
    tail.parent = this;
    tail.document = this;
    bool stopped = false;
    return parser.ParseMarkup(tail, p, stopped);
}

// The sign is taken off first and applied at the end, so ReadDecimal gets only what follows it:
// for " -2.5" that is "2.5". Text it cannot read gives 0, which callers cannot tell from a real
// zero.
double ParseXmlReal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    double value = 0;
    if (ReadDecimal(text.substr(i), value) == 0)
        return 0;
    return negative ? -value : value;
}
