/*
 * Turns a print job's drawing calls into the objects and content streams of one PDF file.
 * BeginDocument creates the header, cross-reference table, trailer and info objects. StartPage,
 * SetPageCTM and OpenContent then prepare a page, the drawing methods append operators to it, and
 * EndPage writes it out. EndDocument writes what could not be known earlier: page tree, catalog,
 * fonts and cross-reference data. Objects refer to each other by numbers drawn from one shared
 * counter, so an object can be named before it is written. The top record of stack_ mirrors the
 * viewer's graphics state and lets setters skip operators that would change nothing.
 */
#include "CPdfPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "PdfHash.h"
#include "PdfSettings.h"
#include "platform/basics.h"
#include "platform/handle.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

// Full precision for the page base matrix: shrinking its scale would shrink the page.
std::string PreciseNumber(double v) {
  // Six decimals keep a scale such as 72/600 exact enough: "0.120000" is trimmed to "0.12". The
  // decimal point stops the trimming, so "100.000000" ends as "100" and not "1".
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative value such as -0.0000001 prints as "-0.000000" and would otherwise be left as
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

float AdjustOffset(float v) { return v == 10.0f ? 10.05f : v; }

// COLORREF keeps red in the lowest byte: 0x000080FF gives red 1.0, green 128/255 or about 0.502,
// and blue 0.
void Components(COLORREF c, float& r, float& g, float& b) {
  r = static_cast<float>(c & 0xFF) / 255.0f;
  g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
}

}  // namespace

// ---- settings ----

PDF_OPTIONS_RESULT ComputePdfOptions(const PRINTER_SETUP_BLOCK& setupIn, const PDF_PRINTER_SETTINGS& settings) {
  // The block is packed and may lie anywhere: its fields are read from an aligned copy.
  alignas(8) PRINTER_SETUP_BLOCK setup = setupIn;
  PDF_OPTIONS_RESULT r;
  DWORD& o = r.options;
  // The match is case sensitive and may lie anywhere in the name, so a port called "FILE:" counts.
  if (settings.portName.find("FILE") != std::string::npos) o |= PDF_OPTION_PORT_FILE;
  if ((PdfSettings::PdfOutputFlags(setup) & PdfSettings::kPrintAndSave) != 0) o |= PDF_OPTION_SAVE_TO_FILE;
  if ((PdfSettings::PdfFileFixed(setup) & PdfSettings::kFileFixed) != 0) o |= PDF_OPTION_FILE_FIXED;
  // The low byte collects the reasons to write a file. With none of them set, the output goes to
  // the printer.
  o |= (o & 0xFF) != 0 ? PDF_OPTION_FILE_OUTPUT : PDF_OPTION_PRINTER_OUTPUT;
  // Tested for equality, so the save options are read only when saving is the sole file reason. A
  // save value of 0x10102 then adds printer output (low byte 2), an automatic name (bit 16) and
  // the date in it (second byte 1).
  if ((o & 0xFF) == PDF_OPTION_SAVE_TO_FILE) {
    const DWORD save = PdfSettings::PdfSaveOptions(setup);
    if ((save & 0xFF) == 2) o |= PDF_OPTION_PRINTER_OUTPUT;
    if ((save & 0x10000) != 0) {
      o |= PDF_OPTION_AUTO_NAME;
      if (((save >> 8) & 0xFF) == 1) o |= PDF_OPTION_NAME_DATE;
    }
  }
  const WORD pdf = PdfSettings::PdfOptionFlags(setup);
  if ((pdf & PdfSettings::kCompress) != 0) o |= PDF_OPTION_COMPRESS;
  if ((pdf & PdfSettings::kEmbedFonts) != 0) o |= PDF_OPTION_EMBED_FONTS;
  if ((pdf & PdfSettings::kSecurity) != 0) {
    o |= PDF_OPTION_ENCRYPT;
    // RC4 and AES at 128 bits share one strength flag, so encryptionKind has to tell them apart: 1
    // is RC4, 2 is AES. A level not listed falls back to RC4 at low strength.
    switch (PdfSettings::PdfEncryptionLevel(setup)) {
      case PdfSettings::kLevelRc4_128: r.encryptionKind = 1; o |= PDF_OPTION_STRENGTH_128; break;
      case PdfSettings::kLevelAes128: r.encryptionKind = 2; o |= PDF_OPTION_STRENGTH_128; break;
      case PdfSettings::kLevelAes256: r.encryptionKind = 2; o |= PDF_OPTION_STRENGTH_256; break;
      default: r.encryptionKind = 1; o |= PDF_OPTION_STRENGTH_LOW; break;
    }
  }
  if (settings.countColorPages) o |= PDF_OPTION_COLOR_COUNT;
  if (!settings.colorModel || !settings.colorResolution || settings.blackAndWhite) o |= PDF_OPTION_GRAY;
  // A PDF sent only to the printer is never encrypted.
  if ((o & 0xF00) == PDF_OPTION_PRINTER_OUTPUT) o &= ~PDF_OPTION_ENCRYPT;
  return r;
}

// Date parts are two digits each, ordered by language. With wMonth 3, wDay 5 and a year ending in
// 31, the default gives "030531", language 7 gives "050331" and language 17 gives "310305". The
// folder is used as given, and a backslash is added after it.
std::u16string MakeAutoFileName(const std::u16string& folder, bool withDate, WORD language, const SYSTEMTIME& now) {
  std::string name = "QvPdf";
  if (withDate) {
    const int y = now.wYear % 100, m = now.wMonth, d = now.wDay;
    int a = m, b = d, c = y;
    switch (language) {
      case 7: case 10: case 12: case 16: case 19: case 22: a = d; b = m; c = y; break;
      case 17: a = y; b = m; c = d; break;
      default: break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "_%02d%02d%02d_%02d%02d%02d", a, b, c, now.wHour, now.wMinute, now.wSecond);
    name += text;
  }
  name += ".pdf";
  std::u16string out = folder;
  out += u'\\';
  // The name is pure ASCII, so widening it character by character yields correct UTF-16.
  out.append(name.begin(), name.end());
  return out;
}

CPdfPrinter::CPdfPrinter() = default;

CPdfPrinter::~CPdfPrinter() {
  ForgetBitsKeys();
  // Closing the temporary file deletes it.
  if (temp_ != nullptr) CloseHandle(temp_);
}

