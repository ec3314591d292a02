#pragma once

// Resources compiled into the program (images, bitmaps, cursors), found by type and by name or
// number as the resource calls find them. String resources have their own table (StringTable.h).

#include "platform/WinTypes.h"

#include <span>
#include <string>
#include <vector>

// A resource name or type: a number, or a string compared without regard to ASCII case.
struct ResourceName {
    ResourceName(UINT number) : id(number) {}
    ResourceName(const char* text) : name(text) {}
    ResourceName(std::string text) : name(std::move(text)) {}

    bool IsNumber() const { return name.empty(); }
    friend bool operator==(const ResourceName& a, const ResourceName& b);

    UINT id = 0;
    std::string name;
};

constexpr UINT RT_BITMAP = 2;

struct ResourceEntry {
    const char* type; // nullptr for a numbered type
    UINT typeId;
    const char* name; // nullptr for a numbered resource
    UINT id;
    std::span<const BYTE> bytes;
};

// The compiled-in resources (resources/), in no particular order.
std::span<const ResourceEntry> CompiledResources();

// The bytes of a resource; empty when there is none of that type and name. Resources added at
// run time shadow compiled-in ones.
std::span<const BYTE> FindResourceBytes(const ResourceName& name, const ResourceName& type);

// Adds a resource at run time (tests and generated art); it stays until the program ends.
void AddResource(const ResourceName& name, const ResourceName& type, std::vector<BYTE> bytes);
