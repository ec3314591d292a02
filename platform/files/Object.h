#pragma once

// Run-time classes: every persistent class carries a CRuntimeClass with its exact name
// (file content), its schema number and its base class. Serial classes register by name
// so the archive can create them from the name it reads.
//
// A class declares itself with one line at the top of its body:
//
//     class CEdge : public CObject {
//         ZANDREL_SERIAL(CEdge, CObject, 1)
//     public: ...
//
//     ZANDREL_SERIAL(CLayer, CObject, 2 | VERSIONABLE_SCHEMA)  // reader sees the stored schema
//     ZANDREL_DYNCREATE(CZandrelView, CView)                   // creatable, not archived
//     ZANDREL_DYNAMIC(CMapper, CObject)                        // class checks only
//
// The macros leave the access at `public:`. A class without its own line reports the class
// of its nearest declared base. IsKindOf(RUNTIME_CLASS(CQVArea)) tests for a class or a
// subclass.

#include <cstdint>
#include <string_view>
#include <vector>

class CArchive;
class CObject;

// Flag on a class's schema: the stored schema may differ and the reader asks for it
// (CArchive::GetObjectSchema) instead of being refused.
constexpr std::uint32_t VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of classes that cannot be archived.
constexpr std::uint32_t kNoSchema = 0xFFFF;

struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint32_t m_wSchema; // kNoSchema when not serial; may carry VERSIONABLE_SCHEMA
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class, or nullptr when the class is not creatable.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return (m_wSchema & ~VERSIONABLE_SCHEMA) != kNoSchema; }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }
    // The schema as it is written to an archive (16 bits, without the versionable flag).
    std::uint16_t StoredSchema() const { return std::uint16_t(m_wSchema & 0xFFFF); }

    // The registered class of that exact name, or nullptr.
    static const CRuntimeClass* FromName(std::string_view className);
    // Every registered class (for diagnostics and tests).
    static std::vector<const CRuntimeClass*> RegisteredClasses();
};

// Adds a class to the registry when the program starts. Two different classes may not
// share a name; that is a programming error and stops the program at start.
struct CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
};

class CObject {
public:
    // Also makes every loading archive forget the object (see CArchive::ForgetObject).
    virtual ~CObject();

    static constexpr const CRuntimeClass* StaticClass() { return &s_runtimeClass_; }
    virtual const CRuntimeClass* GetRuntimeClass() const { return &s_runtimeClass_; }
    // Stores or loads the object's own record by the archive's direction.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* runtimeClass) const
    {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
    }
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static inline const CRuntimeClass s_runtimeClass_{"CObject", kNoSchema, nullptr, nullptr};

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (cls::StaticClass())

#define ZANDREL_RUNTIME_CLASS_(cls, base, schema, create)                                                    \
public:                                                                                                      \
    static constexpr const CRuntimeClass* StaticClass()                                                      \
    {                                                                                                        \
        return &s_runtimeClass_;                                                                             \
    }                                                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override                                                    \
    {                                                                                                        \
        return &s_runtimeClass_;                                                                             \
    }                                                                                                        \
    static inline const CRuntimeClass s_runtimeClass_{#cls, schema, create, base::StaticClass()};

#define ZANDREL_DYNAMIC(cls, base) ZANDREL_RUNTIME_CLASS_(cls, base, kNoSchema, nullptr)

#define ZANDREL_DYNCREATE(cls, base)                                                                         \
public:                                                                                                      \
    static CObject* CreateObject_()                                                                          \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    ZANDREL_RUNTIME_CLASS_(cls, base, kNoSchema, &cls::CreateObject_)                                        \
    static inline const CRuntimeClassRegistration s_registration_{&s_runtimeClass_};

#define ZANDREL_SERIAL(cls, base, schema)                                                                    \
public:                                                                                                      \
    static CObject* CreateObject_()                                                                          \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    ZANDREL_RUNTIME_CLASS_(cls, base, schema, &cls::CreateObject_)                                           \
    static inline const CRuntimeClassRegistration s_registration_{&s_runtimeClass_};