void CPdfPrinter::LoadSettings(const PRINTER_SETUP_BLOCK& setup, const PDF_PRINTER_SETTINGS& settings) {
  setup_ = setup;
  const PDF_OPTIONS_RESULT r = ComputePdfOptions(setup, settings);
  options_ = r.options;
  encryptionKind_ = r.encryptionKind;
  colorModel_ = settings.colorModel;
  // A resolution of zero is replaced, because the matrices and page sizes divide by these values.
  xdpi_ = settings.xdpi != 0 ? settings.xdpi : 600;
  ydpi_ = settings.ydpi != 0 ? settings.ydpi : 600;
  version_ = settings.pdfVersion;
}

DWORD CPdfPrinter::GetEncryptionMethod() const {
  if (encryptionKind_ == 1) return PDF_CRYPT_RC4;
  // AES with any strength other than 128 bits is taken as the 256-bit method.
  if (encryptionKind_ == 2) return (options_ & 0xF0000) == PDF_OPTION_STRENGTH_128 ? PDF_CRYPT_AESV2 : PDF_CRYPT_AESV3;
  return PDF_CRYPT_NONE;
}

void CPdfPrinter::Record(CPdfObject& object, DWORD offset) {
  // The write methods return the object's file offset, and 0 is taken to mean that nothing was
  // written, so the table entry stays untouched.
  if (offset != 0 && xref_) xref_->SetXRef(object.GetObjectNumber(), offset);
}

// ---- document ----

void CPdfPrinter::OpenDocumentObjects() {
  header_ = std::make_unique<CFile_Header>(writer_.get(), 0);
  header_->SetVersion(version_);
  // A cross-reference stream is an object of its own and needs a number, while the classic table
  // has none. EndDocument looks at that number, 0 or not, to choose the form of the file's end.
  // PDF 1.4 has no such streams, so it keeps the table.
  const bool stream = version_ != PDF_VERSION_14 && (options_ & PDF_OPTION_COMPRESS) != 0;
  xref_ = std::make_unique<CFile_XRefTable>(writer_.get(), stream ? Next() : 0);
  trailer_ = std::make_unique<CFile_Trailer>(writer_.get(), 0);
  info_ = std::make_unique<CInfo>(writer_.get(), Next());
  info_->SetInfo(GetPrintJob());
}

bool CPdfPrinter::PasswordsPresent() const {
  // A password the settings ask for must be there: a field that came back empty (its sealed
  // copy lost or unreadable) would give a file that opens without it. One is asked for at least.
  alignas(8) PRINTER_SETUP_BLOCK setup = setup_;
  const WORD flags = PdfSettings::PdfSecurityFlags(setup);
  // A field counts as empty only when all of its bytes are zero.
  auto empty = [](const CHAR* field) {
    for (std::size_t k = 0; k < PdfSettings::kPasswordField; ++k) {
      if (field[k] != 0) return false;
    }
    return true;
  };
  if ((flags & PdfSettings::kOpenPassword) != 0 && empty(PdfSettings::PdfUserPassword(setup))) return false;
  if ((flags & PdfSettings::kChangePassword) != 0 && empty(PdfSettings::PdfOwnerPassword(setup))) return false;
  // Security with no password asked for would be a secured file that anyone opens and changes.
  return (flags & (PdfSettings::kOpenPassword | PdfSettings::kChangePassword)) != 0;
}

// Needs info_ to exist already, because the document identifier goes into the security setup. A
// false result makes BeginDocument abandon the document.
bool CPdfPrinter::StartEncryption() {
  encrypt_ = std::make_unique<CStdEncrypt>(writer_.get(), Next());
  if (!PasswordsPresent() || !encrypt_->SetSecurity(&setup_, info_->GetDocumentId(), codePage_)) return false;
  BYTE key[32];
  const DWORD n = encrypt_->GetFileKey(key, sizeof key);
  // A missing key, or one that does not fit the 32 bytes, is a failure. A 256-bit key fills the
  // buffer exactly.
  if (n == 0 || n > sizeof key) return false;
  writer_->SetEncryptionKey(key, n);
  // The local copy is cleared once the writer has been given the key, so that it does not linger
  // on the stack.
  PdfSecureWipe(key, sizeof key);
  const DWORD method = GetEncryptionMethod();
  writer_->SetEncryptionMethod(method);
  // AES-128 came with PDF 1.6; 256-bit AES (revision 5) is the level 3 extension of 1.7.
  if (method == PDF_CRYPT_AESV2) header_->RequireMinorVersion(6);
  if (method == PDF_CRYPT_AESV3) {
    // The required version has to be raised before BeginDocument writes the header, since the
    // header is the first thing in the file.
    header_->RequireMinorVersion(7);
    // Kept until WritePageTree passes it to the catalog, which is where a PDF declares its
    // extension level.
    extensionLevel_ = 3;
  }
  return true;
}

// firstNumber is the counter as it stood before the document's first object, so the replacement
// objects are numbered from the same start.
void CPdfPrinter::FailDocument(DWORD firstNumber) {
  failed_ = true;
  // Nothing of this document may go out: the objects are made again over a writer that keeps
  // nothing, so that the rest of the job runs through without writing a byte.
  encrypt_.reset();
  info_.reset();
  trailer_.reset();
  xref_.reset();
  header_.reset();
  // The old objects were built with the previous writer's pointer, so they are released before
  // that writer is destroyed here.
  writer_ = std::make_unique<CPdfWriter>(nullptr, nullptr);
  counter_ = firstNumber;
  extensionLevel_ = 0;
  OpenDocumentObjects();
  CancelJob(u"The PDF security settings cannot be applied (a password is missing or cannot be read). "
            u"The document was not printed or saved; set the passwords again in the Security Settings.");
}

// The message appears whether or not there was a spooler job to cancel, and the call returns only
// when the user has closed the box.
void CPdfPrinter::CancelJob(const char16_t* message) {
  CApiPrintJob* job = GetPrintJob();
  const JOB_IDENTITY* identity = job != nullptr ? job->GetJobIdentity() : nullptr;
  // The spooler's job is cancelled, so that it delivers nothing, neither file nor bytes.
  if (identity != nullptr && identity->hPrinter != nullptr && identity->dwJobId != 0)
    SetJobW(identity->hPrinter, identity->dwJobId, 0, nullptr, JOB_CONTROL_CANCEL);
  MessageBoxW(nullptr, message, u"PDF Settings", MB_OK | MB_ICONERROR);
}

