#include "job/PrintJob.h"

#include <algorithm>
#include <cstring>

#include "draw_records.h"
#include "main_private_data.h"
#include "pagefile/CPageBuffer.h"
#include "players/RectClipRing.h"
#include "model_record.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/window.h"
#include "preview/PreviewPipeClient.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

CPrintJob::CPrintJob(const JOB_IDENTITY* identity, DWORD platform, CApiPrinterData* printerData)
    : platform_(platform) {
  fontDc_ = std::make_unique<CFontDC>(platform == 0 ? 2 : platform);
  objects_ = std::make_unique<CObjectStore>(this, fontDc_.get());
  ring_ = std::make_unique<CRectClipRing>();
  if (identity != nullptr) {
    identity_.hPrinter = identity->hPrinter;
    identity_.dwJobId = identity->dwJobId;
    identity_.dwReserved = identity->dwReserved;
    auto copy = [](WCHAR* dst, const WCHAR* src, size_t n) {
      size_t i = 0;
      for (; i + 1 < n && src[i]; ++i) dst[i] = src[i];
      dst[i] = 0;
    };
    copy(identity_.szDriverName, identity->szDriverName, 260);
    copy(identity_.szText, identity->szText, 128);
    copy(identity_.szDriverPath, identity->szDriverPath, 260);
    copy(identity_.szDataFile, identity->szDataFile, 260);
    copy(identity_.szConfigFile, identity->szConfigFile, 260);
    copy(identity_.szText2, identity->szText2, 260);
    for (WCHAR& c : identity_.szDriverName) {
      if (c == u',') {
        c = 0;
        break;
      }
      if (c == 0) break;
    }
    if (printerData != nullptr) {
      printerData_ = printerData;
    } else {
      auto data = std::make_unique<CPrinterData>();
      data->Setup(identity_.hPrinter, identity_.szDriverName, platform_, true, true, 0, false);
      ownedPrinterData_ = std::move(data);
      printerData_ = ownedPrinterData_.get();
      state_ |= PRINTJOB_STATE_OWNS_PRINTER_DATA;
    }
    printerData_->SetUniversalDriver(false);
    if (const WCHAR* name = printerData_->GetDriverName()) {
      std::string narrow;
      for (size_t i = 0; name[i]; ++i) narrow.push_back(static_cast<char>(name[i] & 0xFF));
      if (narrow.find("Universal") != std::string::npos) printerData_->SetUniversalDriver(true);
    }
    LoadFeatureSets();
    BuildCallOrder();
  }
  jobOptions_ = 0x3 | (1u << 4);
  transform_ = PAGE_TRANSFORM{};
  transform_.eScale = 1.0f;
}

CPrintJob::~CPrintJob() {
  ResetRecordCarry();
  ring_.reset();
  objects_.reset();
  callOrder_.clear();
  DeleteModules();
  ownedPrinterData_.reset();
  printerData_ = nullptr;
  pageBuffer_.reset();
  tagBlock_.reset();
  jobInfo1_.clear();
  jobInfo2_.clear();
  for (CApiCommonFeatureSet* set : sets_) delete set;
  sets_.clear();
  for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) FreeLibrary(*it);
  libraries_.clear();
  passThroughQueue_.clear();
  fontQueue_.clear();
  if (tempFile_ != nullptr && tempFile_ != INVALID_HANDLE_VALUE) CloseHandle(tempFile_);
  tempFile_ = nullptr;
  ClearCapture();
  preview_.reset();
}

void CPrintJob::DeleteModules() {
  delete pdl_;
  pdl_ = nullptr;
  delete render_;
  render_ = nullptr;
}

// ---- output ----

BOOL CPrintJob::WriteToPrinter(const void* pData, DWORD cb) {
  if (writer_) return writer_(pData, cb);
  DWORD written = 0;
  return WritePrinter(identity_.hPrinter, const_cast<void*>(pData), cb, &written);
}

BOOL CPrintJob::WriteOut(const void* pData, DWORD cb) {
  if (state_ & PRINTJOB_STATE_TEMP_OUTPUT) {
    if (tempFile_ == nullptr || tempFile_ == INVALID_HANDLE_VALUE) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    DWORD written = 0;
    return WriteFile(tempFile_, pData, cb, &written, nullptr) && written == cb;
  }
  if (!WriteToPrinter(pData, cb)) return FALSE;
  return CaptureCopy(pData, cb);
}

