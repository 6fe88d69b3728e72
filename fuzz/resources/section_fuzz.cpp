// Bytes as a library file or as a resource section: the ELF section finder, the directory
// checks, and every check and parse a resource goes through before use (packed DIBs, icon
// images and groups, dialog templates). A library file also goes through FindResource,
// LoadImage and LoadIcon on a data-file handle, which must fail cleanly or give sound objects.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "loader/elf_section.h"
#include "platform/config.h"
#include "platform/dialog_template.h"
#include "platform/loader.h"
#include "platform/resource_formats.h"
#include "platform/resources.h"

namespace {

using qv::platform::ResourceEntry;
using qv::platform::ResourceId;

// Runs its setup once, on the first call, and points the platform configuration at a scratch tree.
// mkdtemp fills in the name, so parallel runs get separate directories unless it fails and the
// fixed path is used.
const std::string& Root() {
  static const std::string root = [] {
    char tmpl[] = "/tmp/qv-fuzz-rsrc-XXXXXX";
    std::string r = ::mkdtemp(tmpl) ? tmpl : "/tmp/qv-fuzz-rsrc";
    std::filesystem::create_directories(r + "/c");
    std::filesystem::create_directories(r + "/driver");
    qv::platform::Config().root = r;
    qv::platform::Config().driverDir = r + "/driver";
    return r;
  }();
  return root;
}

// Passes each entry to the check for its type. The results are ignored: a refusal is fine, and
// only a fault inside a check counts.
void CheckEntries(std::span<const BYTE> section) {
  std::vector<ResourceEntry> entries;
  if (!qv::platform::ParseResourceSection(section, entries, nullptr)) return;
  for (const ResourceEntry& e : entries) {
    // subspan does no checking of its own, so this relies on ParseResourceSection accepting only
    // entries that lie inside the section.
    const std::span<const BYTE> bytes = section.subspan(e.offset, e.size);
    qv::platform::PackedDibLayout layout;
    std::vector<GRPICONDIRENTRY> group;
    qv::platform::DialogTemplate dialog;
    if (e.type == ResourceId::Number(kRtBitmap)) qv::platform::CheckPackedDib(bytes, layout, nullptr);
    if (e.type == ResourceId::Number(kRtIcon)) qv::platform::CheckIconImage(bytes, layout, nullptr);
    if (e.type == ResourceId::Number(kRtGroupIcon)) qv::platform::CheckIconGroup(bytes, group, nullptr);
    if (e.type == ResourceId::Number(kRtDialog)) qv::platform::ParseDialogTemplate(bytes.data(), bytes.size(), dialog);
  }
}

// The public calls over the file, for every bitmap and icon group the directory names.
void LoadThroughTheReader(const std::uint8_t* data, std::size_t size, std::span<const BYTE> section) {
  // Root must be called before the library is loaded, as it sets the driver directory.
  const std::string file = Root() + "/driver/fuzzed.so";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader opens it. Truncating drops the tail of a longer earlier input.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  HMODULE h = LoadLibraryExW(u"FUZZED.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!h) return;
  std::vector<ResourceEntry> entries;
  qv::platform::ParseResourceSection(section, entries, nullptr);
  for (const ResourceEntry& e : entries) {
    // MAKEINTRESOURCEW carries only a number, so entries named by a string are left out.
    if (!e.name.IsNumber()) continue;
    LPCWSTR name = MAKEINTRESOURCEW(e.name.number);
    if (e.type == ResourceId::Number(kRtBitmap)) {
      for (UINT flags : {0u, LR_CREATEDIBSECTION})
        if (HANDLE b = LoadImageW(h, name, IMAGE_BITMAP, 0, 0, flags)) DeleteObject(b);
      // A size of 7 by 5 asks for scaling, where the zeros above ask for the bitmap's own size.
      if (HANDLE b = LoadImageW(h, name, IMAGE_BITMAP, 7, 5, LR_CREATEDIBSECTION)) DeleteObject(b);
    } else if (e.type == ResourceId::Number(kRtGroupIcon)) {
      if (HICON icon = static_cast<HICON>(LoadImageW(h, name, IMAGE_ICON, 0, 0, 0))) {
        ICONINFO info{};
        if (GetIconInfo(icon, &info)) {
          // GetIconInfo hands out new copies of both bitmaps; they are freed here apart from the
          // icon, or a long run would use up handles.
          DeleteObject(info.hbmColor);
          DeleteObject(info.hbmMask);
        }
        DestroyIcon(icon);
      }
      // LoadIconW gives a shared icon, which must not be destroyed, so the result is dropped.
      LoadIconW(h, name);
    } else if (HRSRC r = FindResourceExW(h, e.type.IsNumber() ? MAKEINTRESOURCEW(e.type.number) : e.type.name.c_str(),
                                         name, e.language)) {
      const auto* p = static_cast<const volatile BYTE*>(LockResource(LoadResource(h, r)));
      const DWORD n = SizeofResource(h, r);
      // Touching the last byte shows that the reported size is really readable: for n = 10 it
      // reads p[9]. The volatile pointer keeps the compiler from removing the read.
      if (p && n) (void)p[n - 1];
    }
  }
  FreeLibrary(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  // Input without the ELF mark is taken as a bare resource section. The literal is split because
  // \x7FE would otherwise be read as one hex escape.
  if (size < 4 || std::memcmp(data, "\x7F" "ELF", 4) != 0) {
    CheckEntries(bytes);
    return 0;
  }
  auto read = [&](std::uint64_t offset, void* out, std::size_t n) {
    // Testing offset first keeps size - offset from wrapping, and offset + n is never formed. With
    // size 100, offset 90 and n 20, 20 > 10 refuses the read.
    if (offset > size || n > size - offset) return false;
    std::memcpy(out, data + offset, n);
    return true;
  };
  qv::platform::detail::ElfRange range;
  if (qv::platform::detail::FindElfSection(read, size, QV_RSRC_SECTION, range) != qv::platform::detail::ElfLookup::kFound)
    return 0;
  const std::span<const BYTE> section = bytes.subspan(range.offset, range.size);
  CheckEntries(section);
  LoadThroughTheReader(data, size, section);
  return 0;
}