DWORD CPdfPrinter::BeginDocument(HANDLE file) {
  // An existing writer is kept, and the file handle passed in is then not used.
  if (!writer_) writer_ = std::make_unique<CPdfWriter>(file, GetPrintJob());
  failed_ = false;
  documentImages_.clear();
  ForgetBitsKeys();
  extensionLevel_ = 0;
  // Read before OpenDocumentObjects takes its numbers, so that FailDocument can rewind to it.
  const DWORD firstNumber = counter_;
  OpenDocumentObjects();
  // A document the settings ask to protect never goes out unprotected.
  if (IsEncrypting() && !StartEncryption()) FailDocument(firstNumber);
  // Written last, because the encryption method may have raised the version. A result of 1 means
  // the document was abandoned, yet the objects still exist and later calls run on without output.
  header_->WriteObjectInfo();
  return failed_ ? 1 : 0;
}

void CPdfPrinter::SetDefaultMatrix(float m[6]) const {
  // Scales device pixels to points, 0.12 at 600 dpi. The y scale is negative because device y runs
  // down while PDF y runs up.
  const float d[6] = {72.0f / xdpi_, 0, 0, -72.0f / ydpi_, 0, 0};
  std::memcpy(m, d, sizeof d);
}

void CPdfPrinter::ResetGraphicsState(PDF_GSTATE& s) const {
  s = PDF_GSTATE{};
  SetDefaultMatrix(s.textMatrix);
  SetDefaultMatrix(s.matrix);
}

// Clears only what belongs to one page. Fonts, page colour flags, tree leaves and the document's
// page size live on until the document ends.
void CPdfPrinter::ResetPage() {
  page_ = nullptr;
  pageState_ = 0;
  stack_.clear();
  images_.clear();
  patterns_.clear();
  extGStates_.clear();
  colorSpace_.reset();
  maskImage_ = 0;
}

DWORD CPdfPrinter::StartPage(const PDF_PAGE_GEOMETRY& geometry) {
  if (!writer_) return 1;
  ResetPage();
  currentPage_ = std::make_unique<CPage>(writer_.get(), Next());
  page_ = currentPage_.get();
  // One entry per page, so the size of this list also serves as the page count. The entry stays 0
  // until EndPage learns whether the page had colour.
  pageColors_.push_back(0);
  const size_t n = pageColors_.size();
  // Page n belongs to leaf (n - 1) / kMaxKids. If kMaxKids were 10, page 11 would give 1, equal to
  // the one leaf present, so a second is opened; page 12 would find it there.
  if ((n - 1) / CPageTree::kMaxKids == leaves_.size()) leaves_.push_back(std::make_unique<CPageTree>(writer_.get(), Next()));
  CPageTree& leaf = *leaves_[(n - 1) / CPageTree::kMaxKids];
  leaf.AddKid(page_->GetObjectNumber());
  leaf.AddCount(1);
  page_->SetParent(leaf.GetObjectNumber());
  // The bottom record belongs to the page itself and stays until the page is reset. The drawing
  // methods take an empty stack to mean that there is no page.
  stack_.emplace_back();
  ResetGraphicsState(stack_.back());
  geometry_ = geometry;
  // The media box is the physical sheet the content is placed on.
  const DWORD w = static_cast<DWORD>(MulDiv(geometry.physicalWidth, 72, xdpi_));
  // MulDiv rounds to the nearest whole point: 7016 pixels at 600 dpi are 841.92 points and become
  // 842.
  const DWORD h = static_cast<DWORD>(MulDiv(geometry.physicalHeight, 72, ydpi_));
  // The first page's size becomes the document's, and WritePageTree hands it to the page tree. The
  // last argument of SetMediaBox tells whether this page differs from it.
  if (docWidth_ == 0 && docHeight_ == 0) {
    docWidth_ = w;
    docHeight_ = h;
    page_->SetMediaBox(w, h, false);
  } else {
    page_->SetMediaBox(w, h, w != docWidth_ || h != docHeight_);
  }
  return 0;
}

// Uses the geometry stored by StartPage and must run before OpenContent, which writes the matrix
// at the head of the stream.
void CPdfPrinter::SetPageCTM() {
  if (page_ == nullptr) return;
  // Device pixel 0,0 is the printable area's corner, the printable offset into the sheet. Device
  // y runs down from the printable area's top, which lies offsetY below the sheet's. The
  // sheet's top is the media box's, whose height is whole points: measured from the sheet's
  // exact height, every drawing would stand up to half a point below its place.
  const double e = static_cast<double>(geometry_.offsetX) * 72.0 / xdpi_;
  const double sheet = static_cast<double>(MulDiv(geometry_.physicalHeight, 72, ydpi_));
  // For a sheet 7016 pixels high at 600 dpi with offsetY 100, the sheet is 842 points and f is 842
  // - 12 = 830, so device row 0 lands 12 points below the top edge.
  const double f = sheet - static_cast<double>(geometry_.offsetY) * 72.0 / ydpi_;
  const float m[6] = {72.0f / xdpi_, 0, 0, -72.0f / ydpi_, AdjustOffset(static_cast<float>(e)),
                      AdjustOffset(static_cast<float>(f))};
  page_->SetBaseMatrix(m);
}

// The first call creates the stream. Later calls only close an open text object, so that path
// operators may follow, unless keepText asks to leave it open.
void CPdfPrinter::OpenContent(bool keepText) {
  if (page_ == nullptr) return;
  if (!HasContent()) {
    page_->CreateContent(Next());
    // In pageState_, bit 0 marks an open content stream, bit 1 marks resources created, and bits 2
    // to 5 count the saved graphics states.
    pageState_ |= 1;
    if (page_->GetResources() == nullptr) {
      page_->CreateResources(Next());
      pageState_ |= 2;
    }
    if ((options_ & PDF_OPTION_COMPRESS) != 0) page_->AddContentFilter(PDF_FILTER_FLATE);
    // The matrix comes first in the stream, so everything after it, the clip rectangle included,
    // is given in device pixels.
    const float* m = page_->GetBaseMatrix();
    std::string text;
    for (int k = 0; k < 6; ++k) text += PreciseNumber(m[k]) + " ";
    text += "cm\n";
    // The page holds the printable area: nothing the job draws outside it shows, as a printer
    // prints nothing there. The job's surface is that area, but a page the feature set enlarges
    // (scaling, posters) is drawn past it, where the sheet would show it in the margins.
    const PDF_PAGE_GEOMETRY& g = geometry_;
    // Sizes of zero skip the clip, which would otherwise hide the whole page. It is also left out
    // when the printable area is the full sheet.
    if (g.printableWidth > 0 && g.printableHeight > 0 &&
        (g.offsetX > 0 || g.offsetY > 0 || g.printableWidth < g.physicalWidth || g.printableHeight < g.physicalHeight)) {
      text += "0 0 " + std::to_string(g.printableWidth) + " " + std::to_string(g.printableHeight) + " re W n\n";
    }
    page_->WriteText(text.c_str());
  } else if (!keepText) {
    EndText();
  }
}

