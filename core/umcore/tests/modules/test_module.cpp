// One small module library per role for the module-host tests; the role comes from the build:
// QV_TEST_KIND/QV_TEST_FIRST_INDEX/QV_TEST_FLAGS/QV_TEST_MODULE_ID, or QV_TEST_PLUGIN_LEVEL for a
// user plug-in that hands its commands to the manager's installer.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CApiModuleMgr.h"
#include "CApiPlugIn.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/text.h"

// C linkage keeps the exported names unmangled, so a host can look up plain strings such as
// "GetClass" with GetProcAddress.
#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

class TestObject {
 public:
  virtual ~TestObject() = default;
};

// Passing the function's own address finds the library that contains this code and not the host
// executable. The reference count stays unchanged, so the caller must not free the handle.
HMODULE Self() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Self), &self);
  return self;
}

[[maybe_unused]] std::u16string SelfPath() {  // not every kind of test module asks for it
  WCHAR path[260] = {};
  GetModuleFileNameW(Self(), path, 260);
  return path;
}

#ifndef QV_TEST_PLUGIN_LEVEL
std::string Name(DWORD i) { return std::string(QV_TEST_KIND) + std::to_string(i); }
std::string FileTitle() {
  // A path without a backslash is kept whole: rfind then gives npos, and adding 1 wraps to 0.
  std::u16string p = SelfPath();
  return qv::LowBytesFromU16(p.substr(p.rfind(u'\\') + 1));
}
#endif

}  // namespace

QV_EXPORT void* GetClass(const char* name, int version) {
  try {
    // The version is checked before the name, so a mismatch shows the box even for an unknown
    // class. Versions count in hundredths: 13 prints as 0.13.
    if (version != MODULE_INTERFACE_VERSION) {
      char text[128];
      std::snprintf(text, sizeof text, "Driver Version:\t%.2f\nModule Version:\t%.2f", version / 100.0, 0.14);
      MessageBoxA(nullptr, text, "Driver version mismatch!", MB_ICONERROR);
      return nullptr;
    }
    if (name == nullptr) return nullptr;
    if (StrCmpIA(name, "CTestEngine") == 0 || StrCmpIA(name, "CTestControlSets") == 0) {
      // The caller owns the object and gives it back through FreeTestObject. Both class names
      // yield the same type.
      return new TestObject();
    }
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

// Tests destroy the objects inside the module that made them.
QV_EXPORT void FreeTestObject(void* object) { delete static_cast<TestObject*>(object); }

#ifdef QV_TEST_PLUGIN_LEVEL
QV_EXPORT int GetQvpSDKVersion() { return QV_TEST_PLUGIN_LEVEL; }

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* mgr, int argument, ...) {
  if (mgr == nullptr) return MODULE_RESULT_INVALID;
  auto* installer = static_cast<CApiUserPlugInInstaller_110*>(mgr->GetInterface(1));
  if (installer == nullptr) return MODULE_RESULT_NOT_MODULE;
  USER_PLUGIN_INFO info{QV_TEST_SUBID, 0, QV_TEST_MODULE_ID};
  va_list args;
  va_start(args, argument);
  // The pointer is read for every command, so callers must pass one after argument even where the
  // command has no output.
  void* out = va_arg(args, void*);
  va_end(args);
  return installer->RunCommand(command, mgr, &info, Self(), argument, out);
}
#else
QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* mgr, int argument, ...) {
  if (mgr == nullptr) return MODULE_RESULT_INVALID;
  va_list args;
  va_start(args, argument);
  void* out = va_arg(args, void*);
  va_end(args);
  MODULE_REGISTRY_ENTRY e{};
  switch (command) {
    case MODULE_CMD_INSTALL: {
      if (!mgr->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
      // The search stops at the first free index or at this module's own record, so a second
      // install overwrites in place and adds no duplicate.
      DWORD i = QV_TEST_FIRST_INDEX;
      while (mgr->GetModuleRegistryEntry(Name(i).c_str(), &e) && e.dwModuleId != QV_TEST_MODULE_ID) ++i;
      MODULE_REGISTRY_ENTRY r{};
      r.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
      std::string title = FileTitle();
      // strncpy writes no terminator for a title of 31 or more characters; the NUL then comes from
      // r being zeroed.
      std::strncpy(r.szEngineFile, title.c_str(), 31);
      std::strncpy(r.szUIFile, title.c_str(), 31);
      std::strcpy(r.szEngineClass, "CTestEngine");
      std::strcpy(r.szUIClass, "CTestControlSets");
      r.dwModuleId = QV_TEST_MODULE_ID;
      r.dwFlags = QV_TEST_FLAGS;
      r.qwFileVersion = mgr->GetFileVersion(SelfPath().c_str());
      return mgr->SetModuleRegistryEntry(Name(i).c_str(), &r) ? MODULE_RESULT_OK : MODULE_RESULT_WRITE_FAILED;
    }
    case MODULE_CMD_UNINSTALL:
      // The return follows the removal at once, because the records behind may have moved down and
      // i would then name another one.
      for (DWORD i = 1; mgr->GetModuleRegistryEntry(Name(i).c_str(), &e); ++i) {
        if (e.dwModuleId == QV_TEST_MODULE_ID) {
          mgr->RemoveModuleRegistryEntry(QV_TEST_KIND, i);
          return MODULE_RESULT_OK;
        }
      }
      return MODULE_RESULT_NOT_FOUND;
    case MODULE_CMD_QUERY: {
      auto* s = static_cast<MODULE_STATE_INFO*>(out);
      if (s == nullptr) return MODULE_RESULT_INVALID;
      std::u16string path = SelfPath();
      // copy() appends no terminator, so the buffer is zeroed first.
      std::memset(s->szPath, 0, sizeof s->szPath);
      path.copy(s->szPath, 259);
      s->bStandard = QV_TEST_STANDARD;
      s->qwFileVersion = mgr->GetFileVersion(path.c_str());
      // These defaults stand when the loop below reaches the end of the list without meeting this
      // module's id.
      s->dwState = MODULE_STATE_NOT_INSTALLED;
      s->qwRegisteredVersion = 0;
      for (DWORD i = QV_TEST_FIRST_INDEX; mgr->GetModuleRegistryEntry(Name(i).c_str(), &e); ++i) {
        if (e.dwModuleId == QV_TEST_MODULE_ID) {
          s->dwState = (e.dwFlags & MODULE_FLAG_LOAD) ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED;
          s->qwRegisteredVersion = e.qwFileVersion;
          break;
        }
      }
      return MODULE_RESULT_OK;
    }
    default:
      return MODULE_RESULT_UNKNOWN_COMMAND;
  }
}
#endif
