#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace archiveTest {

using Bytes = std::vector<std::uint8_t>;

namespace {

// One byte of content, so the object records are easy to spot in the bytes.
class CTestItem : public CObject {
    ZANDREL_SERIAL(CTestItem, CObject, 1)
    std::uint8_t m_value = 0;
    explicit CTestItem(std::uint8_t value = 0) : m_value(value) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
};

class CTestSubItem : public CTestItem {
    ZANDREL_SERIAL(CTestSubItem, CTestItem, 1)
};

// Names another object without owning it.
class CTestLink : public CObject {
    ZANDREL_SERIAL(CTestLink, CObject, 3)
    CTestLink* m_target = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_target;
        else
            m_target = static_cast<CTestLink*>(ar.ReadReference(RUNTIME_CLASS(CTestLink)));
    }
};

// Owns its child.
class CTestNode : public CObject {
    ZANDREL_SERIAL(CTestNode, CObject, 3)
    CTestNode* m_child = nullptr;
    bool m_ownsChild = true;
    ~CTestNode() override
    {
        if (m_ownsChild)
            delete m_child;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_child;
        } else {
            ar >> m_child;
        }
    }
};

class CTestVersioned : public CObject {
    ZANDREL_SERIAL(CTestVersioned, CObject, 2 | VERSIONABLE_SCHEMA)
    std::uint32_t m_schemaSeen = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            m_schemaSeen = ar.GetObjectSchema();
    }
};

// Known by name but not creatable: an archive naming it must be refused.
class CTestDynamicOnly : public CObject {
    ZANDREL_DYNAMIC(CTestDynamicOnly, CObject)
};

// Declares no class of its own, so it reports its base's.
class CTestPlainSub : public CTestItem {};

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// A loading archive over a copy of the bytes, kept alive with its file.
struct Loader {
    explicit Loader(Bytes bytes)
        : data(std::move(bytes)), file(data.data(), data.size()), ar(&file, CArchive::load)
    {
    }
    Bytes data;
    CMemFile file;
    CArchive ar;
};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The next object reference must be refused as a bad index, not hand out a deleted object.
void ExpectBadIndex(CArchive& ar, const CRuntimeClass* expected)
{
    try {
        ar.ReadObject(expected);
        ADD_FAILURE() << "deleted object handed out";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
}

} // namespace

TEST(ArchiveTest, PrimitivesAreLittleEndianAndBoolsAreOneByte)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar << std::int16_t(-2) << std::int32_t(0x12345678) << 1.0 << true << false << std::uint8_t(0xAB);
    });
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 0, 0xAB}));

    Loader in(bytes);
    std::int16_t s = 0;
    std::int32_t i = 0;
    double d = 0;
    bool t = false, f = true;
    std::uint8_t b = 0;
    in.ar >> s >> i >> d >> t >> f >> b;
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x12345678);
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(b, 0xAB);
}

TEST(ArchiveTest, OnlyByteOneReadsAsTrue)
{
    Loader in({0, 1, 2, 0xFF});
    std::vector<bool> got;
    for (int i = 0; i < 4; ++i) {
        bool v = false;
        in.ar >> v;
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<bool>{false, true, false, false}));
}

TEST(ArchiveTest, StringLengthPrefixes)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        if (!text.empty())
            text.back() = 'y';
        const Bytes bytes = Store([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        Loader in(bytes);
        std::string back;
        in.ar >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.ar.GetBytesLeft(), 0u);
    }
}

