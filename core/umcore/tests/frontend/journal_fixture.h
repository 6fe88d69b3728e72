// Test doubles for the journal and record tests: a sink that keeps every handed-on piece, a
// device whose settings the test sets, and reading the pieces back with the independent reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "platform/config.h"
#include "records/RecordDevice.h"
#include "root_fixture.h"

namespace qv::journal_test {

class CPieceSink : public CJournalSink {
 public:
  DWORD TakePiece(const BYTE* pData, DWORD cbData) override {
    pieces.emplace_back(pData, pData + cbData);
    return cbData;
  }
  bool PlaysAtOnce() override { return playsAtOnce; }
  void CarryBitmaps(const std::vector<LONG>& ids) override { carried.push_back(ids); }
  std::vector<std::vector<BYTE>> pieces;
  bool playsAtOnce = false;                 // as a controller without a page file
  std::vector<std::vector<LONG>> carried;   // what each page end said it carries
};

// A device for the record writers; every answer is a field the test may set.
class CFakeRecordDevice : public CRecordDevice {
 public:
  CFakeRecordDevice() {
    journal.SetSink(&sink);
    journal.SetDocumentStarted(true);
  }
  CJournal* Journal() override { return &journal; }
  bool DrawingSuppressed() override { return suppressed; }
  BYTE OutputLanguage() override { return lang; }
  bool RasterOnly() override { return rasterOnly; }
  DWORD EscapeCaps() override { return escapeCaps; }
  bool HasMainSection() override { return hasMain; }
  DWORD MainFlags() override { return mainFlags; }
  WORD ColorMode() override { return colorMode; }
  WORD ImageOptions() override { return imageOptions; }
  LONG ModelKey(const char* key) override {
    const std::string k(key);
    if (k == "ColorPrinter") return colorPrinter;
    if (k == "CustomUI") return customUI;
    if (k == "PDFVersion") return pdfVersion;
    return 0;
  }
  bool IsFontInstalled(const WCHAR*) override {
    ++fontQueries;
    return fontInstalled;
  }
  DWORD NextBrushId() override { return 0x01000000 + brushCount++; }
  LONG NextUnnamedClipId() override { return --unnamedClip; }
  void AddDownloadedFont() override { ++downloadedFonts; }

  // Hands on what is buffered and reads every piece so far.
  std::vector<JOURNAL_READ_RECORD> Records() {
    journal.FlushBuffer();
    CJournalReader reader;
    for (const auto& p : sink.pieces) reader.AddPiece(p.data(), p.size());
    EXPECT_TRUE(reader.Finish());
    for (const std::string& problem : reader.Problems()) ADD_FAILURE() << problem;
    return reader.Records();
  }

  CPieceSink sink;
  CJournal journal;
  bool suppressed = false;
  BYTE lang = 0;
  bool rasterOnly = false;
  DWORD escapeCaps = 0;
  bool hasMain = true;
  DWORD mainFlags = 0;
  WORD colorMode = 0;
  WORD imageOptions = 0;
  LONG colorPrinter = 1;
  LONG customUI = 0;
  LONG pdfVersion = 1;
  bool fontInstalled = true;
  int fontQueries = 0;
  DWORD brushCount = 0;
  LONG unnamedClip = -1;
  DWORD downloadedFonts = 0;
};

// Copies of the records of one type (safe to take from a temporary list).
inline std::vector<std::shared_ptr<const JOURNAL_READ_RECORD>> OfType(const std::vector<JOURNAL_READ_RECORD>& recs,
                                                                      uint8_t type) {
  std::vector<std::shared_ptr<const JOURNAL_READ_RECORD>> out;
  for (const auto& r : recs) {
    if (r.bType == type) out.push_back(std::make_shared<const JOURNAL_READ_RECORD>(r));
  }
  return out;
}

// The records' descriptions, one line each: a failing comparison prints the whole journal.
inline std::string Dump(const std::vector<JOURNAL_READ_RECORD>& recs) {
  std::string s;
  for (const auto& r : recs) s += DescribeJournalRecord(r) + "\n";
  return s;
}

// Fresh platform settings and a private QV_ROOT for tests that reach platform services.
class JournalTest : public qv::umcore_test::RootTest {};

}  // namespace qv::journal_test