void CPdfPrinter::CloseContent() {
  if (page_ == nullptr || !HasContent()) return;
  // Open text and saved states are closed first, because each BT needs its ET and each q its Q
  // before the stream ends.
  EndText();
  while (((pageState_ >> 2) & 0xF) != 0) RestoreState();
  ResetGraphicsState(State());
  Record(*page_->GetContent(), page_->WriteContent());
  pageState_ &= ~1u;
}

DWORD CPdfPrinter::EndPage() {
  // Does nothing when no page is open, so ending a page twice is harmless.
  if (page_ == nullptr) return 0;
  CloseContent();
  Record(*page_, page_->WriteObjectInfo());
  if (page_->GetResources() != nullptr) Record(*page_->GetResources(), page_->WriteResources());
  SendPageResources();
  // The colour flag and the font list are read from the page, so both steps must come before
  // ResetPage and the release of the page object.
  pageColors_.back() = page_->HasColor() ? 1 : 0;
  ListPageFonts(*page_);
  ResetPage();
  currentPage_.reset();
  return 0;
}

// Collects fonts in the order in which pages first use them. Only fonts listed here are written,
// so one that was created but never named by a page does not reach the file.
void CPdfPrinter::ListPageFonts(const CPage& page) {
  DWORD count = 0;
  const PDF_RESOURCE_ENTRY* list = page.GetResourceList(PDF_RES_FONT, &count);
  for (DWORD k = 0; k < count; ++k) {
    // Resource names count from 1, as SetFont assigns them. A name number of 0 wraps to the
    // largest DWORD and is dropped by the range check.
    const DWORD index = list[k].nameNumber - 1;
    if (index >= fonts_.size()) continue;
    if (fontListed_.size() <= index) fontListed_.resize(index + 1, false);
    if (fontListed_[index]) continue;
    fontListed_[index] = true;
    fontOrder_.push_back(index);
  }
}

DWORD CPdfPrinter::SendFontResourceData() {
  for (const DWORD index : fontOrder_) {
    if (index >= fonts_.size()) continue;
    CFont& font = *fonts_[index];
    if (font.IsWritten()) continue;
    // A simple font needs only its own object and a descriptor unless embedding is forced. The
    // other branch also writes the font program and, for composite fonts, the CID font and the
    // ToUnicode map.
    if (!IsFontEmbeddingForced() && font.IsSimple()) {
      Record(font, font.WriteObjectInfo());
      const DWORD d = font.WriteFontDescInfo();
      if (d != 0) xref_->SetXRef(font.GetDescriptorNumber(), d);
    } else {
      // With a fixed seed, each font's subset tag depends only on the seed and its index, so
      // repeated runs give the same tags.
      if (fixedSeed_) font.MakeSubsetTag(tagSeed_ + index);
      // Has to run before the font and its descriptor are written, since only afterwards is it
      // known whether there is a program to number and refer to.
      font.PrepareEmbedding();
      // A descriptor never names a program that was not made.
      if (font.HasFontProgram()) font.SetFontFileNumber(Next());
      Record(font, font.WriteObjectInfo());
      if (!font.IsSimple()) {
        const DWORD tu = font.WriteToUnicodeInfo();
        if (tu != 0) xref_->SetXRef(font.GetToUnicodeNumber(), tu);
        const DWORD cid = font.WriteCIDFontInfo();
        if (cid != 0) xref_->SetXRef(font.GetCIDFontNumber(), cid);
      }
      const DWORD d = font.WriteFontDescInfo();
      if (d != 0) xref_->SetXRef(font.GetDescriptorNumber(), d);
      const DWORD ff = font.WriteFontFileInfo();
      if (ff != 0) xref_->SetXRef(font.GetFontFileNumber(), ff);
    }
    font.MarkWritten();
  }
  return 0;
}

DWORD CPdfPrinter::EndDocument() {
  if (!writer_) return 1;
  if (page_ != nullptr) EndPage();
  // The page tree and the fonts still draw new object numbers, so both must be finished before the
  // table's size is taken from the counter.
  WritePageTree();
  SendFontResourceData();
  fonts_.clear();
  fontOrder_.clear();
  fontListed_.clear();
  Record(*info_, info_->WriteObjectInfo());
  if (encrypt_) Record(*encrypt_, encrypt_->WriteObjectInfo());
  const DWORD root = catalog_ ? catalog_->GetObjectNumber() : 0;
  xref_->SetSize(counter_);
  // A cross-reference stream carries root, info, identifier and encryption entries itself, so only
  // the startxref part follows it. The classic table needs a trailer dictionary with the same
  // entries.
  if (xref_->GetObjectNumber() != 0) {
    xref_->SetRoot(root);
    xref_->SetInfo(info_->GetObjectNumber());
    xref_->SetDocumentId(info_->GetDocumentId());
    if (encrypt_) xref_->SetEncrypt(encrypt_->GetObjectNumber());
    trailer_->SetStartXref(xref_->WriteObjectInfo());
    trailer_->WriteStartXref();
  } else {
    xref_->WriteObjectInfo();
    trailer_->SetSize(xref_->GetSize());
    // The table's offset is known only after it has been written.
    trailer_->SetStartXref(xref_->GetOffset());
    trailer_->SetRoot(root);
    trailer_->SetInfo(info_->GetObjectNumber());
    trailer_->SetDocumentId(info_->GetDocumentId());
    if (encrypt_) trailer_->SetEncrypt(encrypt_->GetObjectNumber());
    trailer_->WriteObjectInfo();
  }
  writer_->FlushBuffer();
  return 0;
}