TEST(ArchiveTest, EmptyStringsAmongOthersReadBackIntoAStringThatHeldText)
{
    const std::vector<std::string> texts = {"abc", "", "", std::string(300, 'z'), "", "d", ""};
    const Bytes bytes = Store([&](CArchive& ar) {
        for (const std::string& text : texts)
            ar << text;
    });
    Loader in(bytes);
    std::string back = "held before";
    for (const std::string& text : texts) {
        in.ar >> back;
        EXPECT_EQ(back, text);
    }
    EXPECT_EQ(in.ar.GetBytesLeft(), 0u);
    try {
        in.ar >> back;
        ADD_FAILURE() << "read past the end";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }

    // A storing archive, its window open for writing, reads nothing.
    CMemFile file;
    CArchive out(&file, CArchive::store);
    out << std::string();
    try {
        out >> back;
        ADD_FAILURE() << "read while storing";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
}

TEST(ArchiveTest, CountsUseSixteenBitsBelowFFFF)
{
    struct Case {
        std::uint64_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        // The reader wants the elements to be there as well.
        Loader in(Concat({c.bytes, Bytes(c.count, 0)}));
        EXPECT_EQ(in.ar.ReadCount(), c.count);
    }
}

TEST(ArchiveTest, ObjectTagsNumberClassesAndObjectsTogether)
{
    CTestItem first(0x0A), second(0x0B);
    const Bytes bytes = Store([&](CArchive& ar) { ar << &first << &second << &first << (CObject*)nullptr; });
    const Bytes expected = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                                   Text("CTestItem"),
                                   {0x0A, 0x01, 0x80, 0x0B, 0x02, 0x00, 0x00, 0x00}});
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    CTestItem *a = nullptr, *b = nullptr, *null = &first;
    in.ar >> a >> b;
    std::unique_ptr<CTestItem> ownA(a), ownB(b);
    CObject* again = in.ar.ReadReference(RUNTIME_CLASS(CTestItem));
    in.ar >> null;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(again, a);
    EXPECT_EQ(null, nullptr);
    EXPECT_EQ(a->m_value, 0x0A);
    EXPECT_EQ(b->m_value, 0x0B);
    EXPECT_EQ(in.ar.GetMapCount(), 4u); // null, the class, two objects
}

// Objects of two classes in turn: each names its own class by the index that class was given
// (a class written just before is no shortcut for another). Whether a reference was read
// tells only of references that named an object: owning reads and null references are none.
TEST(ArchiveTest, ObjectsOfTwoClassesInTurnNameTheirOwnClass)
{
    CTestItem a(1), b(2);
    CTestSubItem s, t;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &a << &s << &b << &t << &a; });
    const Bytes expected = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                                   Text("CTestItem"),
                                   {0x01, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00},
                                   Text("CTestSubItem"),
                                   {0x00, 0x01, 0x80, 0x02, 0x03, 0x80, 0x00, 0x02, 0x00}});
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    std::vector<std::unique_ptr<CObject>> owned;
    for (const CRuntimeClass* c : {RUNTIME_CLASS(CTestItem), RUNTIME_CLASS(CTestSubItem), RUNTIME_CLASS(CTestItem),
                                   RUNTIME_CLASS(CTestSubItem)}) {
        owned.emplace_back(in.ar.ReadObject(nullptr));
        EXPECT_EQ(owned.back()->GetRuntimeClass(), c);
    }
    EXPECT_FALSE(in.ar.HasReadReferences());
    EXPECT_EQ(in.ar.ReadReference(nullptr), owned[0].get());
    EXPECT_TRUE(in.ar.HasReadReferences());

    Loader null(Bytes{0x00, 0x00});
    EXPECT_EQ(null.ar.ReadReference(nullptr), nullptr);
    EXPECT_FALSE(null.ar.HasReadReferences());
}

