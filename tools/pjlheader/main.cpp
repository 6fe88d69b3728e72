// pjlheader: writes the PJL job header (full or short) and the document end that the output
// modules write for a described job, straight from the job-control layer, so that a header can
// be read, diffed and checked without printing a page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "CPDLInit.h"
#include "Install.h"
#include "JobCase.h"
#include "ModelFields.h"
#include "lists/HandOverValues.h"
#include "main_private_data.h"
#include "platform/config.h"
#include "platform/memory.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/time.h"
#include "model_record.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "testing/stubs.h"

namespace {

constexpr const char* kUsage =
    "usage: pjlheader [--models DIR] CASE.json\n"
    "\n"
    "Writes to standard output the PJL job header and the document end that the output modules\n"
    "write for the job CASE.json describes (the bytes as sent, CR LF line ends included).\n"
    "The description is one JSON object; every key is optional:\n"
    "  \"printer\"   an installed printer (default \"QW 7655C MFP\"; the demo printers are\n"
    "              installed on first use from DIR, default the source tree's data/models)\n"
    "  \"header\"    \"full\" (default) or \"short\" (the data-copier header)\n"
    "  \"language\"  \"pclxl\" (default), \"pcl5c\", \"pcl5e\" or \"pdf\"\n"
    "  \"document\"  the document name\n"
    "  \"clock\"     the job's local time, \"YYYY-MM-DD HH:MM:SS[.mmm]\" (UTC offset 0)\n"
    "  \"trailer\"   false leaves out the document end\n"
    "  \"base\"      model values by their model-file key: {\"ColorPrinter\": 1}\n"
    "  \"main\"      main settings by offset: {\"436:16\": 3, \"172:text:80\": \"Name\"}\n"
    "  \"setup\"     setup-block values by offset, the same form\n"
    "  \"devmode\"   DEVMODE fields by name: {\"dmCopies\": 2, \"dmPrintQuality\": 600}\n"
    "  \"handover\"  values the print-time prompts hand over: {\"QvManageCode\": \"1234\"}\n"
    "After the job, standard error names each hand-over value the job took or left.\n"
    "The store lives under QV_ROOT. Exit status: 0 written, 1 bad description or printer,\n"
    "2 usage error.\n";

// The job as the job-control layer sees it: the printer data, the document name, the job
// options and the bytes written.
class HeaderJob : public qv::testing::PrintJobStubs {
 public:
  HeaderJob(CApiPrinterData* pd, std::u16string document) : pd_(pd), document_(std::move(document)) {
    document_.resize(std::min<size_t>(document_.size(), 127));
  }
  CApiPrinterData* GetPrinterData() override { return pd_; }
  BOOL WritePrinterData(const void* data, DWORD cb) override {
    const auto* b = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), b, b + cb);
    return TRUE;
  }
  BOOL FlushPrinterData() override { return TRUE; }
  const WCHAR* GetDocumentName() override { return document_.c_str(); }
  DWORD* GetJobOptions() override { return &options_; }
  DWORD GetPlatform() override { return 2; }
  JOB_IDENTITY* GetJobIdentity() override { return &identity_; }
  bool ReadRegistryA(HKEY root, const char* subKey, const char* value, void* buffer, DWORD* size) override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool ok = RegQueryValueExA(key, value, nullptr, nullptr, static_cast<BYTE*>(buffer), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  }
  std::vector<BYTE> bytes;

 private:
  CApiPrinterData* pd_;
  std::u16string document_;
  DWORD options_ = 0x11;
  JOB_IDENTITY identity_{};
};

class HeaderWriter : public CPDLInit {};

void Store(BYTE* block, const qv::pjl::BLOCK_FIELD& f) {
  if (f.bits == 0) {
    std::memset(block + f.offset, 0, f.size);
    std::memcpy(block + f.offset, f.text.data(), f.text.size());
    return;
  }
  const auto v = static_cast<uint32_t>(f.value);
  std::memcpy(block + f.offset, &v, static_cast<size_t>(f.bits / 8));
}

