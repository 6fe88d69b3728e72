// A stand-in for the maker's device configuration tool, for tests only. It records its argument
// vector and answers with the case a test prepared:
//   HKEY_CURRENT_USER\Software\QV Test\VactCase
//     "ModelName", "ReturnVal", "IntrayVal", "OuttrayVal": copied to the answer key when present
//     "Status": copied last (0 when the case has none)
//     "Args": written by the tool, its arguments as REG_MULTI_SZ (program name first)
// The answer key is the one "/O:HKEY_CURRENT_USER\..." names; a first-generation key (the
// maker's key itself) gets "\BIDI Support" appended, as that tool does. QV_VACT_USER names the
// user whose hive the test uses.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

constexpr char16_t kCaseKey[] = u"Software\\QV Test\\VactCase";
constexpr char kUserHive[] = "/O:HKEY_CURRENT_USER\\";

bool CopyValue(HKEY from, HKEY to, const char16_t* name) {
  DWORD type = 0, cb = 0;
  if (RegQueryValueExW(from, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) return false;
  std::vector<BYTE> data(cb);
  if (cb > 0 && RegQueryValueExW(from, name, nullptr, &type, data.data(), &cb) != ERROR_SUCCESS) return false;
  return RegSetValueExW(to, name, 0, type, data.data(), cb) == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* user = std::getenv("QV_VACT_USER"); user != nullptr && *user != 0) {
    qv::platform::Config().userName = qv::U16FromUtf8(user);
  }
  HKEY caseKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kCaseKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &caseKey, nullptr) != ERROR_SUCCESS) {
    return 2;
  }
  std::u16string args;
  std::string answerKey;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    args += qv::U16FromUtf8(arg) + u'\0';
    if (arg.rfind(kUserHive, 0) == 0) answerKey = arg.substr(sizeof kUserHive - 1);
  }
  args += u'\0';
  RegSetValueExW(caseKey, u"Args", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(args.data()),
                 static_cast<DWORD>(args.size() * sizeof(char16_t)));
  if (answerKey.empty()) return 3;
  if (answerKey.find("BIDI Support") == std::string::npos) answerKey += "\\BIDI Support";
  HKEY out = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, qv::U16FromUtf8(answerKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &out, nullptr) != ERROR_SUCCESS) {
    return 4;
  }
  for (const char16_t* name : {u"ModelName", u"ReturnVal", u"IntrayVal", u"OuttrayVal"}) CopyValue(caseKey, out, name);
  if (!CopyValue(caseKey, out, u"Status")) {
    const BYTE done = 0;
    RegSetValueExW(out, u"Status", 0, REG_BINARY, &done, 1);
  }
  RegCloseKey(out);
  RegCloseKey(caseKey);
  return 0;
}
