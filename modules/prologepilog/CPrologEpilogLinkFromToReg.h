// CPrologEpilogLinkFromToReg: the list of command files of a printer, kept in its printer data
// as "JwPrologEpilogCount" (REG_DWORD) and "JwPrologEpilogData" (count x 300 bytes of
// PROLOG_EPILOG_ENTRY). The list is always in ascending order of the file path, ASCII letters
// compared without regard to case; an entry goes before the first entry whose path is equal
// or greater, so of two equal paths the later one comes first. Shared by the print-time
// feature set and the panel; each has its own store.
#pragma once

#include <vector>

#include "platform/types.h"
#include "prolog_epilog.h"

class CApiPrinterData;

class CPrologEpilogLinkFromToReg {
 public:
  // pSection: the DEVMODE's section whose nTempList chooses the temporary values; may be null.
  CPrologEpilogLinkFromToReg(CApiPrinterData* pPrinterData, const PROLOG_EPILOG_SETTINGS* pSection);
  virtual ~CPrologEpilogLinkFromToReg() { Clear(); }
  CPrologEpilogLinkFromToReg(const CPrologEpilogLinkFromToReg&) = delete;
  CPrologEpilogLinkFromToReg& operator=(const CPrologEpilogLinkFromToReg&) = delete;

  // Reads the list from the printer data (callers clear it first). False when no count can be
  // read, the count or the data size is 0, or the data cannot be read. Reads at most count x
  // 300 bytes and never more than the value holds; entries the value does not fill are empty.
  bool LoadList();
  // Writes the count and, when it is not 0, the entries. False when read-only (nothing written),
  // for an empty list (the data value keeps its old bytes) or when a write fails.
  bool SaveList();
  // Adds an entry at its sorted place; path and text are cut to their fields. Null for no path.
  // Entry pointers stay valid until the list next changes.
  PROLOG_EPILOG_ENTRY* AddEntry(const char* pszPath, const char* pszPages, LONG choice, LONG point);
  bool RemoveAt(int index);
  PROLOG_EPILOG_ENTRY* GetAt(int index);
  void Clear() { entries_.clear(); }
  int GetCount() const { return static_cast<int>(entries_.size()); }

  // The section consulted for nTempList: the caller hands the current one before a load, as
  // the DEVMODE it lives in may have been replaced since the store was made.
  void SetSection(const PROLOG_EPILOG_SETTINGS* pSection) { section_ = pSection; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }

 private:
  CApiPrinterData* printerData_;
  std::vector<PROLOG_EPILOG_ENTRY> entries_;
  const PROLOG_EPILOG_SETTINGS* section_;
  bool readOnly_ = false;
};
