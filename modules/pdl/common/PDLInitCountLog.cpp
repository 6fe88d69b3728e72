// The colour page-count log: one line per job (submission time, name, colour and monochrome
// pages) in "QWACNT.log" of the driver folder, with about a month of lines kept.
#include <cstdio>
#include <string>

#include "CPDLInit.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/file.h"
#include "platform/locale.h"
#include "platform/spooler.h"
#include "platform/sync.h"
#include "platform/time.h"

using qv::pdl::PdlJobView;

namespace {

constexpr char kHeader[] = "[Date, Job Name, Color Page Count, Monochrome Page Count]\r\n";
// Serialises the writers of the log on this computer: without it the second of two jobs that
// end together would lose its line.
constexpr char16_t kLogMutex[] = u"Local\\QvColorCountLog";

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Digits(const std::string& line, std::size_t at, std::size_t n) {
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return 0;
    value = value * 10 + (line[i] - '0');
  }
  return value;
}

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Write(const std::string& text) const {
    DWORD written = 0;
    return WriteFile(h_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  }

 private:
  HANDLE h_;
};

class MutexLock {
 public:
  MutexLock() : h_(CreateMutexW(nullptr, FALSE, kLogMutex)) {
    if (h_ != nullptr) WaitForSingleObject(h_, INFINITE);
  }
  ~MutexLock() {
    if (h_ == nullptr) return;
    ReleaseMutex(h_);
    CloseHandle(h_);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  HANDLE h_;
};

}  // namespace

int CPDLInit::DayOfYear(int year, int month, int day) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return 0;
  return kBefore[month - 1] + day + (month > 2 && IsLeap(year) ? 1 : 0);
}

bool CPDLInit::IsColorCountLogEnabled(CApiPrintJob* job) const {
  DWORD value = 0;
  DWORD size = sizeof value;
  return job->ReadRegistryA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", "IsColorPageCounterLog", &value,
                            &size) &&
         size == sizeof value && value == 1;
}

std::u16string CPDLInit::ColorCountLogPath(CApiPrintJob* job) {
  WCHAR system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::u16string path(system, n < MAX_PATH ? n : 0);
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  if (pd != nullptr && pd->GetPlatform() == PLATFORM_WIN9X) return path + u"\\QWACNT.log";
  return path + u"\\spool\\drivers\\w32x86\\QWACNT.log";
}

bool CPDLInit::TrimColorCountLog(std::string& text, const SYSTEMTIME& today) {
  const std::size_t headerEnd = text.find("\r\n");
  if (headerEnd == std::string::npos) return false;
  std::size_t at = headerEnd + 2;
  const int todayDay = DayOfYear(today.wYear, today.wMonth, today.wDay);
  bool dropped = false;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 2;
    const std::string line = text.substr(at, next - at);
    const int year = Digits(line, 0, 4), month = Digits(line, 5, 2), day = Digits(line, 8, 2);
    bool young = false;
    if (year != 0 && year + 1 >= today.wYear && year <= today.wYear) {
      const int age = todayDay + (year == today.wYear - 1 ? (IsLeap(year) ? 366 : 365) : 0) - DayOfYear(year, month, day);
      young = age < 31;
    }
    if (young) break;
    text.erase(at, next - at);
    dropped = true;
  }
  return dropped;
}

int CPDLInit::CreateColorCountLog(CApiPrintJob* job, int colorPages, int monoPages) {
  const PdlJobView v(job);
  int copies = v.main != nullptr ? v.main->copies : 1;
  if (v.pd != nullptr && v.pd->GetPlatform() == PLATFORM_WIN9X) copies = job->GetJobWord();
  // Once per document: a module that sends its copies as pages calls once per copy.
  if (colorLogWritten_) return 1;
  if (copies > 1) colorLogWritten_ = true;
  if (!IsColorCountLogEnabled(job)) return 1;

  const MutexLock lock;
  const std::u16string path = ColorCountLogPath(job);
  const File file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return 0;
  const DWORD size = GetFileSize(file.get(), nullptr);
  std::string text;
  if (size == 0) {
    if (!file.Write(kHeader)) return 0;
  } else {
    if (size == INVALID_FILE_SIZE || size > (64u << 20)) return 0;
    text.resize(size);
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), size, &read, nullptr) || read != size) return 0;
    SYSTEMTIME today{};
    GetLocalTime(&today);
    if (TrimColorCountLog(text, today)) {
      SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
      if (!file.Write(text) || !SetEndOfFile(file.get())) return 0;
    }
    SetFilePointer(file.get(), 0, nullptr, FILE_END);
    // Lines are separated, not ended, by CR LF; a file left with only its header needs none.
    text = text.ends_with("\r\n") ? "" : "\r\n";
  }
  SYSTEMTIME when{};
  const JOB_INFO_1W* info = job->GetJobInfo1();
  FILETIME utc{}, local{};
  if (info == nullptr || !SystemTimeToFileTime(&info->Submitted, &utc) || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToSystemTime(&local, &when)) {
    GetLocalTime(&when);
  }
  char clock[64] = {};
  if (GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &when, nullptr, clock, sizeof clock) <= 0) clock[0] = 0;
  std::string name = job->GetDocumentName() != nullptr ? ToNarrowCP(job->GetDocumentName(), CP_ACP) : std::string();
  if (name.size() > 80) name.resize(80);
  // A line end in the name would split the job's line in two.
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  char head[48];
  std::snprintf(head, sizeof head, "%04d/%02d/%02d ", when.wYear, when.wMonth, when.wDay);
  char counts[64];
  std::snprintf(counts, sizeof counts, "Color = %d, Mono = %d", colorPages * copies, monoPages * copies);
  text += std::string(head) + clock + ", " + name + ", " + counts;
  return file.Write(text) ? 1 : 0;
}
