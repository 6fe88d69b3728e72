// CUdmkConverter: turns one model of the universal driver's container pair (the data file
// ".MDU" with the records of every model, the model file ".BIN" naming each model's records)
// into an ordinary compiled model file (MDX), with the records the model data compiler writes
// plus the PDL_MEDIA_SIZE records only converted files carry.
//
// Both containers are outside input: every directory entry, offset, count and size is checked
// against the file before it is used, and a damaged file is answered with the format error of
// that file (6 or 7), never read past. The MDX is written to a temporary file beside it and
// renamed into place, sealed like a compiled file; on any failure an existing MDX stays as it was.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "BlockArray.h"
#include "platform/types.h"

// Results of Convert.
enum UDMK_RESULT : int {
  UDMK_OK = 0,
  UDMK_CONVERTER_FAILED = 1,
  UDMK_NO_SUCH_MODEL = 2,
  UDMK_NO_NAME = 3,
  UDMK_NO_MDX_PATH = 4,
  UDMK_CANNOT_CREATE = 5,
  UDMK_BAD_DATA_FILE = 6,
  UDMK_BAD_MODEL_FILE = 7,
};

// Section ids of the data file that feed no record type of their own.
inline constexpr DWORD UDMK_SECTION_INPUT_ENTRY_CODES = 254;
inline constexpr DWORD UDMK_SECTION_OUTPUT_ENTRY_CODES = 255;

// Value rounded up to a multiple of step (step > 0).
DWORD AlignUp(DWORD value, DWORD step);

class CUdmkConverter {
 public:
  static constexpr size_t kMaxContainerSize = 64u << 20;
  static constexpr size_t kMaxPath = 259;
  static constexpr size_t kMaxModelName = 11;
  static constexpr int kMaxItems = 32;
  // 2^N entry-code records are derived from N options; more than 16 is refused.
  static constexpr int kMaxDerivedOptions = 16;
  static constexpr DWORD kMaxInputEntryCodes = 512;
  static constexpr DWORD kMaxOutputEntryCodes = 128;

  // Paths are Windows paths or absolute host paths; nothing is opened yet.
  CUdmkConverter(const char* dataPath, const char* modelPath);
  ~CUdmkConverter() = default;
  CUdmkConverter(const CUdmkConverter&) = delete;
  CUdmkConverter& operator=(const CUdmkConverter&) = delete;

  // Converts the entry (its name without extension) into the MDX at mdxPath.
  int Convert(const char* name, const char* mdxPath);
  // The same from container images into an MDX image (UDMK_CANNOT_CREATE never answered).
  int ConvertImages(std::span<const BYTE> data, std::span<const BYTE> model, const char* name,
                    std::vector<BYTE>& mdx);
  // Number of data-file directory entries, 0 before a successful open.
  DWORD SectionCount() const { return static_cast<DWORD>(m_directory.size()); }
  // Why the last Convert failed, for tools.
  const std::string& LastErrorText() const { return m_error; }

 private:
  struct SectionInfo {
    DWORD id = 0;
    DWORD count = 0;
    DWORD areaLength = 0;
    DWORD offset = 0;
    DWORD length = 0;
  };
  struct Item {
    DWORD section = 0;
    std::vector<DWORD> refs;  // record numbers (low 16 bits of each reference)
  };
  struct RecordSpan {
    DWORD offset = 0;  // in the data file
    DWORD size = 0;
  };

  bool ReadUdmk();
  bool OpenModelFile();
  int FindModelEntry(const std::string& name) const;
  int LoadModel(const std::string& name);
  const Item* FindModelItem(DWORD section);
  const SectionInfo* GetSectionInfo(DWORD section) const;
  // The record's bytes, empty when it does not exist; a damaged section marks the data file.
  std::span<const BYTE> ReadSectionRecord(DWORD section, DWORD index);
  std::vector<BYTE> ReadGeometryRecord(DWORD index) const;
  bool IsModelVersionAtLeast(WORD version) const { return m_modelVersion >= version; }
  bool IndexSection(DWORD section, std::vector<RecordSpan>& spans);
  BYTE* AddRecord(SHORT type, DWORD index, DWORD size);
  bool Fail(std::string why);
  bool Damaged(std::string why);

  bool ConvertBaseFeatures();
  bool ConvertPrinterSetUp();
  bool ConvertEntryCodes();
  bool ConvertMediaSizes();
  bool ConvertAutoScale();
  bool ConvertMediaTypes();
  bool ConvertMediaSources();
  bool ConvertOutputBins();
  bool ConvertResolutions();
  bool ConvertDefaultResolutions();
  bool ConvertMemSizes();
  bool ConvertMaxRamSizes();
  bool ConvertFinishers();
  bool ConvertMailboxes();
  bool ConvertStringTables();
  bool ConvertDeviceFonts();
  bool ConvertHelpFiles();
  bool ConvertBinaryTables();
  bool ConvertPdlCommands();
  bool ConvertCommandOrders();
  bool ConvertWordLists(DWORD section, SHORT type, bool indexZero);
  bool ConvertTextTable(DWORD section, SHORT type, DWORD headerIn, DWORD headerOut);
  // Copies each referenced fixed-size record through a field map (MDX offset, record offset, width).
  struct FieldCopy {
    WORD to;
    WORD from;
    WORD width;
  };
  bool ConvertFixed(DWORD section, SHORT type, DWORD size, std::span<const FieldCopy> fields, bool required);

  std::vector<BYTE> WriteMdx() const;
  bool SoundImage(std::span<const BYTE> image);

  std::string m_dataPath;
  std::string m_modelPath;
  std::string m_error;

  // The open containers (read whole) and what their headers say.
  std::span<const BYTE> m_data;
  std::span<const BYTE> m_model;
  std::vector<BYTE> m_dataFile;
  std::vector<BYTE> m_modelFile;
  std::vector<SectionInfo> m_directory;
  std::vector<DWORD> m_entryOffsets;
  bool m_dataDamaged = false;
  std::map<DWORD, std::vector<RecordSpan>> m_sectionIndex;  // variable sections, walked once

  // The loaded model.
  std::string m_modelName;
  std::vector<Item> m_items;

  // Carried from earlier converters to later ones.
  WORD m_modelVersion = 0;
  BYTE m_optionAttr[32] = {};
  int m_options = 0;
  bool m_newPdlPrintArea = false;
  bool m_languageLevel2 = false;
  bool m_languageLevel3 = false;
  WORD m_pdlCount = 0;

  CBlockArray<BYTE> m_records;
};
