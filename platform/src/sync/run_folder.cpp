#include "sync/run_folder.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "file/wide.h"
#include "platform/config.h"
#include "platform/errors.h"

namespace qv::platform::sync {

std::string RunFolder() {
  const std::string& root = Config().root;
  if (root.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string run = root + "/run";
  if (::mkdir(run.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  // Only a real directory of ours: a link or someone else's folder could redirect our sockets.
  struct stat st {};
  if (::lstat(run.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return run;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = detail::FoldCase(c);
  return folded;
}

std::string ObjectFileName(std::string_view prefix, std::u16string_view name, std::string_view suffix) {
  const std::string utf8 = detail::Utf16ToUtf8(name);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(utf8.data(), utf8.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(prefix);
  for (unsigned i = 0; i < 16 && i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  out += suffix;
  return out;
}

}  // namespace qv::platform::sync
