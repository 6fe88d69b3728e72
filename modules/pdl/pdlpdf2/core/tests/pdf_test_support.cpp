/*
 * Assembles whole PDF files from the core's objects and runs outside tools on the result.
 * TestDocument writes the header when constructed; each page then goes through StartPage,
 * StartDrawing if it has content, and EndPage, and EndDocument writes the tree, catalog, info and
 * cross-reference data. Object numbers come from one shared counter, so the order of the Next()
 * calls decides the numbers that tests compare byte for byte. An object's offset is entered in the
 * cross-reference table once it has been written, so that table has to come last.
 */
#include "pdf_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>

namespace pdftest {

// The shell's own lookup is asked, and status 0 means the tool is on the path. Its output is
// discarded to keep the test log short.
bool HaveTool(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

int Run(const std::string& command, std::string* output) {
  // Standard error is merged into the pipe because the tools print warnings there, and the tests
  // search the text for them.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer;
  std::string text;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  // The pipe has been read to its end before this, so the child cannot be stuck on a full pipe.
  // The result is a wait status, which the return line below turns into an exit code, or -1 when
  // the command did not exit normally.
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  // The process id keeps test programs that run side by side from overwriting each other's files.
  return std::string(dir != nullptr ? dir : "/tmp") + "/qvpdf_" + std::to_string(getpid()) + "_" + name;
}

void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TestDocument::TestDocument(CPdfWriter* writer, DocumentOptions options) : writer_(writer), options_(options) {
  header_ = std::make_unique<CFile_Header>(writer_);
  header_->SetVersion(options_.version);
  header_->WriteObjectInfo();
  // Only the stream form is an object and takes a number, which is then 1; the table form gets 0
  // and info becomes number 1.
  xref_ = std::make_unique<CFile_XRefTable>(writer_, options_.xrefStream ? Next() : 0);
  info_ = std::make_unique<CInfo>(writer_, Next());
  // A fixed time, so that the creation date can be compared byte for byte.
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 14;
  t.wMinute = 7;
  t.wSecond = 9;
  info_->SetFields(u"Test (document)", u"tester", "QWPD31RT.DLL Version 5.2", "Demo Printer", t, 1, 0);
  if (options_.securityLevel != 0) {
    encrypt_ = std::make_unique<CStdEncrypt>(writer_, Next());
    // The document id enters the key derivation, so the info fields have to be set before this
    // call.
    encrypt_->SetSecurity(static_cast<WORD>(options_.securityLevel), options_.permissions, options_.owner,
                          options_.user, info_->GetDocumentId());
    BYTE key[32];
    const DWORD n = encrypt_->GetFileKey(key, sizeof key);
    // The writer encrypts only if a file key came back; key and method must both be set before the
    // first page is written.
    if (n > 0) {
      writer_->SetEncryptionKey(key, n);
      writer_->SetEncryptionMethod(encrypt_->GetMethod());
    }
  }
}

TestDocument::~TestDocument() = default;

void TestDocument::Record(CPdfObject& object, DWORD offset) {
  (void)offset;
  // The offset is read from the object, so this must follow its WriteObjectInfo call.
  xref_->SetXRef(object.GetObjectNumber(), object.GetOffset());
}

CPage* TestDocument::StartPage() {
  ++pageCount_;
  auto page = std::make_unique<CPage>(writer_, Next());
  page->SetMediaBox(options_.width, options_.height, false);
  // Pages 1, 11, 21 and so on open a new leaf. The page has already taken its number, so a first
  // page 2 is followed by leaf 3.
  if ((pageCount_ - 1) % 10 == 0) leaves_.push_back(std::make_unique<CPageTree>(writer_, Next()));
  CPageTree& leaf = *leaves_.back();
  leaf.AddKid(page->GetObjectNumber());
  leaf.AddCount(1);
  page->SetParent(leaf.GetObjectNumber());
  pages_.push_back(std::move(page));
  // The pointer stays valid when pages_ grows, since the vector holds owning pointers and not the
  // pages themselves.
  return pages_.back().get();
}

void TestDocument::StartDrawing(CPage* page) {
  page->CreateContent(Next());
  page->CreateResources(Next());
  // The filter belongs to the content stream, so that stream has to be created first.
  if (options_.compress) page->AddContentFilter(PDF_FILTER_FLATE);
}

void TestDocument::EndPage(CPage* page, PageObjects extra) {
  // A page that never went through StartDrawing has neither content nor resources, and only its
  // page object is written.
  if (page->GetContent() != nullptr) {
    const DWORD at = page->WriteContent();
    xref_->SetXRef(page->GetContentNumber(), at);
  }
  page->WriteObjectInfo();
  Record(*page, 0);
  if (page->GetResources() != nullptr) {
    const DWORD at = page->WriteResources();
    xref_->SetXRef(page->GetResourcesNumber(), at);
  }
  for (auto& object : extra.after) {
    const DWORD at = object->WriteObjectInfo();
    xref_->SetXRef(object->GetObjectNumber(), at);
    // An indexed image owns a second object, its colour table, with its own number and offset; it
    // is written straight after the image.
    if (auto* image = dynamic_cast<CImage*>(object.get()); image != nullptr && image->GetColorTableNumber() != 0)
      xref_->SetXRef(image->GetColorTableNumber(), image->WriteColorTable());
  }
}

void TestDocument::EndDocument() {
  std::vector<CPageTree*> leaves;
  for (auto& leaf : leaves_) leaves.push_back(leaf.get());
  // New tree nodes take their numbers here, before the catalog. A one-page document needs none, so
  // its catalog follows the leaf directly.
  PDF_PAGE_TREE tree = BuildPageTree(writer_, leaves, [this] { return Next(); }, options_.width, options_.height);
  CCatalog catalog(writer_, Next());
  catalog.SetPages(tree.root->GetObjectNumber());
  // AES-256 in its revision 5 form is an extension to PDF 1.7, which the catalog has to declare.
  if (options_.securityLevel == 5) catalog.SetExtensionLevel(3);
  catalog.WriteObjectInfo();
  Record(catalog, 0);
  // The root, then the levels from the top down, the leaves last.
  tree.root->WriteObjectInfo();
  Record(*tree.root, 0);
  // The test comes before the decrement, so the unsigned index runs from the last level down to 0
  // and the loop ends cleanly when there are no levels.
  for (std::size_t l = tree.levels.size(); l-- > 0;) {
    for (auto& node : tree.levels[l]) {
      if (node.get() == tree.root) continue;
      node->WriteObjectInfo();
      Record(*node, 0);
    }
  }
  for (CPageTree* leaf : leaves) {
    // With up to ten pages the only leaf is the root and has already been written above.
    if (leaf == tree.root) continue;
    leaf->WriteObjectInfo();
    Record(*leaf, 0);
  }
  info_->WriteObjectInfo();
  Record(*info_, 0);
  if (encrypt_) {
    encrypt_->WriteObjectInfo();
    Record(*encrypt_, 0);
  }
  // The counter holds the highest number given out, so this must come after the catalog has taken
  // its own.
  xref_->SetSize(counter_);
  const BYTE* id = info_->GetDocumentId();
  if (options_.xrefStream) {
    // The stream's dictionary doubles as the trailer, so root, info, encryption and id must be set
    // before it is written. Only the startxref lines follow it.
    xref_->SetRoot(catalog.GetObjectNumber());
    xref_->SetInfo(info_->GetObjectNumber());
    if (encrypt_) xref_->SetEncrypt(encrypt_->GetObjectNumber());
    xref_->SetDocumentId(id);
    const DWORD at = xref_->WriteObjectInfo();
    CFile_Trailer trailer(writer_);
    trailer.SetStartXref(at);
    trailer.WriteStartXref();
  } else {
    xref_->WriteObjectInfo();
    CFile_Trailer trailer(writer_);
    trailer.SetSize(xref_->GetSize());
    trailer.SetRoot(catalog.GetObjectNumber());
    trailer.SetInfo(info_->GetObjectNumber());
    if (encrypt_) trailer.SetEncrypt(encrypt_->GetObjectNumber());
    trailer.SetDocumentId(id);
    trailer.SetStartXref(xref_->GetOffset());
    trailer.WriteObjectInfo();
  }
  writer_->FlushBuffer();
}

void DrawSamplePage(TestDocument& doc, CPage* page, int imageBits, PageObjects& extra, int index) {
  doc.StartDrawing(page);
  page->WriteText("0.2 0.4 0.8 rg\n");
  // The index moves the rectangle by 0 to 4 points, so neighbouring pages differ. This number is
  // the x of the operator whose other three operands follow in the next text.
  page->WriteNumber(72.0f + index % 5, true, true);
  page->WriteText("72 200 100 re f\n0 0 0 RG 2 w 72 500 m 540 ");
  page->WriteNumber(500.5f, true, true);
  page->WriteText("l S\n");
  if (imageBits == 0) return;
  const LONG w = 64, h = 48;
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = static_cast<WORD>(imageBits);
  bih.biClrUsed = imageBits <= 8 ? (1u << imageBits) : 0;
  // Bitmap rows are padded to four bytes: 64 pixels take 8 bytes at 1 bit and 192 at 24 bits.
  const std::size_t stride = (static_cast<std::size_t>(imageBits) * w + 31) / 32 * 4;
  std::vector<BYTE> bits(stride * h);
  for (LONG y = 0; y < h; ++y)
    for (std::size_t x = 0; x < stride; ++x) bits[y * stride + x] = static_cast<BYTE>((x * 7 + y * 13 + index) & 0xFF);
  std::vector<RGBQUAD> palette;
  if (imageBits <= 8) {
    const int n = 1 << imageBits;
    // Dividing by n - 1 spreads the ramp over the full range: with 1 bit the two entries get blue
    // 255 and 0. RGBQUAD lists blue first.
    for (int k = 0; k < n; ++k)
      palette.push_back(RGBQUAD{static_cast<BYTE>(255 - k * 255 / (n - 1)), static_cast<BYTE>(k * 255 / (n - 1)),
                                static_cast<BYTE>(k * 97 & 0xFF), 0});
  }
  auto image = std::make_unique<CImage>(doc.XRef().GetWriter(), doc.Next());
  IMAGE_PARAMS params{};
  image->SetImageParams(params);
  const DWORD procSet = image->SetImage(&bih, bits.data(), bits.size(), palette.empty() ? nullptr : palette.data());
  image->SetImageNumber(1);
  // The second number is taken only when a palette has to be written, so images without one leave
  // no gap in the numbering.
  if (image->NeedsColorTable()) image->CreateColorTable(doc.Next());
  // The resource number 1 must match the name Im1 used in the content below.
  page->AddResource(1, image->GetObjectNumber(), PDF_RES_IMAGE, procSet);
  page->WriteText("q 128 0 0 96 300 300 cm /Im1 Do Q\n");
  extra.after.push_back(std::move(image));
}

}  // namespace pdftest