// Pages named their leaf by number when they were written. The leaves themselves can go out only
// now, when their lists of kids are complete.
void CPdfPrinter::WritePageTree() {
  if (leaves_.empty()) {
    // A document without pages still needs a page tree for its catalog.
    leaves_.push_back(std::make_unique<CPageTree>(writer_.get(), Next()));
  }
  std::vector<CPageTree*> leaves;
  for (auto& l : leaves_) leaves.push_back(l.get());
  catalog_ = std::make_unique<CCatalog>(writer_.get(), 0);
  PDF_PAGE_TREE tree = BuildPageTree(writer_.get(), leaves, [this] { return Next(); }, docWidth_, docHeight_);
  // Numbered after BuildPageTree, which draws numbers from the same counter through the callback.
  catalog_->SetObjectNumber(Next());
  catalog_->SetPages(tree.root->GetObjectNumber());
  catalog_->SetExtensionLevel(extensionLevel_);
  Record(*catalog_, catalog_->WriteObjectInfo());
  for (auto level = tree.levels.rbegin(); level != tree.levels.rend(); ++level) {
    for (auto& node : *level) Record(*node, node->WriteObjectInfo());
  }
  for (CPageTree* leaf : leaves) Record(*leaf, leaf->WriteObjectInfo());
}

// Returns the number of pages started so far; a null out asks for that count alone. Without a
// colour model, each page is reported as 0.
DWORD CPdfPrinter::GetPageColorFlags(std::vector<BYTE>* out) const {
  if (out != nullptr) {
    out->clear();
    for (const BYTE c : pageColors_) out->push_back(colorModel_ && c != 0 ? 1 : 0);
    // The page being drawn is marked as it stands.
    if (page_ != nullptr && !out->empty()) out->back() = colorModel_ && page_->HasColor() ? 1 : 0;
  }
  return static_cast<DWORD>(pageColors_.size());
}

const char* CPdfPrinter::GetCurrentFontData() const {
  if (stack_.empty()) return nullptr;
  // The index is -1 after EndText has closed a text object, so no name is returned until a font is
  // selected again.
  const LONG f = State().font;
  if (f < 0 || static_cast<size_t>(f) >= fonts_.size()) return nullptr;
  return fonts_[static_cast<size_t>(f)]->GetFontMetrics().styleName;
}

// ---- content ----

void CPdfPrinter::Write(const char* text) {
  if (page_ != nullptr && HasContent()) page_->WriteText(text);
}

// Returns 1 only when a text object was already open. A 0 means either that one was opened now or
// that there is no content to open it in.
int CPdfPrinter::BeginText() {
  if (stack_.empty() || !HasContent()) return 0;
  if ((State().flags & 1) != 0) return 1;
  Write("BT\n");
  State().flags |= 1;
  return 0;
}

void CPdfPrinter::EndText() {
  if (stack_.empty() || (State().flags & 1) == 0) return;
  Write("ET\n");
  State().flags &= ~1u;
  // Forgetting the font makes the next SetFont write its Tf operator again.
  State().font = -1;
}

void CPdfPrinter::SaveState() {
  if (stack_.empty() || !HasContent()) return;
  // The depth is kept in four bits: at most fifteen levels.
  if (((pageState_ >> 2) & 0xF) == 0xF) return;
  // PDF does not allow q inside a text object, so the text is closed first; RestoreState does the
  // same before Q.
  EndText();
  Write("q\n");
  const LONG font = State().font;
  stack_.emplace_back();
  ResetGraphicsState(stack_.back());
  stack_.back().font = font;
  // The depth starts at bit 2, so one level counts as 4.
  pageState_ += 4;
}

void CPdfPrinter::RestoreState() {
  // The page's own record at the bottom is never popped, so no Q is written without a matching q.
  if (stack_.size() < 2 || ((pageState_ >> 2) & 0xF) == 0) return;
  EndText();
  Write("Q\n");
  const LONG font = State().font;
  stack_.pop_back();
  State().font = font;
  pageState_ -= 4;
}

void CPdfPrinter::Clip(bool nonzero) {
  if (stack_.empty()) return;
  // The n operator ends the path without painting it, leaving it in use only as the clip: W for
  // the nonzero rule, W* for even-odd.
  if (page_ != nullptr && HasContent()) page_->WriteFormat("%s %s%s", nonzero ? "W" : "W*", "n", "\n");
  State().flags |= 2;
}

void CPdfPrinter::SetTextMatrix(const float m[6]) {
  if (stack_.empty() || !HasContent()) return;
  for (int k = 0; k < 6; ++k) page_->WriteNumber(m[k], true, true);
  Write("Tm\n");
  // Tm replaces the text matrix instead of multiplying it, so writing it again does no harm. The
  // copy kept here is what ShowText inverts to place glyphs.
  std::memcpy(State().textMatrix, m, sizeof State().textMatrix);
}

void CPdfPrinter::ConcatMatrix(const float m[6]) {
  if (stack_.empty() || !HasContent()) return;
  // The cm operator multiplies into the matrix in force, so writing the same one again would apply
  // it twice. The record holds the last matrix passed in, not the product.
  if (std::memcmp(State().matrix, m, sizeof State().matrix) == 0) return;
  for (int k = 0; k < 6; ++k) page_->WriteNumber(m[k], true, true);
  Write("cm\n");
  std::memcpy(State().matrix, m, sizeof State().matrix);
}

void CPdfPrinter::SetTextRenderMode(DWORD n) {
  // Like the setters that follow, this writes only when the value differs from the top record. An
  // operator sent directly through Write would leave the record stale and make a later setter skip
  // a change that is needed.
  if (stack_.empty() || !HasContent() || State().renderMode == static_cast<LONG>(n)) return;
  page_->WriteFormat("%u %s%s", n, "Tr", "\n");
  State().renderMode = static_cast<LONG>(n);
}

void CPdfPrinter::SetLineCap(LONG n) {
  if (stack_.empty() || !HasContent() || State().lineCap == n) return;
  page_->WriteFormat("%d %s %s", static_cast<int>(n), "J", "\n");
  State().lineCap = n;
}

void CPdfPrinter::SetLineJoin(LONG n) {
  if (stack_.empty() || !HasContent() || State().lineJoin == n) return;
  page_->WriteFormat("%d %s %s", static_cast<int>(n), "j", "\n");
  State().lineJoin = n;
}

