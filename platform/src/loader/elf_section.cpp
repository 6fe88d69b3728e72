/*
 * Walks the section table of an ELF image through a reader callback and copies out one named
 * section. ReadElfSection opens an InspectedFile, passes its reader to FindElfSection and then
 * reads the range found through the same descriptor. Open records the size and times that Read
 * uses as its limit and Unchanged compares later; before Open is called, both return false.
 */
#include "loader/elf_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace qv::platform::detail {
namespace {

// Builds the value from the highest byte down, so 34 12 gives 0x1234 whatever the host's byte
// order or the pointer's alignment. At most 8 bytes fit.
std::uint64_t Le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

ElfLookup FindElfSection(const ElfReader& read, std::uint64_t fileSize, std::string_view name, ElfRange& out) {
  auto readAt = [&](std::uint64_t offset, void* to, std::size_t n) {
    // Subtracting from fileSize cannot wrap, as offset + n could with values taken from the file.
    // With 100 bytes and offset 90, n may be at most 10.
    return offset <= fileSize && n <= fileSize - offset && read(offset, to, n);
  };
  unsigned char eh[64];
  // The 32-bit header has 52 bytes, so both classes pass this first read. The string is split
  // because E is a hex digit and would otherwise join the \x7F escape.
  if (!readAt(0, eh, 52) || std::memcmp(eh, "\x7F" "ELF", 4) != 0 || eh[5] != 1) return ElfLookup::kNotElf;
  const bool is64 = eh[4] == 2;
  if (!is64 && eh[4] != 1) return ElfLookup::kNotElf;
  if (is64 && !readAt(0, eh, 64)) return ElfLookup::kNotElf;
  const std::uint64_t shoff = is64 ? Le(eh + 0x28, 8) : Le(eh + 0x20, 4);
  const std::uint64_t shentsize = is64 ? Le(eh + 0x3A, 2) : Le(eh + 0x2E, 2);
  const std::uint64_t shnum = is64 ? Le(eh + 0x3C, 2) : Le(eh + 0x30, 2);
  const std::uint64_t shstrndx = is64 ? Le(eh + 0x3E, 2) : Le(eh + 0x32, 2);
  const std::uint64_t minEntry = is64 ? 64 : 40;
  // An entry may be larger than minEntry, since shentsize serves as the stride, but not smaller
  // than the fields read below.
  if (shnum == 0 || shentsize < minEntry || shstrndx >= shnum) return ElfLookup::kNotElf;
  // Both factors are 16-bit values, so the product cannot overflow.
  if (shoff > fileSize || shnum * shentsize > fileSize - shoff) return ElfLookup::kNotElf;

  struct Section {
    std::uint64_t name, type, offset, size;
  };
  auto section = [&](std::uint64_t i, Section& s) {
    unsigned char sh[64];
    if (!readAt(shoff + i * shentsize, sh, minEntry)) return false;
    s.name = Le(sh, 4);
    s.type = Le(sh + 4, 4);
    s.offset = is64 ? Le(sh + 0x18, 8) : Le(sh + 0x10, 4);
    s.size = is64 ? Le(sh + 0x20, 8) : Le(sh + 0x14, 4);
    return true;
  };
  Section names;
  if (!section(shstrndx, names) || names.offset > fileSize || names.size > fileSize - names.offset)
    return ElfLookup::kNotElf;
  // The name with its NUL, compared in place.
  std::string wanted(name);
  // Comparing the NUL too makes the match exact: ".qv_version2" differs from ".qv_version" at the
  // twelfth byte.
  wanted.push_back('\0');
  std::string candidate(wanted.size(), '\0');
  for (std::uint64_t i = 0; i < shnum; ++i) {
    Section s;
    if (!section(i, s)) return ElfLookup::kNotElf;
    // A name that starts too near the end of the name table to hold the wanted one cannot match,
    // so its section is passed over rather than failing the file.
    if (s.type == 8 /* SHT_NOBITS */ || s.name >= names.size || names.size - s.name < wanted.size()) continue;
    if (!readAt(names.offset + s.name, candidate.data(), candidate.size())) return ElfLookup::kNotElf;
    if (candidate != wanted) continue;
    if (s.offset > fileSize || s.size > fileSize - s.offset) return ElfLookup::kNotElf;
    out.offset = s.offset;
    out.size = s.size;
    return ElfLookup::kFound;
  }
  return ElfLookup::kNoSection;
}

InspectedFile::~InspectedFile() {
  if (fd_ >= 0) ::close(fd_);
}

DWORD InspectedFile::Open(const std::string& path) {
  // O_NONBLOCK: a FIFO planted in place of a library must not hang the reader.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // ENOTDIR means that a part of the path is not a folder, which counts as a missing file.
  if (fd_ < 0) return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_BAD_FORMAT;
  size_ = static_cast<std::uint64_t>(st.st_size);
  mtimeSec_ = st.st_mtim.tv_sec;
  mtimeNsec_ = st.st_mtim.tv_nsec;
  ctimeSec_ = st.st_ctim.tv_sec;
  ctimeNsec_ = st.st_ctim.tv_nsec;
  return 0;
}

// The change time is compared as well because a program can set the modification time back, and
// doing so moves the change time.
bool InspectedFile::Unchanged() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size_ &&
         st.st_mtim.tv_sec == mtimeSec_ && st.st_mtim.tv_nsec == mtimeNsec_ && st.st_ctim.tv_sec == ctimeSec_ &&
         st.st_ctim.tv_nsec == ctimeNsec_;
}

bool InspectedFile::Read(std::uint64_t offset, void* out, std::size_t n) const {
  if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
  auto* p = static_cast<unsigned char*>(out);
  while (n) {
    ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(offset));
    // pread may deliver fewer bytes than asked, hence the loop; 0 here means the file was cut
    // after Open.
    if (r <= 0) return false;
    p += r;
    offset += static_cast<std::uint64_t>(r);
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

DWORD ReadElfSection(const std::string& path, std::string_view name, std::uint64_t maxSize, std::vector<BYTE>& out) {
  InspectedFile file;
  if (DWORD e = file.Open(path)) return e;
  ElfRange range;
  switch (FindElfSection(file.Reader(), file.Size(), name, range)) {
    case ElfLookup::kNotElf:
      return ERROR_BAD_FORMAT;
    case ElfLookup::kNoSection:
      return ERROR_NOT_FOUND;
    case ElfLookup::kFound:
      break;
  }
  // Checked before the resize, so a huge size in a header cannot cause a huge allocation. An empty
  // section succeeds with out empty.
  if (range.size > maxSize) return ERROR_BAD_FORMAT;
  out.resize(static_cast<std::size_t>(range.size));
  if (!out.empty() && !file.Read(range.offset, out.data(), out.size())) return ERROR_BAD_FORMAT;
  return 0;
}

}  // namespace qv::platform::detail
