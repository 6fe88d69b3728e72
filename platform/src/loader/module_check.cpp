/*
 * Decides from its ELF header and version record whether a file is a module of this platform,
 * without running it, and copies modules that pass. Both entry points map the Windows path, open
 * the file as an OwnFile and give it to CheckOpen. CopyModuleFile then copies through that same
 * descriptor, so a file swapped in at the path after the check is not what gets copied. Open has
 * to come first, since it stores the size that bounds Read.
 */
#include "platform/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "loader/elf_section.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include "platform/version.h"

namespace qv::platform {
namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
// On other processors the header has to say EM_NONE, so modules built for a real machine are
// refused.
constexpr Elf64_Half kMachine = EM_NONE;
#endif

// An open descriptor of a regular file reached without a link.
class OwnFile {
 public:
  ~OwnFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // kModule here means only that a regular file is open; CheckOpen decides whether it is a module.
  ModuleFileCheck Open(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link as the last part of the path is answered with
    // kNotRegularFile.
    if (::lstat(path.c_str(), &st) != 0) return ModuleFileCheck::kMissing;
    if (!S_ISREG(st.st_mode)) return ModuleFileCheck::kNotRegularFile;
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO put in its place since the lstat is refused.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd_ < 0) return errno == ENOENT ? ModuleFileCheck::kMissing : ModuleFileCheck::kNotRegularFile;
    // Asked again of the descriptor, because the path may have come to name another file since the
    // lstat. The size is taken from this answer.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ModuleFileCheck::kNotRegularFile;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return ModuleFileCheck::kModule;
  }
  bool Read(std::uint64_t offset, void* out, std::size_t n) const {
    // Written as a subtraction so that a large offset from the file cannot wrap the sum.
    if (offset > size_ || n > size_ - offset) return false;
    auto* p = static_cast<unsigned char*>(out);
    while (n != 0) {
      const ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(offset));
      // A signal may interrupt the read before any byte arrives; that is retried, while 0 means
      // the file was cut short.
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      p += r;
      offset += static_cast<std::uint64_t>(r);
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

ModuleFileCheck CheckOpen(const OwnFile& file) {
  Elf64_Ehdr header{};
  // The header is read straight into the 64-bit structure, so 32-bit and big-endian files are
  // refused. Position-independent programs are ET_DYN too, so this test alone does not prove a
  // library.
  if (!file.Read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN ||
      header.e_machine != kMachine)
    return ModuleFileCheck::kNotSharedObject;
  detail::ElfRange range;
  const auto reader = [&file](std::uint64_t offset, void* out, std::size_t n) { return file.Read(offset, out, n); };
  switch (detail::FindElfSection(reader, file.size(), ".qv_version", range)) {
    case detail::ElfLookup::kNotElf:
      return ModuleFileCheck::kNotSharedObject;
    case detail::ElfLookup::kNoSection:
      return ModuleFileCheck::kNoVersionRecord;
    case detail::ElfLookup::kFound:
      break;
  }
  QV_VERSION_RECORD record{};
  // Only the first-version part is read; later fields stay zero. cbSize must be one of the two
  // known sizes and fit the section, so a record that claims more bytes than its section holds is
  // refused.
  if (range.size < QV_VERSION_RECORD_V1_SIZE || !file.Read(range.offset, &record, QV_VERSION_RECORD_V1_SIZE) ||
      record.dwMagic != QV_VERSION_RECORD_MAGIC || record.fixed.dwSignature != VS_FFI_SIGNATURE ||
      (record.cbSize != QV_VERSION_RECORD_V1_SIZE && record.cbSize != sizeof record) || record.cbSize > range.size)
    return ModuleFileCheck::kNoVersionRecord;
  return ModuleFileCheck::kModule;
}

}  // namespace

// A path that cannot be mapped and an exception both count as kMissing.
ModuleFileCheck CheckModuleFile(std::u16string_view windowsPath) {
  try {
    const std::string path = MapPath(windowsPath);
    if (path.empty()) return ModuleFileCheck::kMissing;
    OwnFile file;
    const ModuleFileCheck opened = file.Open(path);
    return opened != ModuleFileCheck::kModule ? opened : CheckOpen(file);
  } catch (...) {
    return ModuleFileCheck::kMissing;
  }
}

DWORD CopyModuleFile(std::u16string_view source, std::u16string_view target) {
  try {
    const std::string from = MapPath(source);
    std::string to = MapPath(target);
    // Module files live under their shared-object name, where the loader looks for "X.DLL".
    if (to.size() > 4) {
      std::string extension = to.substr(to.size() - 4);
      // Folds ASCII letters for the comparison only: "Tool.DLL" becomes "Tool.so", with the stem's
      // case kept.
      for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (extension == ".dll") to = to.substr(0, to.size() - 4) + ".so";
    }
    if (from.empty() || to.empty()) return ERROR_PATH_NOT_FOUND;
    OwnFile file;
    switch (file.Open(from)) {
      case ModuleFileCheck::kModule:
        break;
      case ModuleFileCheck::kMissing:
        return ERROR_FILE_NOT_FOUND;
      // Links, folders and devices end here, as does a file that exists but cannot be opened.
      default:
        return ERROR_ACCESS_DENIED;
    }
    // Tested before the target is staged, so a bad source causes no writing.
    if (CheckOpen(file) != ModuleFileCheck::kModule) return ERROR_BAD_EXE_FORMAT;
    StagedFile staged(to);
    if (!staged.Open()) return staged.error() == EACCES ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
    unsigned char buffer[65536];
    // The size at opening sets the end: 70000 bytes go as 65536 and then 4464. Read fills the
    // whole piece or fails, so a source cut meanwhile stops the copy.
    for (std::uint64_t at = 0; at < file.size();) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, file.size() - at));
      if (!file.Read(at, buffer, n) || !staged.Write(buffer, n)) return ERROR_WRITE_FAULT;
      at += n;
    }
    // Commit comes last, and each failure before it returns without reaching it.
    if (!staged.UseUmaskMode() || !staged.Commit()) return ERROR_WRITE_FAULT;
    return 0;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace qv::platform
