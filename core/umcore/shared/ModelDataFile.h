// CModelDataFile: one compiled model description (MDX) held in memory and indexed. Records are
// read in place; every pointer handed out points into the image and lives until Close or the
// destructor. Sizes read from the file are checked against the file before any record is used.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "platform/types.h"

#pragma pack(push, 1)
struct MD_MEDIA_SIZE_ENTRY {
  DWORD ValueID;
  FLOAT Width;   // mm
  FLOAT Length;  // mm
};
static_assert(sizeof(MD_MEDIA_SIZE_ENTRY) == 12);

struct MD_MEDIA_SIZE_ENTRY_EX {
  DWORD ValueID;
  DWORD StringID;
  FLOAT Width;
  FLOAT Length;
};
static_assert(sizeof(MD_MEDIA_SIZE_ENTRY_EX) == 16);

// Output-bin capability flags of the table entries.
inline constexpr DWORD MD_BIN_STAPLE = 1;
inline constexpr DWORD MD_BIN_OFFSET = 2;
inline constexpr DWORD MD_BIN_PUNCH = 4;
inline constexpr DWORD MD_BIN_BOOKLET = 8;
inline constexpr DWORD MD_BIN_MAILBOX = 16;
inline constexpr DWORD MD_BIN_DIRECTION2 = 32;

struct MD_OUTPUT_BIN_ENTRY {
  DWORD Index;
  DWORD ValueID;
  DWORD Flags;
  WORD Installed;
  WORD wReserved;
};
static_assert(sizeof(MD_OUTPUT_BIN_ENTRY) == 16);

struct MD_OUTPUT_BIN_ENTRY_EX {
  DWORD Index;
  DWORD StringID;
  DWORD ValueID;
  DWORD Flags;
  WORD Installed;
  WORD wReserved;
};
static_assert(sizeof(MD_OUTPUT_BIN_ENTRY_EX) == 20);

struct MD_MEDIA_SOURCE_ENTRY {
  DWORD Position;
  DWORD ValueID;
  DWORD StringID;
  DWORD MediaSize;
  DWORD MediaType;
  DWORD MediaFeed;
  SHORT MaxLength;
  SHORT MinLength;
  SHORT MaxWidth;
  SHORT MinWidth;
  BYTE CustomPaper;
  BYTE CustomEnvelope;
  BYTE EnvSizeSupport;
  BYTE StdSizeSupport;
  BYTE Duplex;
  BYTE Staple;
  BYTE bReserved[2];
};
static_assert(sizeof(MD_MEDIA_SOURCE_ENTRY) == 40);
static_assert(offsetof(MD_MEDIA_SOURCE_ENTRY, MaxLength) == 24);
static_assert(offsetof(MD_MEDIA_SOURCE_ENTRY, CustomPaper) == 32);

// One installable option (PRINTER_SET_UP record) as the option table hands it out.
struct MD_SETUP_ENTRY {
  DWORD Description;
  DWORD StringID;
  DWORD Path;
  DWORD Confliction;
  DWORD Requirement;
};
static_assert(sizeof(MD_SETUP_ENTRY) == 20);
#pragma pack(pop)

inline constexpr DWORD MD_DEVICE_CAPS_SIZE = 524;

class CModelDataFile {
 public:
  // Files above this size are refused as damaged.
  static constexpr size_t kMaxFileSize = 256u << 20;

  CModelDataFile() = default;
  ~CModelDataFile() = default;
  CModelDataFile(const CModelDataFile&) = delete;
  CModelDataFile& operator=(const CModelDataFile&) = delete;

  void SetEntryCode(DWORD combination);
  bool Open(const char* fileName);
  bool Open(const WCHAR* fileName);
  // Reads and indexes a whole file image (what Open reads from disk).
  bool Load(std::span<const BYTE> file);
  void Close();

  const MD_BASE* GetBaseFeatures() const { return m_base; }
  // The output-language ids that follow the fixed part of BASE_FEATURES.
  std::span<const BYTE> GetBasePdlIds() const;
  static DWORD GetBaseFeaturesSize() { return MD_BASE_FIXED_SIZE; }
  bool CopyBaseFeatures(void* dest) const;

  const MD_MEDIA_SIZE* FindMediaSizeByValue(WORD valueId) const;
  const MD_MEDIA_SIZE* FindMediaSizeByIndex(SHORT index) const;
  const MD_OUTPUT_BIN* FindOutputBinByIndex(SHORT index) const;
  const MD_MEDIA_TYPE* FindMediaTypeByValue(SHORT valueId) const;
  const MD_FINISHER* GetFinisher(LONG position) const;
  const MD_MEDIA_SOURCE* GetMediaSource(LONG position) const;
  bool GetPrinterSetUp(LONG position, MD_SETUP_ENTRY* dest) const;

  LONG GetMediaSizeCount() const { return static_cast<LONG>(m_mediaSizes.size()); }
  LONG GetMediaTypeCount() const { return static_cast<LONG>(m_mediaTypes.size()); }
  LONG GetOutputBinCount() const { return static_cast<LONG>(m_outputBins.size()); }
  LONG GetFinisherCount() const { return static_cast<LONG>(m_finishers.size()); }
  LONG GetMediaSourceCount() const { return static_cast<LONG>(m_mediaSources.size()); }
  LONG GetPrinterSetUpCount() const { return static_cast<LONG>(m_setups.size()); }

  // Each fills one entry per record into a caller array sized from the count.
  LONG GetMediaSizeTable(MD_MEDIA_SIZE_ENTRY* dest) const;
  LONG GetMediaSizeTableEx(MD_MEDIA_SIZE_ENTRY_EX* dest) const;
  LONG GetOutputBinTable(MD_OUTPUT_BIN_ENTRY* dest) const;
  LONG GetOutputBinTableEx(MD_OUTPUT_BIN_ENTRY_EX* dest) const;
  LONG GetMediaSourceTable(MD_MEDIA_SOURCE_ENTRY* dest) const;
  LONG GetPrinterSetUpTable(MD_SETUP_ENTRY* dest) const;

  // A zero-filled 524-byte device capability block for the caller: first u32 1, + 2 for a
  // colour printer, + 4 with booklet support.
  std::unique_ptr<BYTE[]> NewDeviceCaps() const;

  DWORD GetOutputBinMask() const { return m_binMask; }
  WORD GetMaxWidth() const { return m_maxWidth; }
  WORD GetMaxLength() const { return m_maxLength; }
  std::span<const BYTE> Image() const { return m_image; }
  // Why the last Open or Load failed.
  const std::string& LastErrorText() const { return m_error; }

 private:
  bool Refuse(const char* message, std::string detail);
  DWORD BinFlags(const MD_OUTPUT_BIN* bin) const;

  std::vector<BYTE> m_image;
  const MD_BASE* m_base = nullptr;
  bool m_entryCodeSet = false;
  DWORD m_entryCode = 0;
  DWORD m_binMask = 0xFFFFFFFFu;
  std::vector<const MD_MEDIA_SIZE*> m_mediaSizes;
  std::vector<const MD_MEDIA_TYPE*> m_mediaTypes;
  std::vector<const MD_OUTPUT_BIN*> m_outputBins;
  std::vector<const MD_FINISHER*> m_finishers;
  std::vector<const MD_MEDIA_SOURCE*> m_mediaSources;
  std::vector<const MD_PRINTER_SET_UP*> m_setups;
  WORD m_maxWidth = 0xFFFF;
  WORD m_maxLength = 0xFFFF;
  std::string m_error;
};