BOOL CPrintJob::WritePrinterData(const void* pData, DWORD cb) {
  if (outputSuppressed_ != 0) return TRUE;
  if (outputError_ != 0) {
    SetLastError(outputError_);
    return FALSE;
  }
  if (cb == 0) return TRUE;
  if (pData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (static_cast<ULONGLONG>(outputCount_) + cb >= kOutputBufferSize) {
    if (!FlushPrinterData()) return FALSE;
    if (cb >= kStraightThroughSize) {
      if (WriteOut(pData, cb)) return TRUE;
      FailOutput();
      return FALSE;
    }
  }
  std::memcpy(outputBuffer_ + outputCount_, pData, cb);
  outputCount_ += cb;
  return TRUE;
}

BOOL CPrintJob::FlushPrinterData() {
  if (outputError_ != 0) {
    SetLastError(outputError_);
    return FALSE;
  }
  if (outputCount_ == 0) return TRUE;
  if (!WriteOut(outputBuffer_, outputCount_)) {
    // The bytes stay in the buffer, unwritten: the job has failed and writes no more, so the
    // printer never gets a stream with a hole in it.
    FailOutput();
    return FALSE;
  }
  outputCount_ = 0;
  return TRUE;
}

BOOL CPrintJob::ResendToPrinter(const void* pData, DWORD cb) {
  if (outputError_ != 0) {
    SetLastError(outputError_);
    return FALSE;
  }
  if (cb == 0) return TRUE;
  if (WriteToPrinter(pData, cb)) return TRUE;
  FailOutput();
  return FALSE;
}

void CPrintJob::FailOutput() {
  DWORD error = GetLastError();
  outputError_ = error != 0 ? error : ERROR_WRITE_FAULT;
  SetLastError(outputError_);
}

// ---- capture store ----

BOOL CPrintJob::CaptureCopy(const void* pData, DWORD cb) {
  if (captureToMemory_) {
    const BYTE* p = static_cast<const BYTE*>(pData);
    captured_.emplace_back(p, p + cb);
    return TRUE;
  }
  if (captureFile_ != nullptr && captureFile_ != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    return WriteFile(captureFile_, pData, cb, &written, nullptr) && written == cb;
  }
  return TRUE;
}

void CPrintJob::ClearCapture() {
  captureToMemory_ = false;
  captured_.clear();
}

bool CPrintJob::SwitchCaptureToFile(HANDLE hFile) {
  if (hFile == nullptr || hFile == INVALID_HANDLE_VALUE) {
    captureFile_ = INVALID_HANDLE_VALUE;
    return true;
  }
  bool ok = true;
  for (const auto& block : captured_) {
    DWORD written = 0;
    if (!WriteFile(hFile, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
        written != block.size()) {
      ok = false;
      break;
    }
  }
  captured_.clear();
  captureToMemory_ = false;
  captureFile_ = hFile;
  return ok;
}

void CPrintJob::SetCaptureFile(HANDLE hFile) {
  captureFile_ = hFile == nullptr ? INVALID_HANDLE_VALUE : hFile;
}

// ---- job information ----

namespace {

JOB_INFO_1W* FetchJob(HANDLE printer, DWORD jobId, DWORD level, std::vector<BYTE>* buffer) {
  buffer->clear();
  DWORD needed = 0;
  GetJobW(printer, jobId, level, nullptr, 0, &needed);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  buffer->assign(needed, 0);
  GetJobW(printer, jobId, level, buffer->data(), needed, &needed);
  return reinterpret_cast<JOB_INFO_1W*>(buffer->data());
}

}  // namespace

JOB_INFO_1W* CPrintJob::GetJobInfo1() {
  return FetchJob(identity_.hPrinter, identity_.dwJobId, 1, &jobInfo1_);
}

JOB_INFO_2W* CPrintJob::GetJobInfo2() {
  return reinterpret_cast<JOB_INFO_2W*>(
      FetchJob(identity_.hPrinter, identity_.dwJobId, 2, &jobInfo2_));
}

// ---- small services ----

void CPrintJob::SetEpsMode(BOOL bEps) {
  if (bEps & 1) {
    state_ |= PRINTJOB_STATE_EPS;
  } else {
    state_ &= ~PRINTJOB_STATE_EPS;
  }
}

bool CPrintJob::IsPageTransformed() { return (transform_.fl & 0x3) != 0; }

void CPrintJob::ResetPageTransform() {
  transform_.fl &= ~0x3u;
  transform_.eScale = 1.0f;
  transform_.previousDx = transform_.previousDy = 0;
  transform_.dx = transform_.dy = 0;
  transform_.dwReserved1 = transform_.dwReserved2 = 0;
}

FEATURESET_LIST* CPrintJob::GetFeatureSets() {
  setList_.ppSets = sets_.empty() ? nullptr : sets_.data();
  setList_.count = static_cast<DWORD>(sets_.size());
  return &setList_;
}

CApiCommonFeatureSet* CPrintJob::GetPosterFeatureSet() {
  if (sets_.size() < 2) return nullptr;
  for (auto* set : sets_) {
    if (set->IsKind(FEATURESET_KIND_POSTER)) return set;
  }
  return nullptr;
}

CApiCommonFeatureSet* CPrintJob::GetSecurityFeatureSet() {
  if (sets_.size() < 2) return nullptr;
  for (auto* set : sets_) {
    if (set->IsKind(FEATURESET_KIND_SECURITYPKG)) return set;
  }
  return nullptr;
}

CApiObjBitmap* CPrintJob::GetPageBitmap() { return objects_ ? objects_->GetPageBitmap() : nullptr; }

CApiObjBitmap* CPrintJob::GetCurrentBitmap() {
  return target_ != nullptr ? target_ : GetPageBitmap();
}

void CPrintJob::BeginPageBuffer() {
  if (pageBuffer_) {
    pageBuffer_->Rewind();
  } else {
    pageBuffer_ = std::make_unique<CPageBuffer>();
  }
  state_ |= PRINTJOB_STATE_PAGE_BUFFERING;
}

void CPrintJob::PlayPageBuffer(LONG top, LONG bottom, LONG offset, DWORD kindMask) {
  if (pageBuffer_) pageBuffer_->Play(this, top, bottom, offset, kindMask);
}

CApiObjBitmap* CPrintJob::NewBitmap(bool bKeep) { return objects_->NewBitmap(bKeep); }
CApiObjBrush* CPrintJob::NewBrush(bool bKeep) { return objects_->NewBrush(bKeep); }
CApiObjFont* CPrintJob::NewFont(bool bKeep) { return objects_->NewFont(bKeep); }
CApiObjPath* CPrintJob::NewPath(bool bKeep) { return objects_->NewPath(bKeep); }
CApiObjPen* CPrintJob::NewPen(bool bKeep) { return objects_->NewPen(bKeep); }
CApiObjRegion* CPrintJob::NewRegion(bool bKeep) { return objects_->NewRegion(bKeep); }

void CPrintJob::ResetRecordCarry() {
  carry_.pBuffer.reset();
  carry_.cbAllocated = 0;
  carry_.cbGathered = 0;
  carry_.dwPendingType = 0;
}

BYTE* CPrintJob::NewTagBlock() {
  if (!tagBlock_) {
    tagBlock_ = std::make_unique<BYTE[]>(1024);
    std::memset(tagBlock_.get(), 0, 1024);
  }
  return tagBlock_.get();
}

void CPrintJob::SetRerunFlag(bool bRerun) {
  if (bRerun) {
    runFlags_ |= PRINTJOB_RUN_RERUN;
  } else {
    runFlags_ &= ~PRINTJOB_RUN_RERUN;
  }
}

DWORD CPrintJob::GetRopCode(BYTE rop3) { return RopCodeOf(rop3); }

CApiObjFont* CPrintJob::AddJournalFont() { return objects_->AddFont(nullptr); }
CApiObjFont* CPrintJob::FindJournalFont(DWORD fontId) { return objects_->FindFont(fontId); }
bool CPrintJob::RemoveJournalFont(DWORD fontId) { return objects_->RemoveFont(fontId); }

void CPrintJob::SetDocumentName(const WCHAR* name) {
  size_t i = 0;
  for (; name != nullptr && i + 1 < 128 && name[i]; ++i) documentName_[i] = name[i];
  std::fill(documentName_ + i, documentName_ + 128, 0);
}

// ---- registry ----

bool CPrintJob::ReadRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue,
                              void* pBuffer, DWORD* pcb) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  LSTATUS status =
      RegQueryValueExA(key, pszValue, nullptr, nullptr, static_cast<LPBYTE>(pBuffer), pcb);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrintJob::WriteRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue,
                               DWORD dwType, const void* pData, DWORD cb, bool bCreate) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    if (!bCreate) return false;
    if (RegCreateKeyExA(hRoot, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
  }
  LSTATUS status =
      RegSetValueExA(key, pszValue, 0, dwType, static_cast<const BYTE*>(pData), cb);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CPrintJob::TakeUserValue(const char* pszSubKey, const char* pszValue, void* pBuffer,
                              DWORD* pcb) {
  const std::u16string key16 = qv::U16FromUtf8(pszSubKey ? pszSubKey : "");
  const std::u16string value16 = qv::U16FromUtf8(pszValue ? pszValue : "");
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key16.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return false;
  }
  LSTATUS query = RegQueryValueExW(key, value16.c_str(), nullptr, nullptr,
                                   static_cast<LPBYTE>(pBuffer), pcb);
  // Read once, never twice: the value goes whatever the read gave.
  LSTATUS removed = RegDeleteValueW(key, value16.c_str());
  RegCloseKey(key);
  if (query != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(query));
  return query == ERROR_SUCCESS && removed == ERROR_SUCCESS;
}