// Room made ahead changes nothing that is read or written; a count the file cannot hold
// (2^40 objects of one byte in a file of a few) allocates nothing for it.
TEST(ArchiveTest, RoomReservedAheadIsCappedByTheBytesLeft)
{
    CTestItem first(0x0A), second(0x0B);
    const Bytes bytes = Store([&](CArchive& ar) {
        ar.ReserveObjects(2, 1);
        ar << &first << &second << &first;
    });
    Loader in(bytes);
    in.ar.ReserveObjects(std::uint64_t(1) << 40, 1);
    CTestItem *a = nullptr, *b = nullptr;
    in.ar >> a >> b;
    std::unique_ptr<CTestItem> ownA(a), ownB(b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(in.ar.ReadReference(RUNTIME_CLASS(CTestItem)), a);
    EXPECT_EQ(b->m_value, 0x0B);
}

// Objects written by their owner (WriteOwnedObject) give exactly the bytes of plain
// references, however the references to them come: after them in their order or against
// it, before them (written in full there), from inside an owned object's own record, to new
// objects among many owned ones, from a second owner, and past the 0x7FFF escape.
TEST(ArchiveTest, OwnedObjectsGiveTheBytesOfPlainReferences)
{
    struct Step {
        bool owned;
        int item;
    };
    struct Case {
        const char* name;
        int items;
        std::function<std::vector<Step>(int)> steps;
    };
    const auto ownedThen = [](int n, const std::function<void(std::vector<Step>&, int)>& after) {
        std::vector<Step> steps;
        for (int i = 0; i < n / 2; ++i)
            steps.push_back({true, i});
        after(steps, n);
        return steps;
    };
    const Case cases[] = {
        {"references in write order", 3000,
         [&](int n) { return ownedThen(n, [](auto& s, int m) { for (int i = 0; i < m / 2; i += 3) s.push_back({false, i}); }); }},
        {"references against write order", 3000,
         [&](int n) { return ownedThen(n, [](auto& s, int m) { for (int i = m / 2; i-- > 0;) s.push_back({false, i}); }); }},
        {"references to new objects among owned ones", 3000,
         [&](int n) {
             return ownedThen(n, [](auto& s, int m) {
                 for (int i = m / 2; i < m; ++i) {
                     s.push_back({false, i});
                     s.push_back({false, i - m / 2});
                 }
             });
         }},
        {"references before the owner", 3000,
         [](int n) {
             std::vector<Step> steps;
             for (int i = 0; i < n; i += 7)
                 steps.push_back({false, i});
             for (int i = 0; i < n; ++i)
                 steps.push_back({true, i});
             for (int i = n; i-- > 0;)
                 steps.push_back({false, i});
             return steps;
         }},
        {"two owned lists naming each other", 3000,
         [](int n) {
             std::vector<Step> steps;
             for (int i = 0; i < n; ++i)
                 steps.push_back({true, i % 2 == 0 ? i / 2 : n / 2 + i / 2});
             return steps;
         }},
        {"objects owned twice, as a damaged drawing has them", 3000,
         [&](int n) { return ownedThen(n, [](auto& s, int m) { for (int i = m / 2; i-- > 0;) s.push_back({i % 4 != 0, i}); }); }},
        {"indexes past 0x7FFF", 0x9000,
         [&](int n) { return ownedThen(n * 2, [n](auto& s, int) { for (int i = 0; i < n; i += 97) s.push_back({false, i}); }); }},
    };
    for (const Case& c : cases) {
        // Links, each naming another (from inside its own record), and items of one byte.
        const int n = c.items;
        std::vector<std::unique_ptr<CObject>> objects;
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 0) {
                objects.push_back(std::make_unique<CTestItem>(std::uint8_t(i)));
                continue;
            }
            objects.push_back(std::make_unique<CTestLink>());
        }
        for (int i = 0; i < n; ++i)
            if (auto* link = dynamic_cast<CTestLink*>(objects[std::size_t(i)].get()); link != nullptr && i % 5 != 0)
                link->m_target = dynamic_cast<CTestLink*>(objects[std::size_t((i * 7919 + 13) % n)].get());
        const std::vector<Step> steps = c.steps(n);
        const auto write = [&](bool useOwned) {
            return Store([&](CArchive& ar) {
                ar.ReserveObjects(std::uint64_t(n), 1);
                for (const Step& step : steps) {
                    const CObject* object = objects[std::size_t(step.item % n)].get();
                    if (step.owned && useOwned)
                        ar.WriteOwnedObject(object);
                    else
                        ar.WriteObject(object);
                }
            });
        };
        const Bytes plain = write(false);
        const Bytes owned = write(true);
        EXPECT_EQ(owned.size(), plain.size()) << c.name;
        EXPECT_TRUE(owned == plain) << c.name;
    }
}

TEST(ArchiveTest, CyclesOfReferencesReadBackAsTheSameObjectsButOwnersCannotCycle)
{
    CTestNode root, child;
    root.m_child = &child;
    root.m_ownsChild = false;
    child.m_child = &root;
    child.m_ownsChild = false;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &root; });
    // root (class 1, object 2) -> child (0x8001, object 3) -> back to root (2).
    const Bytes expected =
        Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CTestNode"), {0x01, 0x80, 0x02, 0x00}});
    EXPECT_EQ(bytes, expected);

    // Read as references (same bytes under another class name), the cycle comes back; the
    // child, which nobody claimed, goes with the archive.
    Bytes asLinks = bytes;
    std::copy_n("CTestLink", 9, asLinks.begin() + 6);
    Loader in(asLinks);
    std::unique_ptr<CObject> r(in.ar.ReadObject(nullptr));
    auto* link = dynamic_cast<CTestLink*>(r.get());
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->m_target, nullptr);
    EXPECT_EQ(link->m_target->m_target, link);
    EXPECT_TRUE(in.ar.HoldsUnownedObjects());

    // Read as owners, the child would own the root that owns it.
    Loader owners(bytes);
    ExpectBadIndex(owners.ar, RUNTIME_CLASS(CTestNode));
}

