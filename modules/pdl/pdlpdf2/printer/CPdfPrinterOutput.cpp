// CPdfPrinter's settings from the print job, the temporary file and the delivery of the
// finished PDF: to the job, to the target file, and the password line for the printer.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CPdfPrinter.h"
#include "PdfHash.h"
#include "PdfSettings.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "platform/time.h"
#include "PdlJobView.h"

namespace {

WORD Word(const BYTE* record, std::size_t offset) {
  WORD v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

// Windows' view of a file name field: up to its first NUL, never past the field.
std::u16string FieldText(const WCHAR* field, std::size_t units) {
  std::size_t n = 0;
  while (n < units && field[n] != 0) ++n;
  return std::u16string(field, n);
}

std::string PortNameOf(CApiPrinterData* pd) {
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W) || needed > (1u << 20)) return {};
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pPortName == nullptr) return {};
  const std::u16string port = info->pPortName;
  std::string out(port.size(), '?');
  const int n = WideCharToMultiByte(pd->GetCodePage(), 0, port.data(), static_cast<int>(port.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Copies the rest of source into an open descriptor; false on any short read or write.
bool CopyInto(HANDLE source, const std::function<bool(const BYTE*, DWORD)>& put) {
  std::vector<BYTE> piece(CPdfWriter::kBufferSize);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) return false;
    if (got == 0) return true;
    if (!put(piece.data(), got)) return false;
  }
}

}  // namespace

PDF_PRINTER_SETTINGS CPdfPrinter::ReadPrinterSettings(CApiPrintJob* job) {
  PDF_PRINTER_SETTINGS s;
  const qv::pdl::PdlJobView v(job);
  if (v.pd == nullptr) return s;
  s.portName = PortNameOf(v.pd);
  s.colorModel = v.Has("ColorPrinter");
  const BYTE* res = v.pd->GetCurrentResolution();
  s.colorResolution = res != nullptr && res[28] == 2;
  if (res != nullptr) {
    s.xdpi = Word(res, 14);
    s.ydpi = Word(res, 16);
  }
  s.blackAndWhite = v.main != nullptr && (v.main->colorMode & 7u) == 2;
  // Colour pages are counted when the setup switches it on both in memory and in the stored
  // block, or when the model always counts them.
  bool stored = false;
  if (v.setup != nullptr && (v.setup->lockFlags & (1u << 6)) != 0) {
    std::vector<BYTE> block(sizeof(PRINTER_SETUP_BLOCK));
    DWORD cb = static_cast<DWORD>(block.size());
    if (v.pd->GetPrinterRegData("Setup", block.data(), &cb) && cb >= offsetof(PRINTER_SETUP_BLOCK, lockFlags) + 4) {
      DWORD flags;
      std::memcpy(&flags, block.data() + offsetof(PRINTER_SETUP_BLOCK, lockFlags), sizeof flags);
      stored = (flags & (1u << 5)) != 0;
    }
  }
  s.countColorPages = stored || v.Has("COLOR_PAGE_COUNTER");
  s.pdfVersion = PdfVersionOfModel(v.Feature("PDFVersion"));
  return s;
}

void CPdfPrinter::LoadSettings() {
  CApiPrintJob* job = GetPrintJob();
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  PRINTER_SETUP_BLOCK empty{};
  LoadSettings(setup != nullptr ? *setup : empty, ReadPrinterSettings(job));
  if (pd != nullptr) {
    if (pd->GetCodePage() != 0) codePage_ = pd->GetCodePage();
    nameLanguage_ = setup != nullptr && setup->uiLanguageFixed != 0 ? static_cast<WORD>(setup->uiLanguage & 0xFF)
                                                                   : static_cast<WORD>(pd->GetUserLanguage() & 0xFF);
  }
}

PDF_PAGE_GEOMETRY CPdfPrinter::PageGeometryOf(CApiPrintJob* job) {
  PDF_PAGE_GEOMETRY g;
  if (job == nullptr) return g;
  // A PDF page has no orientation command to turn a user size with, and the job draws a
  // landscape page across the sheet: the sheet is the paper as it lies.
  LONG cx = 0, cy = 0;
  if (qv::pdl::PdlJobView(job).SheetPixels(cx, cy)) {
    g.physicalWidth = cx;
    g.physicalHeight = cy;
  }
  // The job's device pixel 0,0 is the printable area's corner: the content is placed there.
  const qv::pdl::PdlJobView view(job);
  view.PrintableOffset(g.offsetX, g.offsetY);
  view.PrintableSize(g.printableWidth, g.printableHeight);
  return g;
}

