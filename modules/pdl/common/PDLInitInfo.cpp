// The job information comments (INFO and ISPM) and the print-job reference VPJRI: a text of
// 15 characters made of the computer's IPv4 address and the moment of printing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CPDLInit.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/loader.h"
#include "platform/net.h"
#include "platform/sysinfo.h"
#include "platform/time.h"

using qv::pdl::PdlJobView;

namespace {

// The encoder's 94 digits: printable ASCII without the double quote, which would end the
// quoted value.
constexpr char kAlphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz !#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
static_assert(sizeof kAlphabet - 1 == 94);

void Encode(std::string& out, unsigned value, int characters) {
  if (characters == 2) out.push_back(kAlphabet[(value / 94) % 94]);
  out.push_back(kAlphabet[value % 94]);
}

bool Collates(const PdlJobView& v) { return v.HardDisk() || v.RamDisk() || v.Has("EngineCollate"); }

// The copies item of both comments. The count is the job's own (the DEVMODE's), the one the
// QTY line of the header sends: the private section's copy of it is brought up to date only by
// the Basic tab, so an application's copy count would not show there.
std::string CopiesItem(const CPDLInit& init, CApiPrintJob* job, const PdlJobView& v) {
  int n = v.dm != nullptr ? v.dm->dmCopies : (v.main != nullptr ? v.main->copies : 1);
  if (v.pd != nullptr && v.pd->GetPlatform() == PLATFORM_WIN9X) n = job->GetJobWord();
  const bool asked = (v.SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0 ? v.CollateBit() : v.DevModeCollates();
  const char* word = " COPY ";
  if (Collates(v) && asked) word = " QTY ";
  else if (!Collates(v) && asked && init.GetPrinterCopyCount(job) == 1 && n > 1) word = " SQTY ";
  return word + std::to_string(n) + ";";
}

using GetIpAddrTableFn = DWORD (*)(PMIB_IPADDRTABLE table, PULONG size, BOOL order);

unsigned RandomValue(void*) { return static_cast<unsigned>(std::rand()); }

}  // namespace

void CPDLInit::SendInfoComment(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  std::string line = "@PJL COMMENT=\"INFO:NUP " + std::to_string(v.main->pagesPerSheet) + ";";
  line += (v.main->duplexFlags & 3) != 0 ? " DUPLEX ON;" : " DUPLEX OFF;";
  line += CopiesItem(*this, job, v);
  const char* color = "COLOR;";
  if (v.Feature("ColorUIType") < 4) color = "MONO;";
  else if ((v.main->colorMode & 7) == 2) color = "MONO;";
  else if ((v.main->colorMode & 7) == 3) color = (v.main->colorModeFlags & 0x40) != 0 ? "MONO;" : "COLOR;";
  line += std::string(" COLORMODE ") + color + "\"\r\n";
  Put(job, line);
}

void CPDLInit::SendIspmComment(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  const MAIN_PRIVATE_DATA* m = v.main;
  std::string line = "@PJL COMMENT=\"ISPM:UP " + std::to_string(m->pagesPerSheet) + ";";
  line += CopiesItem(*this, job, v);
  if (((m->deviceCoverFlags | m->coverFlags) & 1u) != 0) {
    line += ((m->deviceCoverFlags | m->coverFlags) & 4u) != 0 ? " CVR 2;" : " CVR 1;";
  }
  if (((m->deviceInsertPages[0] | m->pageInsertFlags) & 1u) != 0) {
    const DWORD a = m->pageInsertFlags, b = m->pageInsertPages[0], c = m->pageInsertPages[1], d = m->pageInsertPages[2];
    const unsigned pages[10] = {(a >> 3) & 0x1FF, (a >> 12) & 0x1FF, (a >> 21) & 0x1FF, b & 0x1FF, (b >> 9) & 0x1FF,
                                (b >> 18) & 0x1FF, c & 0x1FF, (c >> 9) & 0x1FF, (c >> 18) & 0x1FF, d & 0x1FF};
    line += " PGIS " + std::to_string(pages[0]);
    for (int i = 1; i < 10; ++i) {
      if (pages[i] >= 3 && pages[i] <= 255) line += "," + std::to_string(pages[i]);
    }
    line += ";";
  }
  if (((m->dword108 | m->transparencyFlags) & 1u) != 0) line += " TSIS 1;";
  Put(job, line + "\"\r\n");
}

std::string CPDLInit::MakePrintJobReference(const DWORD* addresses, std::size_t count, const SYSTEMTIME& now,
                                            unsigned (*random)(void*), void* context) {
  unsigned bytes[4] = {};
  bool found = false;
  for (std::size_t i = 0; i < count && !found; ++i) {
    const DWORD a = addresses[i];
    // 127.0.0.1 as stored (network order).
    if (a == 0 || a == 0x0100007Fu) continue;
    for (int k = 0; k < 4; ++k) bytes[k] = (a >> (8 * k)) & 0xFF;
    found = true;
  }
  if (!found) {
    for (unsigned& b : bytes) b = random(context) & 0xFF;
  }
  std::string address;
  for (unsigned b : bytes) Encode(address, b, 2);
  std::string time;
  Encode(time, static_cast<unsigned>(now.wYear % 100), 1);
  Encode(time, static_cast<unsigned>(DayOfYear(now.wYear, now.wMonth, now.wDay) * 24), 2);
  Encode(time, static_cast<unsigned>(now.wMinute * 60 + now.wSecond), 2);
  Encode(time, now.wMilliseconds, 2);
  std::string reversed(time.rbegin(), time.rend());
  std::string reference;
  for (std::size_t i = 0; i < 8; ++i) {
    reference.push_back(address[i]);
    if (i < 7) reference.push_back(reversed[i]);
  }
  if (reference.size() != 15) {
    reference.clear();
    for (int i = 0; i < 7; ++i) Encode(reference, random(context), 2);
    Encode(reference, random(context), 1);
  }
  return reference;
}

void CPDLInit::SendPrintJobReference(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!v.Has("Vovirozivi") || v.pd == nullptr) return;
  const bool win9x = v.pd->GetPlatform() == PLATFORM_WIN9X;
  if (ipHelperLibrary_ == nullptr) ipHelperLibrary_ = win9x ? LoadLibraryA("iphlpapi") : LoadLibraryW(u"iphlpapi");
  if (ipHelperLibrary_ == nullptr) return;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (win9x && GetVersionExW(&version) && version.dwMinorVersion == 0) return;
  const MAIN_PRIVATE_DATA* m = v.main;
  const bool stored = m != nullptr && ((m->jobStorage & (1u << 20)) != 0 || (m->jobOptions & (1u << 30)) != 0 ||
                                       (m->jobOptions2 & (1u << 30)) != 0);
  const DWORD disks = v.SetupOptions() & (SETUP_OPTION_HARDDISK | SETUP_OPTION_RAMDISK);
  const bool noStore = disks == 0 || (disks == SETUP_OPTION_RAMDISK && !v.Has("NewXJRT"));
  if (stored && !noStore) return;

