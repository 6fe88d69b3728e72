// The resource sections of loaded modules, read from their files on first use and kept until
// the module goes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "loader/elf_section.h"
#include "platform/resource_formats.h"
#include "platform/resources.h"

namespace qv::platform::detail {

// A module's resource directory, read and checked whole on first use. The resources' bytes are
// read from the file when each is first asked for and kept as long as these resources are: a
// job asks for a few text tables of a section of hundreds of kilobytes of dialogs and pictures,
// and reading all of it cost each process a page fault a page.
struct ModuleResources {
  std::vector<BYTE> directory;
  std::vector<ResourceEntry> entries;
  bool sound = false;  // false: no section, or a damaged one; every look-up fails

  // The bytes of one of entries; false when the file no longer holds them as it did when the
  // directory was read.
  bool Bytes(const ResourceEntry& entry, std::span<const BYTE>& out) const;

  std::unique_ptr<InspectedFile> file;  // kept open: the resources are read from it
  std::uint64_t sectionOffset = 0;
  mutable std::mutex readLock;
  mutable std::map<const ResourceEntry*, std::vector<BYTE>> read;  // by entry, never moved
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
