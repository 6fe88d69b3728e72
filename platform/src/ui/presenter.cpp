// The live presenter's entry points. Its XCB side is a library of its own, opened beside this
// one when a presenter is first opened: a process that never shows a window live (every print
// job) maps neither it nor XCB and the X11 libraries beneath it.
#include "platform/presenter.h"

#include <dlfcn.h>

#include <mutex>

#include "ui/live_display.h"

namespace qv::platform {
namespace {

const LiveDisplay* g_live = nullptr;  // set once a presenter has opened the library

#ifdef QV_LIVE_LIBRARY
const LiveDisplay* LoadLiveDisplay(std::string& error) {
  static const LiveDisplay* table = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    // The library lies beside this one, as the build and an installed tree both put it.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&LoadLiveDisplay), &self) == 0 || self.dli_fname == nullptr) {
      failure = "the platform library cannot find its own folder";
      return;
    }
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + QV_LIVE_LIBRARY;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure = std::string("the X11 presenter cannot be loaded: ") + dlerror();
      return;
    }
    auto entry = reinterpret_cast<LiveDisplayEntry>(dlsym(library, "QvLiveDisplay"));
    table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr) failure = "the X11 presenter library has no presenter";
  });
  if (table == nullptr) error = failure;
  return table;
}
#endif

}  // namespace

std::unique_ptr<LivePresenter> LivePresenter::Open(std::string& error) {
#ifdef QV_LIVE_LIBRARY
  const LiveDisplay* live = LoadLiveDisplay(error);
  if (live == nullptr || !live->open(error)) return nullptr;
  g_live = live;
  return std::unique_ptr<LivePresenter>(new LivePresenter());
#else
  error = "the platform was built without X11";
  return nullptr;
#endif
}

LivePresenter::~LivePresenter() {
  if (g_live != nullptr) g_live->close();
}

void PresentWindows() {
  if (g_live != nullptr) g_live->present();
}

unsigned long long ShownWindowId(HWND top) { return g_live != nullptr ? g_live->shownId(top) : 0; }

}  // namespace qv::platform
