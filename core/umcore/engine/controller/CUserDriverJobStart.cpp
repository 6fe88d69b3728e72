// The hand-over of the print-time prompts' answers at job start: per-user values read once
// and deleted, passwords unprotected for the current user; the kiosk pause; PDF to a file.
#include <cstring>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/PlayStateUtil.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"

using namespace qv::controller;

namespace {

constexpr char16_t kUserKeyPrefix[] = u"Software\\Zezuzir Adur\\";
// Large enough for any protected password blob of the prompts.
constexpr DWORD kProtectedMax = 4096;

std::string UserKey(const WCHAR* printer) {
  return qv::Utf8FromU16(std::u16string(kUserKeyPrefix) + (printer ? printer : u""));
}

// The wide text of a taken value, cut at its first zero.
std::u16string WideText(const std::vector<BYTE>& bytes, DWORD size) {
  std::u16string text;
  for (DWORD i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// A protected value, unprotected; empty when it does not unprotect.
std::u16string Unprotect(const std::vector<BYTE>& blob, DWORD size) {
  DATA_BLOB in{size, const_cast<BYTE*>(blob.data())};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return {};
  }
  std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  std::u16string text = WideText(plain, static_cast<DWORD>(plain.size()));
  std::fill(plain.begin(), plain.end(), 0);
  return text;
}

bool TakeText(CApiPrintJob* job, const std::string& key, const char* name,
              std::u16string* text) {
  std::vector<BYTE> buffer(520, 0);
  DWORD size = 520;
  if (!job->TakeUserValue(key.c_str(), name, buffer.data(), &size)) return false;
  *text = WideText(buffer, size);
  return true;
}

bool TakeProtected(CApiPrintJob* job, const std::string& key, const char* name,
                   std::u16string* text) {
  std::vector<BYTE> buffer(kProtectedMax, 0);
  DWORD size = kProtectedMax;
  if (!job->TakeUserValue(key.c_str(), name, buffer.data(), &size)) return false;
  *text = Unprotect(buffer, size);
  std::fill(buffer.begin(), buffer.end(), 0);
  return true;
}

}  // namespace

void CUserDriver::StripLeadingServerMark(WCHAR* pszName) {
  if (!pszName || pszName[0] != u'\\') return;
  size_t n = std::char_traits<char16_t>::length(pszName);
  if (n < 2) return;
  std::char_traits<char16_t>::move(pszName, pszName + 2, n - 1);
}

void CUserDriver::TakeLoginValues(CApiPrintJob* pJob) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  PRINTER_SETUP_BLOCK* setup = data ? data->GetPrinterSetup() : nullptr;
  if (setup == nullptr) return;
  std::vector<WCHAR> name;
  if (const WCHAR* full = data->GetFullPrinterName()) {
    name.assign(full, full + std::char_traits<char16_t>::length(full));
  }
  name.push_back(0);
  StripLeadingServerMark(name.data());
  const std::string key = UserKey(name.data());
  WORD layout = 0xFFFF;
  if (BYTE* base = data->GetBaseFeatures()) layout = Read<WORD>(base, 258);
  char* userField = nullptr;
  char* passwordField = nullptr;
  int width = 0;
  if (layout == 0) {
    userField = setup->userLoginName;
    passwordField = setup->userLoginPassword;
    width = 17;
  } else if (layout == 1) {
    userField = setup->promptLoginName;
    passwordField = setup->promptLoginPassword;
    width = 129;
  }
  std::u16string text;
  if (userField != nullptr) {
    if (TakeText(pJob, key, "QvULUserID", &text)) {
      std::memset(userField, 0, static_cast<size_t>(width));
      ToNarrow(userField, width, text.c_str(), false);
      userField[width - 1] = 0;
    }
    if (TakeProtected(pJob, key, "QvULPassword", &text)) {
      std::memset(passwordField, 0, static_cast<size_t>(width));
      ToNarrow(passwordField, width, text.c_str(), false);
      passwordField[width - 1] = 0;
      std::fill(text.begin(), text.end(), u'\0');
    }
  }
  if (TakeText(pJob, key, "QvManageCode", &text)) {
    std::memset(setup->jobAccountingCode, 0, sizeof setup->jobAccountingCode);
    ToNarrow(setup->jobAccountingCode, sizeof setup->jobAccountingCode, text.c_str(), false);
    setup->jobAccountingCode[sizeof setup->jobAccountingCode - 1] = 0;
  }
}

