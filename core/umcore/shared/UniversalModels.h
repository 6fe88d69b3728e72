// The universal driver's model files: per family a text model list (".DAT") that maps a device's
// model name to its colour kind, brand and model file, the container pair the model files are
// converted from (CUdmkConverter), and the family's default model files for unlisted devices.
//
// List files are outside input. Lines end in CR LF as the maker writes them (a bare LF ends no
// line, so an LF-only file has no lines); a line of 256 bytes or more, or a last line without
// CR LF, ends the list. Fields are split at commas and line feeds, empty fields collapse, and the
// last field keeps the CR, which the readers drop. Every file a list or the printer data names
// must be a plain file name inside the driver directory; anything else counts as missing.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "platform/types.h"

namespace qv::umcore {

enum class UniversalFamily { Standard, Oem1, Oem2 };

struct UniversalFamilyFiles {
  const char* list;
  const char* data;   // container with the records
  const char* model;  // container naming each model's records
  const char* mono;   // default model file for mono devices
  const char* colour;
};

const UniversalFamilyFiles& UniversalFiles(UniversalFamily family);
// From the loaded model's BASE_FEATURES: OEMID clear → standard; OEMResID 1 and 2 → the OEM
// families; any other → standard. Null → standard.
UniversalFamily UniversalFamilyOf(const MD_BASE* base);
// From the printer-data value "UniversalOEMID": 1, 2 → the OEM families, other → standard.
UniversalFamily UniversalFamilyOfOemId(DWORD oemId);

// The lines of a list file, each with its CR LF.
std::vector<std::string> ReadModelListLines(std::span<const BYTE> file);
// The fields of a line (comma and line feed separate; empty fields collapse).
std::vector<std::string> ModelListFields(const std::string& line);
// A plain file name: not empty, no folder separator or drive, not "." or "..".
bool IsPlainFileName(const std::string& name);

// One model of a list as the search page keeps it; fields of more than 29 characters are cut.
struct MODEL_LIST_ENTRY {
  char szModel[30];
  char szBrand[30];
  char szColour[32];
};

// Colour kinds of ModelColourKind.
inline constexpr DWORD MODEL_COLOUR_UNLISTED = 0;
inline constexpr DWORD MODEL_COLOUR_COLOR = 1;
inline constexpr DWORD MODEL_COLOUR_MONO = 2;
inline constexpr DWORD MODEL_COLOUR_OTHER = 3;

// The lookups of one family's list in one driver directory. The directory is a Windows path
// ending in a backslash, or a host folder ending in '/'; results are owned by the object.
class CUniversalModelFiles {
 public:
  static constexpr size_t kMaxListFile = 1u << 20;
  static constexpr size_t kMaxModelName = 31;

  CUniversalModelFiles(std::string driverDirectory, UniversalFamily family);

  UniversalFamily Family() const { return m_family; }
  std::string ListPath() const { return m_dir + UniversalFiles(m_family).list; }
  std::string FilePath(const std::string& name) const { return m_dir + name; }

  // False when the list cannot be read; lines then stays empty.
  bool ReadList(std::vector<std::string>& lines) const;
  // The first "S" line of the model (field 2 equal, case-sensitive), with its CR LF; empty for none.
  std::string FindModelLine(const std::string& model) const;

  bool IsListedModel(const std::string& model) const;
  // The "S" lines with more text after the model name; false when the list cannot be read.
  bool LoadModelList();
  const std::vector<MODEL_LIST_ENTRY>& ModelList() const { return m_list; }
  DWORD ModelColourKind(const std::string& model) const;

  // The entry name and model file the list names for the model in that UI language (Japanese:
  // fields 7 and 8 when the line has both); false when it is not listed or names no plain files.
  bool ChooseModelFiles(const std::string& model, WORD language, std::string& entry, std::string& file) const;

  // The model file for a device: the listed one, converted from the containers when it is
  // missing or older than they are, else the family default for the colour mode. Answers the
  // bare name when it was just converted or is kept older, the full path when it is current.
  std::string GetMDXNameFromData(const std::string& model, WORD language, bool colour);
  // For a client of a shared printer: the listed model's file converted into folder (a
  // per-user folder ending in a separator); empty when unlisted or the conversion failed; the
  // bare default name when the list is missing.
  std::string GetClientModelFile(const std::string& model, WORD language, bool colour, const std::string& folder);

  // The maker prefix of a listed model (any line kind): "Zezuzir Adur ", "Vovariz ", "OEM " or empty.
  std::string FindUniversalModel(const std::string& model) const;
  // The name without its maker prefix when a listed model occurs in it, else the driver name.
  std::string FindUniversalModelFile(const std::string& name, const std::string& driverName) const;
  bool FindSupportedUniversalModel(const std::string& model) const { return IsListedModel(model); }

  // Why the last conversion failed (empty when none did).
  const std::string& LastErrorText() const { return m_error; }

 private:
  // True when target exists and is not older than either container.
  bool IsCurrent(const std::string& target) const;
  bool ConvertInto(const std::string& entry, const std::string& target);

  std::string m_dir;
  UniversalFamily m_family;
  std::vector<MODEL_LIST_ENTRY> m_list;
  std::string m_error;
};

// The per-user folder of the driver's own for clients' model files under base (a host folder),
// created without following links and refused unless it is the user's own and not writable by
// others; folder ends in '/'.
bool MakeClientModelFolder(const std::string& base, std::string& folder);

// The default model file of a universal driver by driver name and colour mode (empty for a
// driver name of no universal family); oemId is "UniversalOEMID".
std::string DefaultUniversalMDXFile(const std::u16string& driverName, DWORD oemId, bool colour);

}  // namespace qv::umcore
