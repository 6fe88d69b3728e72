#include "file/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <map>
#include <mutex>

#include "file/wide.h"

namespace qv::platform::detail {
namespace {

struct Listed {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  std::shared_ptr<const std::vector<FolderName>> names;
};

// A change of the folder's names made within this long of its last one may leave its time as it
// was (file systems keep it in ticks, some in whole seconds): the listing of a folder changed
// that recently is used once, not kept. One changed before that shows any later change in its
// time.
constexpr long long kSettleNs = 2'000'000'000LL;
// Folders kept at most: a process looks in its driver folder and a few of the store's.
constexpr std::size_t kMaxFolders = 16;

long long Ns(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::shared_ptr<const std::vector<FolderName>> List(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return nullptr;
  auto names = std::make_shared<std::vector<FolderName>>();
  try {
    while (dirent* e = ::readdir(d)) {
      std::u16string folded = Utf8ToUtf16(e->d_name);
      for (char16_t& c : folded) c = FoldCase(c);
      names->push_back(FolderName{e->d_name, std::move(folded)});
    }
  } catch (...) {
    ::closedir(d);
    throw;
  }
  ::closedir(d);
  return names;
}

}  // namespace

std::shared_ptr<const std::vector<FolderName>> FolderNames(const std::string& dir) {
  static std::mutex lock;
  static std::map<std::string, Listed> known;
  struct stat before {};
  if (::stat(dir.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) return nullptr;
  {
    std::lock_guard hold(lock);
    auto it = known.find(dir);
    if (it != known.end()) {
      const Listed& l = it->second;
      if (l.dev == before.st_dev && l.ino == before.st_ino && Same(l.mtime, before.st_mtim) &&
          Same(l.ctime, before.st_ctim)) {
        return l.names;
      }
      known.erase(it);
    }
  }
  std::shared_ptr<const std::vector<FolderName>> names = List(dir);
  if (!names) return nullptr;
  // Kept only when the folder did not change while it was listed and its names last changed
  // well before now.
  struct stat after {};
  timespec now{};
  if (::stat(dir.c_str(), &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino &&
      Same(after.st_mtim, before.st_mtim) && Same(after.st_ctim, before.st_ctim) &&
      ::clock_gettime(CLOCK_REALTIME, &now) == 0 &&
      Ns(now) - Ns(before.st_mtim) > kSettleNs) {
    std::lock_guard hold(lock);
    if (known.size() >= kMaxFolders) known.clear();
    known[dir] = Listed{before.st_dev, before.st_ino, before.st_mtim, before.st_ctim, names};
  }
  return names;
}

}  // namespace qv::platform::detail