TEST(ArchiveTest, IndexesFrom7FFFUseTheEscape)
{
    // Class CTestItem takes index 1, then objects 2 .. 0x7FFE, so the next object gets 0x7FFF.
    std::vector<std::unique_ptr<CTestItem>> items;
    for (int i = 2; i <= 0x7FFF; ++i)
        items.push_back(std::make_unique<CTestItem>());
    CTestNode node1, node2; // CTestNode is the class numbered 0x8000
    const Bytes bytes = Store([&](CArchive& ar) {
        for (const auto& item : items)
            ar << item.get();
        ar << items.back().get() << &node1 << &node2;
        EXPECT_EQ(ar.GetMapCount(), 0x8003u);
    });
    const std::size_t objectsEnd = 6 + 9 + 1 + (items.size() - 1) * 3;
    const Bytes tail(bytes.begin() + objectsEnd, bytes.end());
    const Bytes expectedTail = Concat({
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}, // 7FFF, then back reference to object 0x7FFF
        {0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00},
        Text("CTestNode"),
        {0x00, 0x00},                         // node1 (index 0x8001), its null child
        {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}, // node2: 7FFF, then class 0x8000 with bit 31
        {0x00, 0x00},
    });
    EXPECT_EQ(tail, expectedTail);

    Loader in(bytes);
    std::vector<std::unique_ptr<CObject>> read;
    for (std::size_t i = 0; i < items.size(); ++i)
        read.emplace_back(in.ar.ReadObject(RUNTIME_CLASS(CTestItem)));
    EXPECT_EQ(in.ar.ReadReference(RUNTIME_CLASS(CTestItem)), read.back().get());
    std::unique_ptr<CObject> n1(in.ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    std::unique_ptr<CObject> n2(in.ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    ASSERT_TRUE(n2 && n2->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_NE(n1, n2);
    EXPECT_EQ(in.ar.GetBytesLeft(), 0u);
}

TEST(ArchiveTest, VersionableClassSeesTheStoredSchema)
{
    CTestVersioned v;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &v; });
    EXPECT_EQ(bytes, Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x00}, Text("CTestVersioned")}));
    for (std::uint8_t schema : {2, 1}) {
        Bytes stored = bytes;
        stored[2] = schema;
        Loader in(stored);
        CTestVersioned* back = nullptr;
        in.ar >> back;
        std::unique_ptr<CTestVersioned> own(back);
        EXPECT_EQ(back->m_schemaSeen, schema);
        EXPECT_EQ(in.ar.GetObjectSchema(), 0xFFFFFFFFu);
    }
}

