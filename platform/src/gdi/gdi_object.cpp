/*
 * Maps handles to the GDI objects they own, all in one process-wide table behind one mutex.
 * Registering stores an object under a fresh handle, and lookups give back a plain pointer that
 * carries no reference. Selection counts decide when a destroyed object goes: at once if nothing
 * holds it, otherwise in the release that brings its count to zero.
 */
#include "gdi/gdi_object.h"

#include <mutex>
#include <unordered_map>

namespace qv::platform::gdi {

namespace {

struct Table {
  std::mutex mu;
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  // Handles count up from a value that no small integer or pointer-sized garbage matches
  // by chance; they are never reused within a process.
  std::uintptr_t next = 0x10000;
};

Table& T() {
  // Never destroyed: it must outlive every static destructor that might release objects.
  static Table* t = std::make_unique<Table>().release();
  return *t;
}

}  // namespace

GdiObject::~GdiObject() = default;

int GdiObject::Describe(int, void*, bool) const { return 0; }

HGDIOBJ GdiRegister(std::unique_ptr<GdiObject> obj) {
  if (!obj) return nullptr;
  Table& t = T();
  std::lock_guard lock(t.mu);
  std::uintptr_t id = t.next;
  // Handles run 0x10000, 0x10004, 0x10008 and so on.
  t.next += 4;
  auto h = reinterpret_cast<HGDIOBJ>(id);
  obj->handle = h;
  t.objects.emplace(id, std::move(obj));
  return h;
}

GdiObject* GdiLookup(HGDIOBJ h) {
  if (!h) return nullptr;
  Table& t = T();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == t.objects.end() || it->second->deletePending) return nullptr;
  return it->second.get();
}

GdiObject* GdiLookupHeld(HGDIOBJ h) {
  if (!h) return nullptr;
  Table& t = T();
  std::lock_guard lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second.get();
}

// The caller holds t.mu. The object moves into keep, so its destructor runs when the caller's
// variable goes, after the unlock; the mutex is not recursive, and a destructor that calls
// GdiRelease under it would deadlock.
static void EraseLocked(Table& t, std::uintptr_t id, std::unique_ptr<GdiObject>& keep) {
  auto it = t.objects.find(id);
  if (it == t.objects.end()) return;
  keep = std::move(it->second);
  t.objects.erase(it);
}

bool GdiDestroy(HGDIOBJ h) {
  if (!h) return false;
  Table& t = T();
  std::unique_ptr<GdiObject> doomed;  // destroyed outside the lock: a DC releases its objects
  {
    std::lock_guard lock(t.mu);
    auto id = reinterpret_cast<std::uintptr_t>(h);
    auto it = t.objects.find(id);
    if (it == t.objects.end() || it->second->deletePending) return false;
    GdiObject* o = it->second.get();
    if (o->stock) return true;
    if (o->selectCount > 0) {
      // With a count of 2, the object stays in the table through the first GdiRelease and goes in
      // the second; meanwhile GdiLookup and a repeated GdiDestroy treat the handle as unknown.
      o->deletePending = true;
      return true;
    }
    EraseLocked(t, id, doomed);
  }
  return true;
}

void GdiAddRef(GdiObject* o) {
  if (!o) return;
  std::lock_guard lock(T().mu);
  ++o->selectCount;
}

void GdiRelease(GdiObject* o) {
  if (!o) return;
  Table& t = T();
  std::unique_ptr<GdiObject> doomed;
  {
    std::lock_guard lock(t.mu);
    if (o->selectCount > 0) --o->selectCount;
    if (o->selectCount == 0 && o->deletePending && !o->stock)
      EraseLocked(t, reinterpret_cast<std::uintptr_t>(o->handle), doomed);
  }
}

__attribute__((weak)) std::unique_ptr<GdiObject> GdiCreateStockFont(int) { return nullptr; }

// Counts registered stock objects and those pending deletion too.
std::size_t GdiObjectCount() {
  Table& t = T();
  std::lock_guard lock(t.mu);
  return t.objects.size();
}

}  // namespace qv::platform::gdi
