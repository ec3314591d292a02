#include "platform/files/Object.h"

#include "platform/files/Archive.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Built on first use, so registrations from any translation unit's start-up find it ready.
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}

} // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className)
{
    auto& registry = Registry();
    auto it = registry.find(className);
    return it == registry.end() ? nullptr : it->second;
}

std::vector<const CRuntimeClass*> CRuntimeClass::RegisteredClasses()
{
    std::vector<const CRuntimeClass*> result;
    for (const auto& entry : Registry())
        result.push_back(entry.second);
    return result;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* runtimeClass)
{
    auto [it, inserted] = Registry().emplace(runtimeClass->m_lpszClassName, runtimeClass);
    if (!inserted && it->second != runtimeClass) {
        // The archive could not tell the two apart: refuse to start rather than misread files.
        std::fprintf(stderr, "two run-time classes are named %s\n", runtimeClass->m_lpszClassName);
        std::abort();
    }
}

CObject::~CObject()
{
    CArchive::ForgetObject(this);
}

void CObject::Serialize(CArchive&)
{
}
