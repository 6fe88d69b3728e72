// A capture of the journal as the job controller receives it: every handed-on piece appended
// to a piece file (a little-endian u32 byte count, then the bytes), which journal-dump reads.
// The device's journal writes one when the environment variable QV_JOURNAL_CAPTURE names a
// file (a developer's aid; the file is the user's own choice).
#pragma once

#include <cstdio>
#include <string>

#include "journal/Journal.h"

class CJournalFileCapture final : public CJournalSink {
 public:
  // Opens the file, truncated by the first capture of the process into it and appended to by
  // later ones; Ok() tells whether it could be.
  explicit CJournalFileCapture(const std::string& path);
  ~CJournalFileCapture() override;
  CJournalFileCapture(const CJournalFileCapture&) = delete;
  CJournalFileCapture& operator=(const CJournalFileCapture&) = delete;

  bool Ok() const { return m_file != nullptr; }
  DWORD TakePiece(const BYTE* pData, DWORD cbData) override;

 private:
  std::FILE* m_file = nullptr;
};