std::chrono::system_clock::time_point TimeOf(const SYSTEMTIME& t) {
  FILETIME ft{};
  SystemTimeToFileTime(&t, &ft);
  const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr uint64_t kUnixEpoch = 116444736000000000ull;  // 1970-01-01 in 100 ns since 1601
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds((ticks - kUnixEpoch) * 100)));
}

const qv::cli::Tool kTool{"pjlheader", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

int Fail(const std::string& what) {
  std::fprintf(stderr, "pjlheader: %s\n", qv::EscapeControls(what).c_str());
  return 1;
}

// The printer part of the hand-over key, as the job-control layer finds it.
std::u16string HandOverPrinter(const std::u16string& printer) {
  std::u16string name = printer;
  for (auto& c : name) {
    if (c == u'\\') c = u',';
  }
  return name;
}

// The values a client program leaves for the job header: raw bytes (texts as given, flags as
// DWORDs) under the same key, the login password sealed for the current user.
bool PutClientValue(const std::u16string& printer, const qv::pjl::HAND_OVER& h, std::string& error) {
  static const char* const kClient[] = {"QvUseJobAccountClient", "QvJobAccountClient", "QvUseUserLoginClient",
                                        "QvUserLoginIDClient", "QvUserLoginPassClient"};
  if (std::find(std::begin(kClient), std::end(kClient), h.name) == std::end(kClient)) {
    error = "handover \"" + h.name + "\": not a value the prompts or the client programs hand over";
    return false;
  }
  std::vector<BYTE> data;
  DWORD type = REG_BINARY;
  if (h.isNumber) {
    type = REG_DWORD;
    data.resize(4);
    std::memcpy(data.data(), &h.number, 4);
  } else if (h.name == "QvUserLoginPassClient") {
    if (!qv::lists::SealHandOverPassword(qv::U16FromUtf8(h.text), &data)) {
      error = "handover \"" + h.name + "\": the password could not be sealed";
      return false;
    }
  } else {
    data.assign(h.text.begin(), h.text.end());
  }
  HKEY key = nullptr;
  const std::u16string path = qv::lists::HandOverKey(printer.c_str());
  bool ok = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS;
  if (ok) {
    const std::u16string name = qv::U16FromUtf8(h.name);
    ok = RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  if (!ok) error = "handover \"" + h.name + "\": could not be stored";
  return ok;
}

bool PutHandOver(const std::u16string& printer, const qv::pjl::HAND_OVER& h, std::string& error) {
  const qv::lists::HandOverValue* known = qv::lists::FindHandOverValue(h.name);
  if (known == nullptr) return PutClientValue(printer, h, error);
  bool ok = false;
  const std::u16string text = qv::U16FromUtf8(h.text);
  switch (known->kind) {
    case qv::lists::HandOverKind::kDword:
      ok = h.isNumber && qv::lists::PutHandOverDword(printer.c_str(), h.name.c_str(), h.number);
      break;
    case qv::lists::HandOverKind::kText:
      ok = !h.isNumber && qv::lists::PutHandOverText(printer.c_str(), h.name.c_str(), text);
      break;
    case qv::lists::HandOverKind::kProtected:
      ok = !h.isNumber && qv::lists::PutHandOverPassword(printer.c_str(), h.name.c_str(), text);
      break;
    case qv::lists::HandOverKind::kBytes:
      ok = !h.isNumber && qv::lists::PutHandOver(printer.c_str(), h.name.c_str(), h.text.data(),
                                                 static_cast<DWORD>(h.text.size()));
      break;
  }
  if (!ok) error = "handover \"" + h.name + "\": the value does not fit its kind or could not be stored";
  return ok;
}

int Run(int argc, char** argv) {
  std::string models = QV_MODELS_DIR;
  std::string path;
  std::vector<std::string> operands;
  const int parsed = qv::cli::Parse(kTool, argc, argv, "", {{"models", required_argument, nullptr, 'm'}},
                                    [&](int, const char* v) -> std::string {
                                      models = v;
                                      return {};
                                    }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() > 1) return Usage("one description at a time");
  if (!operands.empty()) path = operands[0];
  if (path.empty()) return Usage("no description given");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  qv::pjl::JOB_CASE c;
  std::string error;
  if (!qv::pjl::ReadJobCase(json, c, error)) return Fail(path + ": " + error);

  if (!qv::platform::CheckStore()) return Fail(qv::platform::StoreProblem());
  const std::u16string printer = qv::U16FromUtf8(c.printer);
  if (!qv::host::PrinterInstalled(printer)) {
    if (!qv::host::InstallDemoPrinters(models, error)) return Fail("install: " + error);
    if (!qv::host::PrinterInstalled(printer)) return qv::cli::Fail("pjlheader", qv::cli::PrinterObject(c.printer), qv::cli::kNoSuchPrinter);
  }
  if (c.hasClock) {
    qv::platform::Config().fixedTime = TimeOf(c.clock);
    qv::platform::Config().utcOffsetMinutes = 0;
  }

  CPrinterData pd;
  if (!pd.Setup(nullptr, printer.c_str(), PLATFORM_NT5, false, false, 0, false)) {
    return Fail("cannot open the printer data of " + c.printer);
  }
  BYTE* base = pd.GetBaseFeatures();
  auto* main = reinterpret_cast<BYTE*>(pd.GetMainPrivateData());
  auto* setup = reinterpret_cast<BYTE*>(pd.GetPrinterSetup());
  auto* dm = reinterpret_cast<BYTE*>(pd.GetDevModeW());
  if (base == nullptr || main == nullptr || setup == nullptr || dm == nullptr) {
    return Fail("the printer " + c.printer + " lacks its model data or settings");
  }
  for (const auto& [key, value] : c.base) {
    bool found = false;
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key == key) {
        MdStoreNumber(base, f, value);
        found = true;
      }
    }
    if (!found) return Fail(path + ": base \"" + key + "\": not a model value");
  }
  for (const auto& f : c.main) Store(main, f);
  for (const auto& f : c.setup) Store(setup, f);
  for (const auto& [name, value] : c.devmode) {
    for (const auto& f : qv::pjl::DevModeFields()) {
      if (name != f.name) continue;
      const auto v = static_cast<uint32_t>(value);
      std::memcpy(dm + f.offset, &v, static_cast<size_t>(f.bits / 8));
    }
  }
  const std::u16string handOver = HandOverPrinter(pd.GetFullPrinterName() != nullptr ? pd.GetFullPrinterName() : printer);
  for (const auto& h : c.handover) {
    if (!PutHandOver(handOver, h, error)) return Fail(path + ": " + error);
  }

  HeaderJob job(&pd, qv::U16FromUtf8(c.document));
  HeaderWriter writer;
  writer.SetLanguageCode(c.language);
  if (c.shortHeader) {
    writer.SendJobHeaderB(&job);
  } else {
    writer.SendJobHeader(&job);
  }
  if (c.trailer) writer.SendDocumentEnd(&job);
  if (!job.bytes.empty() && std::fwrite(job.bytes.data(), 1, job.bytes.size(), stdout) != job.bytes.size()) {
    return Fail("cannot write the header");
  }
  std::fflush(stdout);
  for (const auto& h : c.handover) {
    DWORD size = 0;
    const bool left = qv::lists::ReadHandOver(handOver.c_str(), h.name.c_str(), nullptr, &size);
    std::fprintf(stderr, "pjlheader: hand-over %s %s\n", h.name.c_str(), left ? "left" : "taken");
  }
  return qv::platform::StoreProblem().empty() ? 0 : Fail(qv::platform::StoreProblem());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
