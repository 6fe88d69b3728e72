// Shared pieces of the PDF core tests: a job that keeps each write, a render module with the
// toolbox's JPEG encoder, outside tools, and a small document assembler that numbers and
// orders objects as the page writer does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CImage.h"
#include "CInfo.h"
#include "CPage.h"
#include "CStdEncrypt.h"
#include "PdfFile.h"
#include "PdfWriter.h"
#include "ToolboxRender.h"
#include "testing/stubs.h"

namespace pdftest {

class RecordingJob : public qv::testing::PrintJobStubs {
 public:
  BOOL WritePrinterData(const void* data, DWORD cb) override {
    if (fails) return FALSE;
    pieces.push_back(cb);
    const auto* p = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), p, p + cb);
    return TRUE;
  }
  CApiRender* GetRender() override { return render; }
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }

  std::vector<BYTE> bytes;
  std::vector<DWORD> pieces;
  CApiRender* render = nullptr;
  bool fails = false;
};

using JpegRender = qv::render::ToolboxRender;

bool HaveTool(const char* name);
// Runs a shell command line built by the test from fixed words and temporary paths; the exit
// status and what it printed.
int Run(const std::string& command, std::string* output = nullptr);
std::string TempPath(const std::string& name);
void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);

struct DocumentOptions {
  WORD version = PDF_VERSION_14;
  bool xrefStream = false;   // the stream form (1.7 and compression)
  bool compress = false;     // Flate on content streams
  int securityLevel = 0;     // 0: none, else the setup block's level
  std::string owner, user;   // passwords
  LONG permissions = -4;
  DWORD width = 612, height = 792;
};

// One page's drawing: called with the page (content and resources exist) and a function that
// gives the next object number; returns the objects to write after the page's resources.
struct PageObjects {
  std::vector<std::unique_ptr<CPdfObject>> after;
};

class TestDocument {
 public:
  explicit TestDocument(CPdfWriter* writer, DocumentOptions options);
  ~TestDocument();
  DWORD Next() { return ++counter_; }
  CPage* StartPage();  // numbers the page (and a new leaf)
  void StartDrawing(CPage* page);
  void EndPage(CPage* page, PageObjects extra = {});
  void EndDocument();
  CFile_XRefTable& XRef() { return *xref_; }
  CInfo& Info() { return *info_; }
  CStdEncrypt* Encrypt() { return encrypt_.get(); }

 private:
  void Record(CPdfObject& object, DWORD offset);

  CPdfWriter* writer_;
  DocumentOptions options_;
  DWORD counter_ = 0;
  std::unique_ptr<CFile_Header> header_;
  std::unique_ptr<CFile_XRefTable> xref_;
  std::unique_ptr<CInfo> info_;
  std::unique_ptr<CStdEncrypt> encrypt_;
  std::vector<std::unique_ptr<CPage>> pages_;
  std::vector<std::unique_ptr<CPageTree>> leaves_;
  DWORD pageCount_ = 0;
};

// A page with a filled rectangle, a line and (optional) an image: the kind of page the
// benchmark and the round trips print.
void DrawSamplePage(TestDocument& doc, CPage* page, int imageBits, PageObjects& extra, int index);

}  // namespace pdftest
