// Accounting, login and user-box lines with the client hand-over values, the virtual-mailbox
// list and its bin mask, and the BRAXOL job mark, job separation and mailbox delivery.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "lists/HandOverValues.h"
#include "lists/ListSecrets.h"
#include "lists/VmbList.h"
#include "platform/memory.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/time.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::FieldText;
using qv::pdl::PdlJobView;

namespace {

constexpr char16_t kUserRoot[] = u"SOFTWARE\\Zezuzir Adur";
constexpr DWORD kAccountingOn = 1u << 2;
constexpr DWORD kAccountingList = 1u << 4;
constexpr DWORD kHoldOn = 1u << 20;

std::string SetupAccountingCode(const PdlJobView& v) {
  return v.setup != nullptr ? FieldText(v.setup->jobAccountingCode, 9) : std::string();
}

bool AccountingOn(const PdlJobView& v) { return v.setup != nullptr && (v.setup->lockFlags & kAccountingOn) != 0; }

// The printer's part of the hand-over key: the name the printer-interface library left, or the
// printer data's, in the registry's form with every backslash a comma.
std::u16string HandOverPrinter(const CPDLInit& init, CApiPrintJob* job) {
  const PdlJobView v(job);
  std::u16string wide;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserRoot, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR stored[260] = {};
  DWORD size = sizeof stored - sizeof(WCHAR);
  DWORD type = 0;
  if (RegQueryValueExW(key, u"PrinterName", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    wide.assign(stored, std::min<std::size_t>(size / sizeof(WCHAR), 259));
    wide = wide.c_str();
  } else if (v.pd != nullptr && v.pd->GetFullPrinterName() != nullptr) {
    wide = v.pd->GetFullPrinterName();
  }
  RegCloseKey(key);
  if (wide.empty()) return {};
  std::string narrow = init.ToNarrow(wide.c_str(), false);
  narrow.resize(std::max<std::size_t>(narrow.size(), 520) + 1, '\0');
  if (v.pd != nullptr) v.pd->GetRegistryPrinterName(narrow.data());
  narrow = narrow.c_str();
  std::replace(narrow.begin(), narrow.end(), '\\', ',');
  return init.ToWide(narrow.c_str(), false);
}

// A hand-over value that exists with a non-zero size.
bool FlagSet(const CPDLInit& init, const char* name, CApiPrintJob* job) {
  DWORD size = 0;
  return init.ReadUserClientValue(name, nullptr, &size, job) && size != 0;
}

void DeleteUserReg(const char16_t* subKey, const char16_t* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, value);
  RegCloseKey(key);
}

// A client text value of at most `limit` bytes; empty when it is missing, empty or longer.
std::string ClientText(const CPDLInit& init, const char* name, DWORD limit, CApiPrintJob* job) {
  DWORD size = 0;
  if (!init.ReadUserClientValue(name, nullptr, &size, job) || size == 0 || size > limit) return {};
  std::vector<char> buffer(limit + 1, 0);
  if (!init.ReadUserClientValue(name, buffer.data(), &size, job)) return {};
  return FieldText(buffer.data(), std::min<DWORD>(size, limit));
}

// The client login password: sealed for the current user; its clear form lives only here and
// in the job.
std::string ClientPassword(const CPDLInit& init, CApiPrintJob* job) {
  DWORD size = 0;
  if (!init.ReadUserClientValue("QvUserLoginPassClient", nullptr, &size, job) || size == 0 ||
      size > qv::lists::kHandOverSealedMax) {
    return {};
  }
  std::vector<BYTE> sealed(size, 0);
  if (!init.ReadUserClientValue("QvUserLoginPassClient", sealed.data(), &size, job)) return {};
  std::u16string wide;
  if (!qv::lists::UnsealHandOverPassword(sealed.data(), size, &wide)) return {};
  std::string narrow = CPDLInit::ToNarrowCP(wide.c_str(), CP_ACP);
  std::fill(wide.begin(), wide.end(), u'\0');
  if (narrow.size() > 64) narrow.resize(64);
  return narrow;
}

}  // namespace