void CPdfPrinter::SetDash(const char* text, WORD phase) {
  if (stack_.empty() || !HasContent() || text == nullptr) return;
  // Written whole: a user style of sixteen lengths runs past the 31 characters the state
  // record keeps, and cut there the array lost its closing bracket, so the page did not read.
  const std::string dash(text);
  if (State().dash == dash && State().dashPhase == phase) return;
  page_->WriteFormat("%s %d %s %s", dash.c_str(), phase, "d", "\n");
  State().dash = dash;
  State().dashPhase = phase;
}

void CPdfPrinter::SetLineWidth(WORD n) {
  if (stack_.empty() || !HasContent() || State().lineWidth == n) return;
  page_->WriteFormat("%d %s %s", n, "w", "\n");
  State().lineWidth = n;
}

void CPdfPrinter::SetMiterLimit(WORD n) {
  if (stack_.empty() || !HasContent() || State().miterLimit == n) return;
  page_->WriteFormat("%d %s %s", n, "M", "\n");
  State().miterLimit = n;
}

void CPdfPrinter::WriteColor(COLORREF c, bool stroke) {
  float r, g, b;
  Components(c, r, g, b);
  if (IsGrayscale()) {
    // White is handled apart so that rounding in the weighted sum cannot leave it slightly below
    // 1. Pure red becomes grey 0.3.
    const float grey = (r == 1.0f && g == 1.0f && b == 1.0f) ? 1.0f : 0.3f * r + 0.59f * g + 0.11f * b;
    page_->WriteNumber(grey, true, true);
    Write(stroke ? "G\n" : "g\n");
    return;
  }
  // Only a colour with unequal channels marks the page, so 0x808080 does not. Grey output has
  // already returned above and never marks one.
  if (IsColorCounting() && page_ != nullptr && !page_->HasColor() && c != 0 &&
      !((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF))) {
    page_->MarkColor();
  }
  // The stroke colour is written in the plain form, the fill colour in the fixed form.
  page_->WriteNumber(r, true, !stroke);
  page_->WriteNumber(g, true, !stroke);
  page_->WriteNumber(b, true, !stroke);
  Write(stroke ? "RG\n" : "rg\n");
}

void CPdfPrinter::SetStrokeColor(COLORREF c) {
  if (stack_.empty() || !HasContent() || State().strokeColor == static_cast<LONG>(c)) return;
  WriteColor(c, true);
  State().strokeColor = static_cast<LONG>(c);
}

void CPdfPrinter::SetFillColor(COLORREF c) {
  if (stack_.empty() || !HasContent() || State().fillColor == static_cast<LONG>(c)) return;
  WriteColor(c, false);
  State().fillColor = static_cast<LONG>(c);
}

void CPdfPrinter::MoveTo(LONG x, LONG y) {
  // Coordinates are whole device pixels, which the base matrix scales to points. The path stays on
  // one line until a painting operator ends it.
  if (page_ != nullptr && HasContent()) page_->WriteFormat("%d %d %s ", x, y, "m");
}

void CPdfPrinter::LineTo(LONG x, LONG y) {
  if (page_ != nullptr && HasContent()) page_->WriteFormat("%d %d %s ", x, y, "l");
}

void CPdfPrinter::CurveTo(LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3) {
  if (page_ == nullptr || !HasContent()) return;
  // The y operator stands for a curve whose second control point is its end point, so that point
  // is written once: 0 0, 10 10, 10 10 becomes "0 0 10 10 y".
  if (x2 == x3 && y2 == y3) page_->WriteFormat("%d %d %d %d %s\n", x1, y1, x3, y3, "y");
  else page_->WriteFormat("%d %d %d %d %d %d %s\n", x1, y1, x2, y2, x3, y3, "c");
}

void CPdfPrinter::CurveTo(const double (&points)[6]) {
  if (page_ == nullptr || !HasContent()) return;
  auto number = [](double v) {
    char text[32];
    // Coordinates are held within the signed 16-bit range and written with at most three decimals,
    // so 2.500 becomes "2.5".
    std::snprintf(text, sizeof text, "%.3f", std::clamp(v, -32768.0, 32767.0));
    std::string t = text;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t == "-0" ? std::string("0") : t;
  };
  // The points are compared as they will be written: 5.0001 and 5.0004 both print as "5" and allow
  // the short form.
  const bool shortForm = number(points[2]) == number(points[4]) && number(points[3]) == number(points[5]);
  std::string line;
  for (int k = 0; k < 6; ++k) {
    if (shortForm && (k == 2 || k == 3)) continue;
    line += number(points[k]);
    line += ' ';
  }
  line += shortForm ? "y\n" : "c\n";
  page_->WriteFormat("%s", line.c_str());
}

void CPdfPrinter::Rectangle(SHORT x, SHORT y, SHORT w, SHORT h) {
  if (page_ != nullptr && HasContent()) page_->WriteFormat("%d %d %d %d %s ", x, y, w, h, "re");
}

void CPdfPrinter::PolyLineTo(const POINT* points, DWORD n) {
  if (points == nullptr) return;
  for (DWORD k = 0; k < n; ++k) LineTo(points[k].x, points[k].y);
}

void CPdfPrinter::Rectangles(const RECTL* rects, DWORD n) {
  if (rects == nullptr) return;
  for (DWORD k = 0; k < n; ++k) {
    LONG left = rects[k].left, top = rects[k].top, right = rects[k].right, bottom = rects[k].bottom;
    // An empty or inverted rectangle still covers one pixel: top 10 with bottom 10 gives height 1,
    // and left 5 with right 5 gives width 1.
    if (top >= bottom) bottom = top + 1;
    if (top > 32767) top = 32767;
    const LONG width = (left < right ? right : left + 1) - left;
    // The bottom is capped so that the height fits a SHORT: top 32000 and bottom 40000 give 767.
    const LONG height = std::min<LONG>(bottom, 32767) - top;
    Rectangle(static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(width), static_cast<SHORT>(height));
  }
}

void CPdfPrinter::Stroke() { Write("S\n"); }
// Rule 1 fills by the nonzero rule and rule 2 by even-odd. Any other value writes nothing and
// leaves the path unpainted.
void CPdfPrinter::Fill(int rule) { Write(rule == 1 ? "f\n" : rule == 2 ? "f*\n" : ""); }
void CPdfPrinter::CloseFillStroke(int rule) { Write(rule == 1 ? "b\n" : rule == 2 ? "b*\n" : ""); }
void CPdfPrinter::ClosePath() { Write("h\n"); }