TEST(ArchiveTest, ClassChecksAndSubclasses)
{
    CTestSubItem sub;
    CTestItem item;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &sub << &item << &item; });
    Loader in(bytes);
    CTestItem* asItem = nullptr;
    in.ar >> asItem; // a subclass satisfies its base
    std::unique_ptr<CTestItem> own(asItem);
    EXPECT_EQ(asItem->GetRuntimeClass(), RUNTIME_CLASS(CTestSubItem));
    // A new object of the wrong class, then a back reference of the wrong class.
    EXPECT_THROW(
        try { in.ar.ReadObject(RUNTIME_CLASS(CTestSubItem)); } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
            throw;
        },
        CArchiveException);

    CTestItem shared;
    Loader back(Store([&](CArchive& ar) { ar << &shared << &shared; }));
    std::unique_ptr<CObject> first(back.ar.ReadObject(nullptr));
    try {
        back.ar.ReadObject(RUNTIME_CLASS(CTestNode));
        ADD_FAILURE() << "back reference of the wrong class accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(ArchiveTest, WrongDirectionAndShortReadsRaise)
{
    CMemFile file;
    CArchive out(&file, CArchive::store);
    std::int32_t i = 0;
    try {
        out >> i;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }

    Loader in({0x01, 0x02});
    try {
        in.ar << i;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    try {
        in.ar >> i;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // Raw reads report the short count instead.
    Loader raw({0x01, 0x02});
    std::uint8_t buffer[8];
    EXPECT_EQ(raw.ar.Read(buffer, 8), 2u);
}

// A memory file is worked through a window on its buffer; whoever takes the file from the
// archive, or gets it back after Close, finds it where the archive stopped.
TEST(ArchiveTest, AMemoryFileMeetsItsArchiveWhereTheArchiveStopped)
{
    CMemFile file(16);
    {
        CArchive out(&file, CArchive::store);
        out << std::uint32_t(0x04030201);
        CFile& raw = *out.GetFile();
        EXPECT_EQ(raw.GetPosition(), 4u);
        EXPECT_EQ(raw.GetLength(), 4u);
        const std::uint8_t mark = 0xAA;
        raw.Write(&mark, 1);
        // Growth past the first buffer moves it: values written after must land whole.
        for (std::uint16_t i = 0; i < 100; ++i)
            out << i;
        out.GetFile()->Seek(1, CFile::begin);
        out << std::uint8_t(0xBB);
        out.GetFile()->Seek(0, CFile::end);
        out << std::string("end");
        // No Close: the archive going hands the bytes over all the same.
    }
    ASSERT_EQ(file.GetLength(), 4u + 1 + 200 + 4);
    const std::uint8_t* bytes = file.GetData();
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xBB);
    EXPECT_EQ(bytes[4], 0xAA);
    EXPECT_EQ(bytes[5 + 2 * 99], 99);

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    std::uint32_t head = 0;
    in >> head;
    EXPECT_EQ(head, 0x0403BB01u);
    EXPECT_EQ(in.GetBytesLeft(), file.GetLength() - 4);
    EXPECT_EQ(in.GetFile()->GetPosition(), 4u);
    in.GetFile()->Seek(5 + 2 * 50, CFile::begin);
    std::uint16_t value = 0;
    in >> value;
    EXPECT_EQ(value, 50);
    in.GetFile()->Seek(-4, CFile::end);
    EXPECT_EQ(in.ReadString(), "end");
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_THROW(in >> value, CArchiveException);
    in.Close();
    EXPECT_EQ(file.GetPosition(), file.GetLength());

    // A caller's fixed buffer takes what fits and refuses the rest.
    std::uint8_t fixed[6] = {};
    CMemFile small(fixed, sizeof fixed);
    CArchive tight(&small, CArchive::store);
    tight << std::uint32_t(7);
    EXPECT_THROW(tight << std::uint32_t(8), CMemoryException);
    tight << std::uint16_t(9);
    tight.Close();
    EXPECT_EQ(fixed[0], 7);
    EXPECT_EQ(fixed[4], 9);
}

TEST(ArchiveTest, HostileArchivesFailCleanly)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    const Bytes itemClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem")});
    const Bytes nodeClass = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CTestNode")});
    const Case cases[] = {
        {"class index out of range", {0x05, 0x80}, CArchiveException::badIndex},
        {"escaped class index out of range",
         {0xFF, 0x7F, 0x00, 0x01, 0x00, 0x80},
         CArchiveException::badIndex},
        {"object index out of range", {0x03, 0x00}, CArchiveException::badIndex},
        {"escaped huge object index", {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}, CArchiveException::badIndex},
        {"back reference to a class", Concat({itemClass, {0x07, 0x01, 0x00}}), CArchiveException::badIndex},
        {"object tag used as a class", Concat({itemClass, {0x07, 0x02, 0x80}}), CArchiveException::badIndex},
        {"truncated class name",
         {0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00, 'C', 'T'},
         CArchiveException::endOfFile},
        {"truncated tag", {0xFF}, CArchiveException::endOfFile},
        {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Text("CNope")}),
         CArchiveException::badClass},
        {"class not creatable", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00}, Text("CTestDynamicOnly")}),
         CArchiveException::badClass},
        {"overlong class name", {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF}, CArchiveException::badClass},
        {"schema of another version", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, Text("CTestItem"), {0}}),
         CArchiveException::badSchema},
        // The child's class is read, then the file ends: the partly read parent is deleted.
        {"truncated nested object", Concat({nodeClass, {0x01, 0x80, 0x01}}), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader in(c.bytes);
        try {
            std::unique_ptr<CObject> first(in.ar.ReadObject(nullptr));
            std::unique_ptr<CObject> second(in.ar.ReadObject(nullptr));
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }

    struct ReadCase {
        const char* what;
        Bytes bytes;
        int cause;
        bool isCount;
    };
    const ReadCase reads[] = {
        {"count 2^31", {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 1, 2, 3}, CArchiveException::endOfFile, true},
        {"count beyond the data", {0x10, 0x00, 1, 2, 3}, CArchiveException::endOfFile, true},
        {"string of 2^31 - 1 bytes",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
         CArchiveException::endOfFile,
         false},
        {"wide string marker", {0xFF, 0xFE, 0xFF, 0x01, 'a'}, CArchiveException::genericException, false},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.what);
        Loader in(c.bytes);
        try {
            if (c.isCount)
                in.ar.ReadCount();
            else
                in.ar.ReadString();
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(ArchiveTest, ObjectsOfAFailedReadCannotBeReachedLater)
{
    // Node 2 -> node 3 -> an item whose class has the wrong schema. A caller that catches and
    // reads on gets a bad index for nodes 2 and 3, not the deleted objects.
    const Bytes prefix = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00},
                                 Text("CTestNode"),
                                 {0x01, 0x80, 0xFF, 0xFF, 0x07, 0x00, 0x09, 0x00},
                                 Text("CTestItem")});
    Loader in(Concat({prefix, {0x03, 0x00, 0x02, 0x00}}));
    EXPECT_THROW(in.ar.ReadObject(nullptr), CArchiveException);
    for (int i = 0; i < 2; ++i)
        ExpectBadIndex(in.ar, nullptr);
}