bool CPDLInit::ReadUserClientValue(const char* name, void* buffer, DWORD* size, CApiPrintJob* job) const {
  if (name == nullptr || size == nullptr) return false;
  const std::u16string printer = HandOverPrinter(*this, job);
  if (printer.empty()) return false;
  if (buffer == nullptr) *size = 0;
  return qv::lists::ReadHandOver(printer.c_str(), name, buffer, size);
}

bool CPDLInit::TakeUserClientValue(const char* name, CApiPrintJob* job) const {
  const std::u16string printer = HandOverPrinter(*this, job);
  return !printer.empty() && qv::lists::RemoveHandOver(printer.c_str(), name);
}

std::string CPDLInit::EscapePjlString(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A control byte (CR, LF, ESC) could end the line or the PJL itself: it has no escape.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool CPDLInit::UsesJobAccountClient(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!AccountingOn(v) || v.setup->byte20 == 0 || v.setup->jobAccountingList != 0 ||
      (v.setup->lockFlags & kAccountingList) != 0 || !FlagSet(*this, "QvUseJobAccountClient", job)) {
    return false;
  }
  if (v.Feature("CustomUI") != 17 && !TakeUserClientValue("QvUseJobAccountClient", job) && v.pd != nullptr) {
    v.pd->DeleteUserReg("QvUseJobAccountClient");
  }
  return true;
}

bool CPDLInit::UsesUserLoginClient(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.setup == nullptr || v.setup->userLoginFlags[0] == 0 || v.setup->userLoginFlags[1] != 0 ||
      v.setup->userLoginFlags[2] != 0 || AccountingOn(v) || !FlagSet(*this, "QvUseUserLoginClient", job)) {
    return false;
  }
  if (!TakeUserClientValue("QvUseUserLoginClient", job) && v.pd != nullptr) v.pd->DeleteUserReg("QvUseUserLoginClient");
  return true;
}

std::string CPDLInit::ClientAccountingCode(CApiPrintJob* job) {
  const PdlJobView v(job);
  std::string code = ClientText(*this, "QvJobAccountClient", 16, job);
  if (code.empty()) code = SetupAccountingCode(v);
  DeleteUserReg(kUserRoot, u"PrinterName");
  return code;
}

void CPDLInit::SendCopierJobManagerCode(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!AccountingOn(v)) return;
  const bool custom17 = v.Feature("CustomUI") == 17;
  bool client = false;
  if (SetupAccountingCode(v).empty()) {
    if (!custom17) return;
    client = UsesJobAccountClient(job);
    if (!client) return;
  }
  if (v.Has("NewPJLJobAccountCmd")) return;
  MarkConfidential(job);
  Put(job, "@PJL SET DJOBMANAGERCODE=");
  if (!client) client = UsesJobAccountClient(job);
  const std::string code = client ? ClientAccountingCode(job) : SetupAccountingCode(v);
  Put(job, CommandText(code, COMMAND_TEXT::PjlQuoted) + "\r\n");
}

void CPDLInit::SendJobManagerCode(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!AccountingOn(v)) return;
  bool client = false;
  if (SetupAccountingCode(v).empty()) {
    if (v.Feature("CustomUI") != 17) return;
    client = UsesJobAccountClient(job);
    if (!client) return;
  }
  if (!v.Has("NewPJLJobAccountCmd") || !v.Has("ManageCodeSupport")) return;
  MarkConfidential(job);
  Put(job, "@PJL SET VJOBMANAGERCODE=");
  if (!client) client = UsesJobAccountClient(job);
  const std::string code = client ? ClientAccountingCode(job) : SetupAccountingCode(v);
  Put(job, "\"" + CommandText(code, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}

void CPDLInit::SendUserLogin(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.setup == nullptr || v.setup->userLoginFlags[0] == 0) return;
  const bool client = UsesUserLoginClient(job);
  const bool extended = v.Feature("ExtUserLogin") == 1;
  const PRINTER_SETUP_BLOCK* s = v.setup;
  std::string name = client ? ClientText(*this, "QvUserLoginIDClient", 65, job) : std::string();
  if (name.empty()) {
    name = extended ? FieldText(s->promptLoginName, sizeof s->promptLoginName)
                    : FieldText(s->userLoginName, sizeof s->userLoginName);
  }
  Put(job, "@PJL SET VLOGINID=");
  Put(job, "\"" + OutputName(job, EscapePjlString(name)) + "\"\r\n");
  std::string password = client ? ClientPassword(*this, job) : std::string();
  if (password.empty()) {
    password = extended ? FieldText(s->promptLoginPassword, sizeof s->promptLoginPassword)
                        : FieldText(s->userLoginPassword, sizeof s->userLoginPassword);
  }
  std::string line = "\"" + OutputName(job, EscapePjlString(password)) + "\"\r\n";
  MarkConfidential(job);
  Put(job, "@PJL SET VLOGINPWD=");
  Put(job, line);
  qv::lists::WipeText(password);
  qv::lists::WipeText(line);
}