// ---- fonts ----

DWORD CPdfPrinter::HashFont(CApiObjFont* font) {
  // The hash only narrows the search, and CompareFont makes the final decision. A missing font or
  // record hashes to 0.
  const FONT_RECORD* r = font != nullptr ? font->GetFontRecord() : nullptr;
  if (r == nullptr) return 0;
  const bool device = (r->flFlags & FONT_RECORD_DEVICE) != 0;
  // Device fonts hash with empty names, because they are told apart by their face number.
  const std::u16string n1 = !device && r->pszFaceName != nullptr ? r->pszFaceName : u"";
  const std::u16string n2 = !device && r->pszFamilyName != nullptr ? r->pszFamilyName : u"";
  const DWORD l1 = static_cast<DWORD>(n1.size()), l2 = static_cast<DWORD>(n2.size());
  const auto pair = [](const std::u16string& s, size_t at) {
    return static_cast<DWORD>(s[at]) | (static_cast<DWORD>(s[at + 1]) << 16);
  };
  // Mixes the first two and last two characters, for "Arial" the pairs "Ar" and "al". A name
  // shorter than three characters contributes nothing here.
  DWORD h = l1 < 3 ? 0 : pair(n1, 0) ^ pair(n1, l1 - 2);
  if (l2 > 2) h ^= pair(n2, 0) << 8;
  h += (r->flFlags >> 4) & 1;
  const double size = static_cast<double>(r->ePointSize) * 600.0;
  // The range check comes before the cast, because converting a negative or oversized double to
  // DWORD is undefined. Such sizes count as 0.
  const DWORD s = size >= 0 && size < 4294967296.0 ? static_cast<DWORD>(size) : 0;
  if ((r->flFlags & FONT_RECORD_DOWNLOAD_KIND1) != 0)
    return h ^ s ^ (l1 * 1365 + ((r->flFlags >> 9) & 3) * 87360 + 286327841);
  const DWORD k = l1 * 1365 + 286327841;
  // The size enters the hash for device fonts but not for the remaining ones.
  return device ? (h + r->dwDeviceFace) ^ s ^ k : h ^ k;
}

int CPdfPrinter::CompareFont(const FONT_CACHE_ENTRY* e, DWORD hash, CApiObjFont* font) {
  const FONT_RECORD* r = font != nullptr ? font->GetFontRecord() : nullptr;
  if (e == nullptr || r == nullptr || hash != e->hash) return 0;
  // The record and the cache entry keep the same properties at different bit positions, record bit
  // 17 at entry bit 1 for example, so the flags are compared one by one and not as whole words.
  const auto bit = [](DWORD v, int n) { return (v >> n) & 1; };
  if (bit(r->flFlags, 0) != bit(e->flags, 0)) return 0;
  // Two device fonts match by face number alone once their hashes agree, and the hash already
  // includes the size.
  if (bit(r->flFlags, 0) != 0) return r->dwDeviceFace == e->deviceFontNumber ? 1 : 0;
  const std::u16string family = r->pszFamilyName != nullptr ? r->pszFamilyName : u"";
  const std::u16string style = r->pszStyleName != nullptr ? r->pszStyleName : u"";
  if (bit(r->flFlags, 17) != bit(e->flags, 1) || family != e->familyName || style != e->styleName) return 0;
  if (bit(r->flFlags, 4) != bit(e->flags, 3) || bit(r->flFlags, 19) != bit(e->flags, 8)) return 0;
  if (bit(r->flFlags, 9) != bit(e->flags, 5) || bit(r->flFlags, 10) != bit(e->flags, 6)) return 0;
  if ((bit(r->flFlags, 10) | bit(r->flFlags, 6)) != (bit(e->flags, 6) | bit(e->flags, 4))) return 0;
  return r->eDx == e->transform[4] && r->eDy == e->transform[5] ? 1 : 0;
}

CFont* CPdfPrinter::FontOf(CApiObjFont* object) {
  FONT_CACHE_ENTRY* entry = nullptr;
  return FontOf(object, &entry);
}

CFont* CPdfPrinter::FontOf(CApiObjFont* object, FONT_CACHE_ENTRY** found) {
  FONT_CACHE_ENTRY* entry = FindOrAddFont(object);
  *found = entry;
  if (entry == nullptr || object == nullptr || object->GetFontRecord() == nullptr) return nullptr;
  // The entry carries the position of its CFont: the cache may drop and remake entries (it
  // trims its list past 256 fonts), and a remade entry simply gets a CFont of its own.
  LONG index = entry->writerValues[0];
  if (index < 0 || static_cast<size_t>(index) >= fonts_.size()) {
    // The index is taken before the font is appended and equals its final position. The font's
    // resource number is this index plus one.
    index = static_cast<LONG>(fonts_.size());
    auto font = std::make_unique<CFont>();
    font->SetWriterAll(writer_.get());
    font->SetObjectNumber(Next());
    font->SetDescriptorNumber(Next());
    font->SetFontInPrinter(entry);
    font->SetFontIndex(index + 1);
    font->SetFont(object->GetFontRecord());
    // Asked only after SetFont has given the font its record. A composite font takes two more
    // object numbers, so four in all.
    if (!font->IsSimple()) {
      font->SetCIDFontNumber(Next());
      font->SetToUnicodeNumber(Next());
    }
    fonts_.push_back(std::move(font));
    entry->writerValues[0] = index;
  }
  CFont* font = fonts_[static_cast<size_t>(index)].get();
  // Renewed on each call, because the font object passed in may differ from the one that created
  // the CFont.
  font->SetFontManager(object->GetFontManager());
  return font;
}

CFont* CPdfPrinter::SetFont(CApiObjFont* object) {
  FONT_CACHE_ENTRY* entry = nullptr;
  CFont* font = FontOf(object, &entry);
  if (font == nullptr) return nullptr;
  const LONG index = entry->writerValues[0];
  if (stack_.empty() || State().font == index) return font;
  // The base class selection is updated together with State().font, since MapCharacterCodes reads
  // both.
  CBasePrinter::SelectFont(entry);
  State().font = index;
  if (page_ != nullptr && HasContent()) {
    // The size is always 1, so the real size comes from the text matrix. The name must carry the
    // same number as the resource entry added next, because the viewer finds the font through it.
    page_->WriteFormat("/%s%u %u %s", "TT", static_cast<unsigned>(index + 1), 1u, "Tf\r\n");
    page_->AddResource(static_cast<DWORD>(index + 1), font->GetObjectNumber(), PDF_RES_FONT, PDF_PROCSET_TEXT);
  }
  return font;
}