TEST(ArchiveTest, BackReferencesToObjectsDeletedAfterReadingAreRefused)
{
    // A reader that refuses what it read deletes it (or replaces it by a copy); a later tag
    // naming it raises bad index, with or without an expected class, never handing out
    // the freed object.
    const Bytes item = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem"), {0x07}});
    for (const CRuntimeClass* expected :
         {static_cast<const CRuntimeClass*>(nullptr), RUNTIME_CLASS(CTestItem)}) {
        Loader in(Concat({item, {0x02, 0x00}}));
        delete in.ar.ReadObject(expected);
        ExpectBadIndex(in.ar, expected);
    }

    // So is an object that its owner freed: node 2 owns node 3. While node 2 lives, tag 3
    // reaches its child, also with a second archive loading meanwhile; once node 2 is
    // deleted, tags 3 and 2 are refused.
    const Bytes node =
        Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CTestNode"), {0x01, 0x80, 0x00, 0x00}});
    Loader in(Concat({node, {0x03, 0x00, 0x03, 0x00, 0x02, 0x00}}));
    std::unique_ptr<CObject> root(in.ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    Loader other(node);
    const std::unique_ptr<CObject> unrelated(other.ar.ReadObject(nullptr));
    EXPECT_EQ(in.ar.ReadReference(nullptr), static_cast<CTestNode*>(root.get())->m_child);
    root.reset();
    for (int i = 0; i < 2; ++i)
        ExpectBadIndex(in.ar, nullptr);

    // Objects read after the archive first had to forget one are forgotten as well.
    Loader later(Concat({item, {0x01, 0x80, 0x07, 0x03, 0x00}}));
    delete later.ar.ReadObject(nullptr);
    delete later.ar.ReadObject(nullptr);
    ExpectBadIndex(later.ar, nullptr);
}

TEST(ArchiveTest, ReferencesOwnNothingAndTheArchiveFreesWhatNobodyClaimed)
{
    // Item 2 met first through a reference, then claimed by an owning read of tag 2: the
    // caller owns it and the archive holds nothing.
    const Bytes item = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem"), {0x07}});
    {
        Loader in(Concat({item, {0x02, 0x00}}));
        CObject* named = in.ar.ReadReference(RUNTIME_CLASS(CTestItem));
        EXPECT_TRUE(in.ar.HoldsUnownedObjects());
        std::unique_ptr<CObject> owned(in.ar.ReadObject(RUNTIME_CLASS(CTestItem)));
        EXPECT_EQ(owned.get(), named);
        EXPECT_FALSE(in.ar.HoldsUnownedObjects());
    }
    // Never claimed: the archive says so and deletes it as it goes (a leak under ASan
    // otherwise). A second reference to it does not claim it either.
    {
        Loader in(Concat({item, {0x02, 0x00}}));
        CObject* named = in.ar.ReadReference(nullptr);
        EXPECT_EQ(in.ar.ReadReference(nullptr), named);
        EXPECT_TRUE(in.ar.HoldsUnownedObjects());
    }
    // Taken out of the archive's hands by the caller, it outlives the archive.
    std::unique_ptr<CObject> kept;
    {
        Loader in(item);
        kept.reset(in.ar.ReadReference(nullptr));
        EXPECT_EQ(in.ar.GetUnownedObjects(), std::vector<CObject*>{kept.get()});
        EXPECT_TRUE(in.ar.ClaimObject(kept.get()));
        EXPECT_FALSE(in.ar.ClaimObject(kept.get()));
        EXPECT_FALSE(in.ar.HoldsUnownedObjects());
    }
}

TEST(ArchiveTest, AnObjectHasOneOwner)
{
    // An owning read of an object that a new read or a claim gave away already is a bad
    // index: two owners would delete it twice.
    const Bytes item = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CTestItem"), {0x07}});
    {
        Loader in(Concat({item, {0x02, 0x00}}));
        std::unique_ptr<CObject> owned(in.ar.ReadObject(nullptr));
        ExpectBadIndex(in.ar, nullptr);
    }
    {
        Loader in(Concat({item, {0x02, 0x00, 0x02, 0x00}}));
        in.ar.ReadReference(nullptr);
        std::unique_ptr<CObject> owned(in.ar.ReadObject(nullptr));
        ExpectBadIndex(in.ar, nullptr);
    }
    // A node that names itself as its child, and a node whose child names the root again.
    const Bytes node = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CTestNode")});
    for (const Bytes& tail : {Bytes{0x02, 0x00}, Bytes{0x01, 0x80, 0x02, 0x00}}) {
        Loader in(Concat({node, tail}));
        ExpectBadIndex(in.ar, RUNTIME_CLASS(CTestNode));
    }
}

TEST(ArchiveTest, NestingDepthIsBounded)
{
    // A chain of new nodes, each the child of the one before: 1024 deep reads, 1025 is refused.
    auto chain = [](int depth) {
        Bytes bytes = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CTestNode")});
        for (int i = 1; i < depth; ++i)
            bytes.insert(bytes.end(), {0x01, 0x80});
        bytes.insert(bytes.end(), {0x00, 0x00});
        return bytes;
    };
    Loader deep(chain(1024));
    std::unique_ptr<CObject> root(deep.ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    EXPECT_NE(root, nullptr);

    Loader tooDeep(chain(1025));
    try {
        tooDeep.ar.ReadObject(RUNTIME_CLASS(CTestNode));
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
    }
}

TEST(ArchiveTest, WritingUnserialisableClassesIsRefused)
{
    CTestDynamicOnly dynamicOnly;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        ar << &dynamicOnly;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(RuntimeClassTest, RegistryCreatesByNameAndChecksKinds)
{
    const CRuntimeClass* sub = CRuntimeClass::FromName("CTestSubItem");
    ASSERT_EQ(sub, RUNTIME_CLASS(CTestSubItem));
    std::unique_ptr<CObject> made(sub->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestSubItem)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestItem)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_EQ(CRuntimeClass::FromName("CTestSub"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);

    EXPECT_EQ(RUNTIME_CLASS(CTestDynamicOnly)->CreateObject(), nullptr);
    EXPECT_FALSE(RUNTIME_CLASS(CTestDynamicOnly)->IsSerializable());
    EXPECT_TRUE(RUNTIME_CLASS(CTestVersioned)->IsVersionable());
    EXPECT_EQ(RUNTIME_CLASS(CTestVersioned)->StoredSchema(), 2);

    CTestPlainSub plain;
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(CTestItem));
}

} // namespace archiveTest