void CPDLInit::SendUserBox(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!v.HardDisk() || v.main == nullptr || (v.main->jobStorage & kHoldOn) == 0 || (v.main->jobStorage & 0xFFFFF) != 10) {
    return;
  }
  MarkConfidential(job);
  Put(job, "@PJL SET HOLD=VUSERBOX\r\n");
  PutF(job, "@PJL SET VUSERBOXID=\"%04u\"\r\n", static_cast<unsigned>(v.main->word852));
  std::string password = FieldText(v.main->text854, 31);
  std::string line = "@PJL SET VUSERBOXPASSWORD=\"" + EscapePjlString(password) +
                     "\"\r\n";
  Put(job, line);
  qv::lists::WipeText(password);
  qv::lists::WipeText(line);
}

bool CPDLInit::LoadVmbList(CApiPrintJob* job) {
  delete[] mailboxList_;
  mailboxList_ = nullptr;
  mailboxCount_ = 0;
  const PdlJobView v(job);
  if (v.pd == nullptr) return false;
  qv::lists::PrinterDataListValues store(v.pd);
  const qv::lists::VMBList list = qv::lists::LoadVMBList(store);
  if (list.empty()) return false;
  mailboxList_ = new BYTE[list.size() * sizeof(qv::lists::VMB_RECORD)]();
  for (std::size_t i = 0; i < list.size(); ++i) {
    qv::lists::VMB_RECORD r{};
    qv::lists::PutWide(r.Name, 32, list[i].Name);
    qv::lists::PutNarrow(r.TrayList, 32, list[i].TrayList, 0);
    std::memcpy(mailboxList_ + i * sizeof r, &r, sizeof r);
  }
  mailboxCount_ = static_cast<int>(list.size());
  return true;
}

bool CPDLInit::IsVmbSelected(int n, const MAIN_PRIVATE_DATA* main) {
  if (main == nullptr || n < 0 || n >= 256) return false;
  return (main->dword444[n / 32] & (1u << (n % 32))) != 0;
}

void CPDLInit::AddBinRanges(const char* text) {
  if (text == nullptr) return;
  const std::string all = FieldText(text, 32);
  if (all.empty()) return;
  struct Range {
    long first, last;
  };
  std::vector<Range> ranges;
  auto number = [](std::string_view s, long* out) {
    if (s.empty() || s.size() > 6) return false;
    long n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = all.find(',', start);
    std::string_view token = std::string_view(all).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    const std::size_t blank = token.find(' ');
    if (blank != std::string_view::npos) token = token.substr(0, blank);
    if (!token.empty() && token.front() == '-') return;
    const std::size_t hyphen = token.find('-');
    Range r{};
    if (hyphen == std::string_view::npos) {
      if (!number(token, &r.first)) return;
      r.last = r.first;
    } else {
      if (token.find('-', hyphen + 1) != std::string_view::npos) return;
      if (!number(token.substr(0, hyphen), &r.first)) return;
      const std::string_view right = token.substr(hyphen + 1);
      if (right.empty()) r.last = 255;
      else if (!number(right, &r.last)) return;
    }
    ranges.push_back(r);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (const Range& r : ranges) {
    if (r.first == 0) continue;
    for (long bin = r.first; bin <= r.last && bin <= 256; ++bin) binMask_[(bin - 1) / 32] |= 1u << ((bin - 1) % 32);
  }
}

void CPDLInit::SendJobMark(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.Feature("ModelGeneration") != 0 || v.main == nullptr) return;
  const bool collate = v.CollateBit();
  const bool asks = v.DevModeCollates();
  const bool storageOff = (v.main->jobOptions & (1u << 30)) == 0;
  const bool booklet = (v.main->bookletFlags & 1u) != 0;
  const bool engine = v.Has("EngineCollate");
  if ((v.RamDisk() && (collate || asks)) || (v.HardDisk() && storageOff && (asks || collate)) ||
      (booklet && (v.HardDisk() || v.RamDisk())) || (engine && (collate || asks))) {
    Put(job, "JOBT;");
  }
}