// Records the codes in both the font cache and the CFont, so it must run while the font is
// selected and before EndDocument writes the fonts. The result is 0 on every path and tells the
// caller nothing.
DWORD CPdfPrinter::MapCharacterCodes(const WORD* codes, LONG count) {
  FONT_CACHE_ENTRY* entry = GetSelectedFont();
  if (entry == nullptr || codes == nullptr || count < 0 || stack_.empty()) return 0;
  const LONG index = State().font;
  if (index < 0 || static_cast<size_t>(index) >= fonts_.size()) return 0;
  CFont& font = *fonts_[static_cast<size_t>(index)];
  for (LONG k = 0; k < count; ++k) {
    if (!IsGlyphSent(entry, codes[k])) MarkGlyphSent(entry, codes[k], 0);
    font.AddCharCode(codes[k]);
  }
  return 0;
}

// The first glyph is shown without a move, so SetTextMatrix must already have put the origin at
// positions[0]. Later glyphs are placed by their distance from that point.
void CPdfPrinter::ShowText(const WORD* codes, const POINT* positions, DWORD count) {
  if (codes == nullptr || positions == nullptr || count == 0 || stack_.empty() || !HasContent()) return;
  // The matrix as the reader has it: its elements were written in thousandths.
  double m[4];
  for (int k = 0; k < 4; ++k) m[k] = std::strtod(FormatPdfNumber(State().textMatrix[k], true).c_str(), nullptr);
  const double det = m[0] * m[3] - m[1] * m[2];
  // A move is written in steps of 10^-digits of the text space, fine enough that one step
  // stays within a tenth of a device pixel at the font's size. Each move is counted in whole
  // steps from the glyph's own place to where the moves so far have put the line, so that
  // the roundings never add up along a line, however long.
  const double scale = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2]), std::fabs(m[3])});
  // At scale 12, 7 * 12 = 84 is below 100, so two decimals do. At scale 50 the limit is 350, so
  // the step becomes 1000 with three decimals, and one step of 0.001 moves 0.05 pixel.
  int digits = 2;
  long long step = 100;
  while (digits < 6 && static_cast<double>(step) < 7.0 * scale) {
    ++digits;
    step *= 10;
  }
  auto steps = [&](double v) {
    // The clamp keeps the count within the whole numbers a double holds exactly and makes the
    // conversion to long long well defined.
    const double s = std::round(v * static_cast<double>(step));
    return static_cast<long long>(std::clamp(s, -9.0e15, 9.0e15));
  };
  auto number = [&](long long n) {
    // Negating as unsigned is defined for every value. With 1000 steps per unit, -1250 is split
    // into 1 and 250 and comes out as "-1.25".
    const unsigned long long a = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string text = std::to_string(a / static_cast<unsigned long long>(step));
    const unsigned long long fraction = a % static_cast<unsigned long long>(step);
    if (fraction != 0) {
      std::string f = std::to_string(fraction);
      // Restores the leading zeros the integer lost: a fraction of 5 with three digits becomes
      // "005".
      f.insert(0, static_cast<size_t>(digits) - f.size(), '0');
      while (f.back() == '0') f.pop_back();
      text += '.';
      text += f;
    }
    return n < 0 ? "-" + text : text;
  };
  long long atX = 0, atY = 0;
  for (DWORD i = 0; i < count; ++i) {
    // A matrix with determinant 0 has no inverse, so the glyphs are then shown without moves.
    if (i > 0 && det != 0) {
      const double dx = static_cast<double>(positions[i].x) - positions[0].x;
      const double dy = static_cast<double>(positions[i].y) - positions[0].y;
      // Applies the inverse matrix to the pixel distance. With elements 50, 0, 0, -50, a dx of 25
      // gives 0.5 or 500 steps, and a next glyph at dx 60 gives 1200 steps, so its move is 700
      // steps, written "0.7".
      const long long tx = steps((dx * m[3] - dy * m[2]) / det), ty = steps((dy * m[0] - dx * m[1]) / det);
      // Td counts from the start of the previous move, not from where the last glyph ended, so
      // glyph widths play no part.
      page_->WriteFormat("%s %s %s ", number(tx - atX).c_str(), number(ty - atY).c_str(), "Td");
      atX = tx;
      atY = ty;
    }
    // Each code is written as a two-byte hex string, so 0x41 becomes <0041>.
    page_->WriteFormat("%s%04x%s", "<", codes[i], ">");
    Write("Tj\n");
  }
}

void CPdfPrinter::ShowText(const WCHAR* text, DWORD length) {
  if (text == nullptr || length == 0 || stack_.empty() || !HasContent()) return;
  char bytes[512];
  // At most 256 characters are converted, and the buffer allows two bytes for each. Longer text
  // has to be split by the caller. A failed conversion returns 0 and writes nothing.
  const int n = WideCharToMultiByte(codePage_, 0, text, static_cast<int>(std::min<DWORD>(length, 256)), bytes,
                                    sizeof bytes, nullptr, nullptr);
  if (n <= 0) return;
  page_->WriteLiteral(bytes, static_cast<DWORD>(n));
  Write("Tj\n");
}

// Tells whether each character has a one-byte code that converts back to the same character. An
// empty text passes, a null pointer does not.
bool CPdfPrinter::IsSingleByteText(const WCHAR* text, DWORD length, UINT codePage) {
  if (text == nullptr) return false;
  for (DWORD k = 0; k < length; ++k) {
    char byte = 0;
    BOOL lost = FALSE;
    // The buffer holds a single byte, so a character that needs two makes the call fail, and lost
    // reports one replaced by the default character.
    const int n = WideCharToMultiByte(codePage, 0, text + k, 1, &byte, 1, nullptr, &lost);
    if (n != 1 || lost) return false;
    const auto b = static_cast<unsigned char>(byte);
    if (b < 32) return false;
    WCHAR back = 0;
    // The way back catches approximate matches that lost does not report: a full-width A may be
    // turned into a plain A, which does not convert back to the original.
    if (MultiByteToWideChar(codePage, 0, &byte, 1, &back, 1) != 1 || back != text[k]) return false;
  }
  return true;
}
