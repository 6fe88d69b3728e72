// Values worked out from the store, kept for the process while the store is unchanged.
#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/store.h"
#include "store/store_db.h"

namespace qv::platform {
namespace {

struct Derived {
  std::string key;
  StoreStamp made;
  std::vector<unsigned char> bytes;
};

// A handful of printers' values at most: a process prints on one or two.
constexpr std::size_t kMaxDerived = 8;

std::mutex& DerivedLock() {
  static std::mutex lock;
  return lock;
}
std::deque<Derived>& DerivedList() {
  static std::deque<Derived> list;
  return list;
}

}  // namespace

StoreStamp CurrentStoreStamp() {
  try {
    return store::WithDb([](store::Db& db) {
      const store::Db::Version v = db.ContentVersion();
      StoreStamp s;
      s.connection = v.connection;
      s.changes = v.changes;
      s.others = v.others;
      s.ends = v.ends;
      // PRAGMA data_version answered -1: the store could not say whether others wrote.
      s.valid = v.others >= 0;
      return s;
    });
  } catch (...) {
    return StoreStamp{};
  }
}

bool FindStoreDerived(std::string_view key, const StoreStamp& now, std::vector<unsigned char>& out) {
  if (!now.valid) return false;
  try {
    std::lock_guard hold(DerivedLock());
    auto& list = DerivedList();
    auto it = std::find_if(list.begin(), list.end(), [&](const Derived& d) { return d.key == key; });
    if (it == list.end()) return false;
    if (!(it->made == now)) {
      // The store changed since: what was worked out from it may no longer hold.
      list.erase(it);
      return false;
    }
    out = it->bytes;
    return true;
  } catch (...) {
    return false;
  }
}

void PutStoreDerived(std::string key, const StoreStamp& made, std::vector<unsigned char> bytes) {
  if (!made.valid) return;
  try {
    std::lock_guard hold(DerivedLock());
    auto& list = DerivedList();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Derived& d) { return d.key == key; }), list.end());
    while (list.size() >= kMaxDerived) list.pop_front();
    list.push_back(Derived{std::move(key), made, std::move(bytes)});
  } catch (...) {
    // Without the entry the value is worked out again next time.
  }
}

}  // namespace qv::platform