void CPDLInit::SendJobSeparation(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.main == nullptr || v.OutputBin() == nullptr || v.NewerGeneration() || (v.main->jobStorage & kHoldOn) != 0) {
    return;
  }
  const MAIN_PRIVATE_DATA* m = v.main;
  const int copies = v.dm != nullptr ? v.dm->dmCopies : 1;
  const int position = static_cast<int>((m->dword480 >> 3) & 0xF);
  const bool storageOff = (m->jobOptions & (1u << 30)) == 0;
  const bool engine = v.Has("EngineCollate");
  const bool asked = (v.SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0 ? v.CollateBit() : v.DevModeCollates();
  if ((v.RamDisk() && asked) || (v.HardDisk() && storageOff && asked) || (engine && asked) ||
      ((m->bookletFlags & 1u) != 0 && (v.HardDisk() || v.RamDisk()))) {
    PutF(job, "JOBS0,%d,2,%d;", copies, position);
    return;
  }
  if (!v.HardDisk() || storageOff) return;
  int n = 0;
  switch (m->jobOptions & 0x3FFFFFFF) {
    case 5: n = 1; break;
    case 6: n = 2; break;
    case 7: SendMailboxDelivery(job); return;
    default: return;
  }
  std::string name;
  if ((m->jobNameFlags & 1u) != 0) {
    name = FieldText(m->customJobName, sizeof m->customJobName);
  } else if (job->GetDocumentName() != nullptr) {
    name = v.pd != nullptr && v.pd->GetPlatform() == PLATFORM_WIN9X ? ToNarrow(job->GetDocumentName(), false)
                                                                     : ToNarrowCP(job->GetDocumentName(), CP_ACP);
  }
  if (name.size() > 31) name.resize(31);
  std::string person = v.setup == nullptr ? std::string()
                       : (m->jobStorage & (1u << 22)) != 0 ? FieldText(v.setup->department, sizeof v.setup->department)
                                                           : FieldText(v.setup->userName, sizeof v.setup->userName);
  if (person.size() > 31) person.resize(31);
  name = CommandText(name, COMMAND_TEXT::BraxolArgument);
  person = CommandText(person, COMMAND_TEXT::BraxolArgument);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char time[32];
  std::snprintf(time, sizeof time, " %02d/%02d/%4d %02d:%02d", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute);
  std::string command;
  char head[64];
  if ((m->dword480 & 1u) == 0) {
    std::snprintf(head, sizeof head, "JOBS%d,%d,2,%d,0,\"", n, copies, position);
  } else {
    int p = position;
    if (v.Landscape()) p = (p + 2) % 8;
    if ((m->dword480 & 4u) != 0) p += 128;
    std::snprintf(head, sizeof head, "JOBS%d,%d,%d,%d,0,\"", n, copies, static_cast<int>((m->dword480 >> 1) & 1u), p);
  }
  Put(job, std::string(head) + name + "\",\"" + person + "\",\"" + time + "\";");
}

void CPDLInit::SendMailboxDelivery(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  for (DWORD& w : chosenMailboxes_) w = 0;
  if (LoadVmbList(job)) {
    for (int n = 0; n < mailboxCount_ && n < 256; ++n) {
      if (IsVmbSelected(n, v.main)) chosenMailboxes_[n / 32] |= 1u << (n % 32);
    }
  }
  const int copies = v.dm != nullptr ? v.dm->dmCopies : 1;
  bool first = true;
  for (int n = 1; n <= 256; ++n) {
    if ((chosenMailboxes_[(n - 1) / 32] & (1u << ((n - 1) % 32))) == 0) continue;
    if (first) PutF(job, "JOBS8,%d,%d,0,0;", copies, n);
    first = false;
  }
  for (int n = 1; n <= 256; ++n) {
    if ((chosenMailboxes_[(n - 1) / 32] & (1u << ((n - 1) % 32))) != 0) PutF(job, "JOBP80,%d;", n);
  }
}