bool CPrintJob::TakeUserValue2(const char* pszSubKey, const char* pszValue, void* pBuffer,
                               DWORD* pcb) {
  return TakeUserValue(pszSubKey, pszValue, pBuffer, pcb);
}

bool CPrintJob::DeleteUserValue(const char* pszSubKey, const char* pszValue) {
  std::u16string key16;
  if (pszSubKey != nullptr) {
    key16 = qv::U16FromUtf8(pszSubKey);
  } else {
    // No key: the job's own hand-over key, never the root of the user's hive.
    const WCHAR* printer = printerData_ ? printerData_->GetFullPrinterName() : nullptr;
    if (printer == nullptr || *printer == 0) return false;
    key16 = std::u16string(u"Software\\Zezuzir Adur\\") + printer;
  }
  const std::u16string value16 = qv::U16FromUtf8(pszValue ? pszValue : "");
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key16.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return false;
  }
  LSTATUS removed = RegDeleteValueW(key, value16.c_str());
  RegCloseKey(key);
  return removed == ERROR_SUCCESS;
}

// ---- questions about the job ----

bool CPrintJob::TestPageMask() {
  if (printerData_ == nullptr) return false;
  BYTE* base = printerData_->GetBaseFeatures();
  auto* main = reinterpret_cast<BYTE*>(printerData_->GetPrivateData(1, 0));
  if (base == nullptr || main == nullptr) return false;
  BYTE* size = printerData_->GetDestMediaSize();
  const LONG count = printerData_->GetModelRecordCount(3);
  WORD s = 0;
  std::memcpy(&s, main + 376, 2);
  auto paperId = [&]() -> WORD {
    WORD id = 0;
    if (size != nullptr) std::memcpy(&id, size + 16, 2);
    return id;
  };
  DWORD flags202 = 0;
  std::memcpy(&flags202, base + 202, 4);
  if (flags202 & 0x8) {
    if (s >= count || size == nullptr) return false;
    const WORD id = paperId();
    return id == 1 || id == 9;
  }
  WORD mask0 = 0, mask1 = 0;
  std::memcpy(&mask0, base + 270, 2);
  std::memcpy(&mask1, base + 272, 2);
  if (mask0 != 0 || mask1 != 0) {
    if (s >= count) return false;
    if (s < 16) return (mask0 >> s) & 1;
    if (s < 32) return (mask1 >> (s - 16)) & 1;
    return false;
  }
  if (s >= count || size == nullptr) return false;
  const WORD id = paperId();
  return id == 1 || id == 9 || id == 13;
}

