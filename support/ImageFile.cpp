#include "ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::host {

FilePtr OpenRegularFile(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is not a regular file";
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    error = "cannot open " + path;
    return nullptr;
  }
  return FilePtr(f);
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error) {
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return false;
  out.clear();
  const auto tooLarge = [&] {
    error = path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return false;
  };
  // The size the file has now, for one buffer of it; the reads below still stop at the cap,
  // whatever it has grown to since.
  struct stat st {};
  if (::fstat(::fileno(f.get()), &st) == 0 && st.st_size > 0) {
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
    out.reserve(static_cast<std::size_t>(st.st_size));
  }
  std::uint8_t buf[65536];
  while (true) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    if (out.size() + n > maxBytes) return tooLarge();
    out.insert(out.end(), buf, buf + n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace qv::host