  auto getTable = reinterpret_cast<GetIpAddrTableFn>(GetProcAddress(ipHelperLibrary_, "GetIpAddrTable"));
  if (getTable == nullptr) {
    FreeLibrary(ipHelperLibrary_);
    ipHelperLibrary_ = nullptr;
    return;
  }
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // MIB_IPADDRTABLE: a count, then rows of 24 bytes whose first field is the address.
  std::vector<DWORD> addresses;
  ULONG size = 0;
  getTable(nullptr, &size, FALSE);
  if (size >= 4 && size < (1u << 20)) {
    std::vector<BYTE> table(size, 0);
    if (getTable(reinterpret_cast<PMIB_IPADDRTABLE>(table.data()), &size, FALSE) == 0) {
      DWORD rows = 0;
      std::memcpy(&rows, table.data(), 4);
      for (DWORD i = 0; i < rows && 4 + 24 * (i + 1) <= table.size(); ++i) {
        DWORD a = 0;
        std::memcpy(&a, table.data() + 4 + 24 * i, 4);
        addresses.push_back(a);
      }
    }
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::string reference = MakePrintJobReference(addresses.data(), addresses.size(), now, RandomValue, nullptr);
  Put(job, "@PJL SET VPJRI=\"" + reference + "\"\r\n");
  SendIspmComment(job);
}
