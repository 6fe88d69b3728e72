// The resource sections of loaded modules, read from their files on first use and kept until
// the module goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resource_formats.h"
#include "platform/resources.h"

namespace qv::platform::detail {

struct ModuleResources {
  std::vector<BYTE> section;
  std::vector<ResourceEntry> entries;
  bool sound = false;  // false: no section, or a damaged one; every look-up fails
};

// The resources of a module handle (NULL: the program); null for a handle without a file.
std::shared_ptr<const ModuleResources> ResourcesOf(HMODULE module);

// Called by FreeLibrary once the module is gone: drops its section and its shared icons.
void ForgetModuleResources(HMODULE module);
bool HasModuleResources(HMODULE module);

// A type or name argument: a number (MAKEINTRESOURCE or "#123") or an upper-cased text;
// false for 0, an empty text or a "#" that is not a number.
bool ResourceIdFromArgument(LPCWSTR arg, ResourceId& out);

// The entry for type, name and language (0: the user interface language) with the fall-backs
// of FindResourceExW; null with the Windows error set.
const ResourceEntry* FindEntry(const ModuleResources& resources, const ResourceId& type, const ResourceId& name,
                               WORD language);

// The bytes of a module's resource, looked up as FindResourceW does; empty span and the error
// set when there is none.
struct FoundResource {
  std::shared_ptr<const ModuleResources> module;  // keeps the bytes
  const ResourceEntry* entry = nullptr;
  std::span<const BYTE> bytes;
};
bool FindResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, FoundResource& out);

// Icons loaded with LR_SHARED belong to their module (icons.cpp).
void DropSharedIcons(HMODULE module);

}  // namespace qv::platform::detail