bool CPrintJob::IsDrawingApplication() {
  if (appTestRun_) return appTestAnswer_ != 0;
  appTestRun_ = 1;
  appTestAnswer_ = 0;
  // The title of the application's window (the owner of the print dialog when that is the one
  // active), else the program's own path.
  WCHAR title[260] = {};
  if (HWND active = GetActiveWindow()) {
    HWND parent = GetParent(active);
    GetWindowTextW(parent != nullptr ? parent : active, title, 260);
  }
  if (title[0] == 0) GetModuleFileNameW(nullptr, title, 260);
  const std::string text = qv::Utf8FromU16(title);
  static constexpr const char* kNames[] = {"AutoCAD", "Tribon",  "Modelling", "Modeling",
                                           "Drafting", "Nesting", "HiBS",      "Batch",
                                           "Brava",    "Drawing"};
  if (!text.empty()) {
    for (const char* name : kNames) {
      if (text.find(name) != std::string::npos) {
        appTestAnswer_ = 1;
        break;
      }
    }
  }
  return appTestAnswer_ != 0;
}

bool CPrintJob::FlushSheet(bool flag) {
  if (!(state_ & PRINTJOB_STATE_DOC_STARTED)) return false;
  for (auto* set : sets_) {
    if (set->IsKind(FEATURESET_KIND_MAIN)) {
      bool printed = static_cast<CApiMainFeatureSet*>(set)->FlushSheet(flag);
      if (printed) ++sheetCounter_;
      return printed;
    }
  }
  return false;
}

void CPrintJob::FlushPartialSheet(bool bNup) { FlushSheet(bNup); }

MAIN_PRIVATE_DATA* CPrintJob::MainSection() {
  return printerData_ ? printerData_->GetMainPrivateData() : nullptr;
}

// ---- preview pipe ----

DWORD CPrintJob::OpenPreviewPipe() {
  if (preview_) return 0;
  try {
    preview_ = std::make_unique<PreviewPipeClient>();
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  preview_->Open();
  return 0;
}

void CPrintJob::StopPreviewPipe() {
  if (preview_) preview_->Stop();
}

HANDLE CPrintJob::GetPreviewPipe() { return preview_ ? preview_->GetPipe() : nullptr; }
