// The hand-over of the print-time prompts' answers at job start: per-user values read once
// and deleted with the sizes of the hand-over table, passwords unprotected for the current
// user; the kiosk pause; PDF to a file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/PlayStateUtil.h"
#include "lists/HandOverTake.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"

using namespace qv::controller;

using qv::lists::HandOverJobKey;
using qv::lists::StoreTakenText;
using qv::lists::TakeJobPassword;
using qv::lists::TakeJobText;
using qv::lists::TakeJobValue;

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
  const std::string key = HandOverJobKey(name.data());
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
    if (TakeJobText(pJob, key, "QvULUserID", &text)) StoreTakenText(userField, static_cast<size_t>(width), text, m_dwCodePage);
    if (TakeJobPassword(pJob, key, "QvULPassword", &text)) {
      StoreTakenText(passwordField, static_cast<size_t>(width), text, m_dwCodePage);
      std::fill(text.begin(), text.end(), u'\0');
    }
  }
  bool opened = false;
  if (TakeJobPassword(pJob, key, "QvManageCode", &text, &opened) && opened) {
    StoreTakenText(setup->jobAccountingCode, sizeof setup->jobAccountingCode, text, m_dwCodePage);
    std::fill(text.begin(), text.end(), u'\0');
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

void CUserDriver::TakeBoxValues(CApiPrintJob* pJob, JOB_PLAY_STATE* state) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  MAIN_PRIVATE_DATA* main = data ? data->GetMainPrivateData() : nullptr;
  if (main == nullptr) return;
  if (PreviewByte(main)) pJob->OpenPreviewPipe();
  const bool takeBox = state == nullptr || !state->bBoxTaken;
  const bool readMailbox = state == nullptr || !state->bMailboxDeleted;
  if (!takeBox && !readMailbox) return;
  const std::string key = HandOverJobKey(data->GetFullPrinterName());
  if (takeBox) qv::lists::TakeBoxHandOver(pJob, key, main, m_dwCodePage);
  if (state != nullptr) state->bBoxTaken = 1;
  if (readMailbox) qv::lists::ReadMailboxHandOver(pJob, key, main);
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
  const std::string key = HandOverJobKey(data->GetFullPrinterName());
  BYTE state = 0;
  DWORD size = 1;
  if (TakeJobValue(pJob, key, "QvPDFFileState", &state, &size)) {
    setup->pdfFileState = static_cast<WORD>((setup->pdfFileState & ~1) | (state & 1));
  } else {
    setup->pdfFileState &= static_cast<WORD>(~1);
  }
  if (filePort || (setup->pdfFileState & 1) || !(setup->pdfOption416 & 1) ||
      (setup->pdfOptions2 & (1u << 16))) {
    return 1;
  }
  // A name longer than 259 characters is not taken (a cut path names another file), and an
  // empty name is no name: a fixed path every user shares would be written in its place.
  std::u16string path;
  if (!TakeJobText(pJob, key, "QvPDFFile", &path) || path.empty()) {
    setup->pdfOption416 &= static_cast<WORD>(~1);
    return 1;
  }
  WCHAR field[260] = {};
  std::copy(path.begin(), path.end(), field);
  std::memcpy(setup->text1396, field, sizeof field);
  return 1;
}
