#pragma once

// Helpers of the DXF writer tests: new drawings, a file written and read back, its groups.

#include "support/MessageRecorder.h"
#include "support/TestSupport.h"

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQVShape;

namespace dxftest {

// While it lives, the iostream locale writes numbers the German way and the C library's locale
// is a German one where installed; both are put back at its end.
class CGermanLocale {
public:
    CGermanLocale()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new GermanNumbers))),
          m_previousC(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE@euro", "de_DE"})
            if (!m_cLocaleSet && std::setlocale(LC_ALL, name) != nullptr)
                m_cLocaleSet = true;
    }
    ~CGermanLocale()
    {
        std::setlocale(LC_ALL, m_previousC.c_str());
        std::locale::global(m_previous);
    }
    CGermanLocale(const CGermanLocale&) = delete;
    CGermanLocale& operator=(const CGermanLocale&) = delete;

    // For a failure's message.
    const char* Describe() const
    {
        return m_cLocaleSet ? "with the German C-library locale" : "without the German C-library locale";
    }

private:
    struct GermanNumbers : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale m_previous;
    std::string m_previousC;
    bool m_cLocaleSet = false;
};

inline LongPoint P(double x, double y)
{
    return LongPoint{DoubleToFixed(x), DoubleToFixed(y)};
}

using CRecordedUser = testsupport::CMessageRecorder;

// A new drawing with the built-in settings and one layer, answering to user.
inline std::unique_ptr<CZandrelDoc> NewDocument(CRecordedUser& user)
{
    auto doc = std::make_unique<CZandrelDoc>();
    EXPECT_TRUE(doc->OnNewDocument());
    doc->SetUserInteraction(&user);
    return doc;
}

inline std::string FileText(const std::filesystem::path& path)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The file WriteDXF writes for the drawing.
inline std::string WrittenDxfText(CZandrelDoc& doc)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(doc.WriteDXF((dir / "drawing.dxf").string()));
    return FileText(dir / "drawing.dxf");
}

// A point of a DXF file the drawing was written to (in inches from the lower left of the
// drawing's extents, y upwards), back in the drawing's points as the writer placed it.
class CWrittenDxfPlacing {
public:
    explicit CWrittenDxfPlacing(const CZandrelDoc& doc) : m_units(doc.GetUnitsPerInch())
    {
        doc.GetExtents(m_extents, true);
    }
    DoublePoint InDocument(double x, double y) const
    {
        return DoublePoint{x * m_units + m_extents.left / 65536.0, m_extents.bottom / 65536.0 - y * m_units};
    }

private:
    double m_units;
    LongRect m_extents;
};

// A text of those bytes (the edition's code page) in front of the layer's shapes.
CQVShape* AddText(CLayer& layer, const std::string& bytes);

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

// The (code, value) pairs of DXF text; fails the test where a line does not end in CR LF.
inline Groups ParseGroups(const std::string& text)
{
    Groups groups;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find("\r\n", at);
        const std::size_t valueEnd = codeEnd == std::string::npos ? codeEnd : text.find("\r\n", codeEnd + 2);
        if (valueEnd == std::string::npos) {
            ADD_FAILURE() << "unterminated group at byte " << at;
            break;
        }
        groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                            text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
        at = valueEnd + 2;
    }
    return groups;
}

// The groups from the first (0, start) up to and including the next (0, end).
inline Groups Between(const Groups& groups, const std::string& start, const std::string& end)
{
    Groups part;
    bool inside = false;
    for (const Group& g : groups) {
        if (!inside && g == Group{0, start})
            inside = true;
        if (inside) {
            part.push_back(g);
            if (part.size() > 1 && g == Group{0, end})
                break;
        }
    }
    return part;
}

// The groups of the section named name, from (0, SECTION) to (0, ENDSEC).
inline Groups Section(const Groups& groups, const std::string& name)
{
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i] == Group{0, "SECTION"} && groups[i + 1] == Group{2, name}) {
            Groups part;
            for (std::size_t k = i; k < groups.size(); ++k) {
                part.push_back(groups[k]);
                if (groups[k] == Group{0, "ENDSEC"})
                    break;
            }
            return part;
        }
    }
    ADD_FAILURE() << "no section " << name;
    return {};
}

// The values of every group with that code.
inline std::vector<std::string> Values(const Groups& groups, int code)
{
    std::vector<std::string> values;
    for (const Group& g : groups)
        if (g.first == code)
            values.push_back(g.second);
    return values;
}

} // namespace dxftest