DWORD CPdfPrinter::InitPdfHandle() {
  targetName_.clear();
  autoNamed_ = false;
  if (IsSaveToFile()) {
    if ((options_ & PDF_OPTION_AUTO_NAME) != 0) {
      SYSTEMTIME now{};
      if (clock_ != nullptr) clock_(&now);
      else GetLocalTime(&now);
      const std::u16string folder = FieldText(PdfSettings::PdfDefaultFolder(setup_), 260);
      targetName_ = MakeAutoFileName(folder, (options_ & PDF_OPTION_NAME_DATE) != 0, nameLanguage_, now);
      autoNamed_ = true;
    } else {
      targetName_ = FieldText(PdfSettings::PdfTargetFile(setup_), 260);
      if (targetName_.empty()) return 1;
    }
  }
  WCHAR folder[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0) return 1;
  WCHAR name[MAX_PATH] = {};
  HANDLE h = qv::platform::CreateTempFileHandle(folder, u"~QV", GENERIC_READ | GENERIC_WRITE,
                                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, name);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return 1;
  temp_ = h;
  return 0;
}

DWORD CPdfPrinter::StartDocument() {
  InitPdfHandle();
  direct_ = temp_ == nullptr && !IsSaveToFile();
  if (temp_ != nullptr || direct_) return BeginDocument(temp_);
  // A document to be saved needs its file made whole first (and a name): without it nothing
  // can be saved, and the job fails rather than end as if it had.
  writer_ = std::make_unique<CPdfWriter>(nullptr, nullptr);
  BeginDocument(nullptr);
  failed_ = true;
  CancelJob(u"The PDF file cannot be saved: no temporary file can be made in the temporary folder, or the PDF "
            u"settings name no file. The document was not printed or saved.");
  return 1;
}

DWORD CPdfPrinter::DumpToSpooler() {
  // Without a temporary file the PDF went to the job while it was made.
  if (direct_ && !failed_) return 0;
  if (temp_ == nullptr || !writer_ || failed_) return 1;
  if (SetFilePointer(temp_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 1;
  writer_->WriteFileToJob(temp_);
  return 0;
}

DWORD CPdfPrinter::DumpToLocal() {
  if (temp_ == nullptr || failed_) return 1;
  if (SetFilePointer(temp_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 1;
  if (!IsSaveToFile() || targetName_.empty()) return 0;
  if (!autoNamed_) {
    // The user named this file: it is replaced whole (a link in its place is replaced, never
    // followed), and a failed copy leaves what was there.
    const std::string path = qv::platform::MapPath(targetName_);
    if (path.empty()) return 1;
    qv::platform::StagedFile file(path);
    if (!file.Open() || !file.UseUmaskMode()) return 1;
    const bool copied = CopyInto(temp_, [&](const BYTE* p, DWORD n) { return file.Write(p, n); });
    return copied && file.Commit() ? 0 : 1;
  }
  // An automatic name never replaces a file: the first free one of "name.pdf", "name_2.pdf" ...
  const std::u16string stem = targetName_.substr(0, targetName_.size() - 4);
  for (int k = 1; k <= 99; ++k) {
    std::u16string name = stem;
    if (k > 1) {
      const std::string suffix = "_" + std::to_string(k);
      name.append(suffix.begin(), suffix.end());
    }
    name += u".pdf";
    HANDLE out = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return 1;
    }
    const bool copied = CopyInto(temp_, [&](const BYTE* p, DWORD n) {
      DWORD put = 0;
      return WriteFile(out, p, n, &put, nullptr) && put == n;
    });
    const bool flushed = FlushFileBuffers(out) != FALSE;
    CloseHandle(out);
    if (!copied || !flushed) {
      // Half a PDF is no PDF: the new file goes again.
      DeleteFileW(name.c_str());
      return 1;
    }
    targetName_ = name;
    return 0;
  }
  return 1;
}

DWORD CPdfPrinter::GetPasswordHex(std::string& out) {
  out.clear();
  // The printer opens the document with the bytes it was encrypted with.
  std::string password;
  if (!CStdEncrypt::ReadPassword(&setup_, PdfSettings::PdfUserPassword(setup_), codePage_, password) ||
      password.empty() || !writer_) {
    PdfSecureWipe(password.data(), password.size());
    return 0;
  }
  std::vector<char> hex(password.size() * 2 + 1);
  const int ok = writer_->EncodePasswordHex(password.data(), static_cast<DWORD>(password.size()), hex.data());
  PdfSecureWipe(password.data(), password.size());
  if (ok == 0) return 0;
  out.assign(hex.data());
  PdfSecureWipe(hex.data(), hex.size());
  return static_cast<DWORD>(out.size());
}