void CUserDriver::PauseKioskJob(CApiPrintJob* pJob) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  if (data == nullptr) return;
  DWORD kiosk = 0, size = sizeof kiosk;
  if (!data->GetPrinterRegData("QVKioskSessionActive", &kiosk, &size) || kiosk == 0) return;
  JOB_IDENTITY* id = pJob->GetJobIdentity();
  DWORD needed = 0;
  if (GetJobW(id->hPrinter, id->dwJobId, 1, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return;
  }
  std::vector<BYTE> buffer(needed);
  if (!GetJobW(id->hPrinter, id->dwJobId, 1, buffer.data(), needed, &needed)) return;
  SetJobW(id->hPrinter, id->dwJobId, 1, buffer.data(), JOB_CONTROL_PAUSE);
}

void CUserDriver::TakeBoxValues(CApiPrintJob* pJob) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  MAIN_PRIVATE_DATA* main = data ? data->GetMainPrivateData() : nullptr;
  if (main == nullptr) return;
  const std::string key = UserKey(data->GetFullPrinterName());
  if (PreviewByte(main)) pJob->OpenPreviewPipe();
  std::u16string text;
  if (TakeProtected(pJob, key, "QvBoxPassword", &text)) {
    std::memset(main->text854, 0, sizeof main->text854);
    ToNarrow(main->text854, sizeof main->text854, text.c_str(), false);
    main->text854[sizeof main->text854 - 1] = 0;
    std::fill(text.begin(), text.end(), u'\0');
  }
  // The prompts store 2 bytes under REG_DWORD; a whole DWORD is read for its low word.
  DWORD box = 0;
  DWORD size = sizeof box;
  if (pJob->TakeUserValue(key.c_str(), "QvBoxNumber", &box, &size) && size >= 2) {
    main->word852 = static_cast<WORD>(box & 0xFFFF);
  }
  size = 1;
  pJob->ReadRegistryA(HKEY_CURRENT_USER, key.c_str(), "QvVMBisSelected", &main->byte476[1], &size);
  size = sizeof main->dword444;
  pJob->ReadRegistryA(HKEY_CURRENT_USER, key.c_str(), "QvVMBEntry", main->dword444, &size);
}

int CUserDriver::OnPDFSaveToFile(CApiPrintJob* pJob) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  PRINTER_SETUP_BLOCK* setup = data ? data->GetPrinterSetup() : nullptr;
  if (setup == nullptr || setup->pdlCode != 7) return 1;
  bool filePort = false;
  DWORD needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::vector<BYTE> buffer(needed);
    if (data->GetPrinterInfo(2, buffer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      filePort = info->pPortName != nullptr &&
                 std::u16string(info->pPortName).find(u"FILE") != std::u16string::npos;
    }
  }
  const std::string key = UserKey(data->GetFullPrinterName());
  BYTE state = 0;
  DWORD size = 1;
  if (pJob->TakeUserValue(key.c_str(), "QvPDFFileState", &state, &size)) {
    setup->pdfFileState = static_cast<WORD>((setup->pdfFileState & ~1) | (state & 1));
  } else {
    setup->pdfFileState &= static_cast<WORD>(~1);
  }
  if (filePort || (setup->pdfFileState & 1) || !(setup->pdfOption416 & 1) ||
      (setup->pdfOptions2 & (1u << 16))) {
    return 1;
  }
  std::memset(setup->text1396, 0, sizeof setup->text1396);
  size = sizeof setup->text1396;
  // An empty name is no name: a fixed path every user shares would be written in its place.
  if (!pJob->TakeUserValue(key.c_str(), "QvPDFFile", setup->text1396, &size) || size < sizeof(WCHAR) ||
      setup->text1396[0] == 0) {
    setup->pdfOption416 &= static_cast<WORD>(~1);
  }
  // A name that fills the field without its terminating zero is not a name.
  setup->text1396[259] = 0;
  return 1;
}
