#pragma once

// A small XML tree with its own tolerant parser and writer, for the print-ticket property
// lists of the exchange formats. It works on bytes in the edition's code page and does not
// interpret encodings, namespaces or document types. The parser is bounded by the text's
// length (a ticket stored in a file has no terminator), fails cleanly on nesting deeper than
// kMaxDepth, never throws for malformed input and records the first error it meets.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CXmlDocument;
class CXmlNode;

struct CXmlEntity {
    char character;
    char reference[11];
    std::int32_t length;
};

class CXmlEntityTable {
public:
    CXmlEntityTable(const CXmlEntity* rows, int count);
    // &amp; &quot; &apos; &lt; &gt;
    static const CXmlEntityTable& Default();

    // Each character with a row becomes its reference.
    std::string Encode(std::string_view text) const;
    // At each position the first row whose whole reference matches gives its character;
    // other bytes are copied.
    std::string Decode(std::string_view text) const;

private:
    std::vector<CXmlEntity> m_rows;
};

// Options in, first error out.
struct CXmlParseInfo {
    bool trim = false;
    bool decodeEntities = true;
    const CXmlEntityTable* entities = &CXmlEntityTable::Default();
    char escape = '\\'; // removed from values, protecting the byte after it; 0 for none
    bool forceParse = false;
    const char* source = nullptr;
    bool error = false;
    const char* errorPosition = nullptr;
    int errorCode = 0; // 1 element not closed, 2 closing tag missing, 3 mismatched, 4 attribute
    std::string errorText;
};

struct CXmlWriteOptions {
    bool lineBreaks = true;
    bool encodeEntities = true;
    char quote = '"';
    const CXmlEntityTable* entities = &CXmlEntityTable::Default();
    int tabDepth = 0;
    // The one instance the program writes with.
    static CXmlWriteOptions& Default();
};

class CXmlAttribute {
public:
    std::string GetXml(const CXmlWriteOptions& options) const;

    std::string name;
    std::string value;
    CXmlNode* owner = nullptr;
};

class CXmlNode {
public:
    enum Kind { kElement = 0, kInstruction = 1, kComment = 2, kCData = 3, kDocument = 4 };
    static constexpr int kMaxDepth = 256;

    CXmlNode() = default;
    virtual ~CXmlNode() = default;
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    // Frees the children and attributes.
    void Clear();
    std::string GetXml(CXmlWriteOptions& options) const;

    // The child at the index; null outside the children.
    CXmlNode* GetChild(int index) const;
    // The first child of that name, else null.
    CXmlNode* FindChild(std::string_view name) const;
    // The index of the first child with that name and value, else -1.
    int FindChildIndex(std::string_view name, std::string_view value) const;

    // Print-ticket lookups on a dictionary element.
    // The value element of a ticket entry: key, its "dict", "array", "dict", the key again,
    // the element after it. Null when a step finds nothing.
    CXmlNode* FindTicketValue(std::string_view key) const;
    bool GetTicketInteger(int& value, std::string_view key) const;
    bool GetTicketReal(double& value, std::string_view key) const;
    bool GetTicketString(std::string& value, std::string_view key) const;
    // Appends the number of every child's text, whatever the child's name.
    bool GetRealArray(std::vector<double>& values) const;

    CXmlNode* AddChild(std::unique_ptr<CXmlNode> child);
    CXmlAttribute* AddAttribute(std::string name, std::string value);

    std::string name;
    std::string value;
    CXmlNode* parent = nullptr;
    std::vector<std::unique_ptr<CXmlNode>> children;
    std::vector<std::unique_ptr<CXmlAttribute>> attributes;
    int kind = kElement;
    CXmlDocument* document = nullptr;

private:
    friend class CXmlDocument;
    friend class CXmlParser;
    void WriteTo(std::string& out, CXmlWriteOptions& options) const;
};

class CXmlDocument : public CXmlNode {
public:
    CXmlDocument();
    ~CXmlDocument() override;

    // Parses a root element with the markup around it into the document. Returns the position
    // after the parsed part, or null when the text does not parse (info, or the document's
    // own, tells why).
    const char* Load(std::string_view text, CXmlParseInfo* info = nullptr);

    CXmlParseInfo parseInfo;
};

// Numbers of ticket values in the C locale: an optional sign and a decimal number.
double ParseXmlReal(std::string_view text);
