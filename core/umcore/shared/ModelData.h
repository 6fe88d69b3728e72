// CModelData: compiles the model description text (UTF-16 sections of key = value lines) into
// the MDX record file, and keeps the MDX as a cache that is rebuilt only when the text or the
// driver library has been written since the last compilation.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "BlockArray.h"
#include "ModelFileIo.h"
#include "ModelRecords.h"
#include "platform/types.h"

class CModelData {
 public:
  // Limits of the data model; a text that exceeds one is refused.
  static constexpr int kMaxOptions = 32;
  static constexpr int kMaxDerivedOptions = 16;  // 2^16 derived ENTRY_CODE records at most
  static constexpr int kMaxInputEntryCodes = 512;
  static constexpr int kMaxOutputEntryCodes = 128;
  static constexpr int kMaxPdlIds = 66;
  static constexpr int kMaxTexts = 1024;
  static constexpr int kMaxRangeRes = 8;
  static constexpr int kMaxHelpFileName = 31;
  static constexpr int kMaxNumberText = 129;
  static constexpr int kMaxStringValue = 1023;
  static constexpr DWORD kMaxBinaryData = 16u << 20;

  CModelData() = default;
  virtual ~CModelData() = default;
  CModelData(const CModelData&) = delete;
  CModelData& operator=(const CModelData&) = delete;

  // True when the MDX is current or was compiled. A current MDX that fails the check (cut short,
  // changed) is compiled again. Paths are Windows paths (or host paths).
  bool UpdateModelData(const char* driverPath, const char* textPath, const char* mdxPath);
  // Compiles the text into a temporary file beside the MDX and renames it into place only after
  // a complete write; on failure an existing MDX is left as it was.
  bool CompileModelData(const char* textPath, const char* mdxPath, const FILETIME& textTime,
                        const FILETIME& libraryTime);
  bool CompileModelData(const qv::umcore::ModelPath& textPath, const qv::umcore::ModelPath& mdxPath,
                        const FILETIME& textTime, const FILETIME& libraryTime);
  bool LoadText(const char* textPath);
  bool LoadText(const qv::umcore::ModelPath& textPath);
  // The text from a file image: the byte-order mark FF FE, then UTF-16LE code units.
  bool LoadTextImage(std::span<const BYTE> file);
  void SetText(std::u16string text);

  bool CompileSections();
  // The compiled file: the 16-byte header, every compiled record in order, then the FILE_CHECK
  // record that seals it (record count and checksum).
  std::vector<BYTE> BuildImage(const FILETIME& textTime, const FILETIME& libraryTime) const;
  const CBlockArray<BYTE>& Records() const { return m_records; }

  bool CompileBaseFeatures();
  bool CompilePrinterSetUp();
  bool CompileEntryCodes();
  bool CompileMediaSize();
  bool CompileAutoScale();
  bool CompileMediaType();
  bool CompileMediaSource();
  bool CompileOutputBin();
  bool CompileResolution();
  bool CompileDefaultResolution();
  bool CompileMemSize();
  bool CompileMaxRamSize();
  bool CompileFinisher();
  bool CompileMailbox();
  bool CompileStringTable();
  bool CompileDeviceFonts();
  bool CompileHelpFile();
  bool CompileBinaryTable();
  bool CompilePdlCommand();
  bool CompileCommandOrder();

  // Text reading; positions are code-unit offsets into the text.
  bool FindSection(const std::u16string& name);
  size_t FindKey(const std::u16string& key, size_t start, size_t end) const;
  bool ReadNumber(const std::u16string& key, LONG& value, LONG def, int element = 0) const;
  bool ReadFloat(const std::u16string& key, float& value, float def, int element = 0) const;
  size_t ReadString(const std::u16string& key, std::u16string& value, int occurrence = 0,
                    const std::u16string& def = {}) const;
  // *outOfRange, when given, tells that the number was held to the 32-bit range.
  static bool SplitListNumber(std::u16string& text, LONG& number, LONG def, bool* outOfRange = nullptr);
  static void SplitListItem(const std::u16string& text, std::u16string& item);
  static std::string WideToAnsiBytes(const std::u16string& text);
  // A number as the readers parse it (decimal, 0x hexadecimal, 0b binary); false when none.
  // *outOfRange, when given, tells that the digits do not fit 32 bits.
  static bool ParseNumberValue(const std::u16string& text, LONG& value, bool* outOfRange = nullptr);

  size_t SectionStart() const { return m_sectionStart; }
  size_t SectionEnd() const { return m_sectionEnd; }
  WORD ModelVersion() const { return m_modelVersion; }
  // Why the last compilation or update failed, for tools and logs.
  const std::string& LastErrorText() const { return m_error; }

 private:
  BYTE* AppendRecord(SHORT type, SHORT index, DWORD size);
  bool Fail(std::string why);
  bool CompileNumbered(const char* name, SHORT type, DWORD size);
  bool CompileNumberedWith(const char* name, SHORT type, DWORD size,
                           const std::function<bool(BYTE*, int)>& extra);
  bool CompileWordList(const char* name, SHORT type);
  bool CompileTextTable(const std::u16string& section, SHORT index, const char* keyFormat, SHORT type,
                        DWORD headerSize, bool langId);
  // Copies the value text (from just after "=" or after a comma) as the number readers see it.
  std::u16string ValueText(size_t from) const;
  bool LocateElement(const std::u16string& key, int element, size_t& from) const;
  // The line (from 1) of a position in the text.
  size_t LineOf(size_t pos) const;
  // Keeps the first value found past what its number syntax can hold; CompileSections fails
  // with it.
  void NoteOutOfRange(const std::u16string& key, size_t from) const;

  CBlockArray<BYTE> m_records;
  std::u16string m_text;
  size_t m_sectionStart = 0;
  size_t m_sectionEnd = 0;
  WORD m_modelVersion = 0;
  BYTE m_optionAttr[kMaxOptions] = {};
  int m_lastOption = -1;
  std::string m_error;
  mutable std::string m_valueError;
};

// The MDX name of a model text: its last letter (s or S) replaced by x.
std::string ModelDataFileName(const std::string& textPath);

namespace qv::umcore {

// Reads a compiled model file whole for the driver and checks it as "mdxtool check" does. A file
// the check refuses (cut short, changed, damaged) is compiled again from the model text beside
// it (ModelTextPathOf) when there is one, with the times of that text and of the driver library
// (zero when library is empty or unreadable), and read again. The repair and a refusal are
// reported on the standard error, naming the file. Unreadable (missing, too large) or Damaged
// (refused, not repaired): why then names the file and the cause, and data is empty.
enum class ModelFileRead { Sound, Unreadable, Damaged };
ModelFileRead ReadCheckedModelFile(const ModelPath& mdx, const ModelPath& library, size_t maxSize,
                                   std::vector<BYTE>& data, std::string& why);

}  // namespace qv::umcore
