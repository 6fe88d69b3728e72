#include "UniversalModels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ModelFileIo.h"
#include "UdmkConverter.h"

namespace qv::umcore {
namespace {

constexpr size_t kLineBuffer = 256;  // a line and its CR LF must stay below this
constexpr BYTE kJapanese = 0x11;

const UniversalFamilyFiles kFamilies[] = {
    {"VUZAD31UD.DAT", "VUZAD31UD.MDU", "VUZAD31UD.BIN", "ZUVOR10.MDX", "ZUVOR20.MDX"},
    {"VORAV5031AV.DAT", "VORAV5031AV.MDU", "VORAV5031AV.BIN", "ZUVOR50.MDX", "ZUVOR60.MDX"},
    {"DOVUR3031AV.DAT", "DOVUR3031AV.MDU", "DOVUR3031AV.BIN", "ZUVOR30.MDX", "ZUVOR40.MDX"},
};

constexpr DWORD kOemIdBit = 1u << 27;  // switch word 0
constexpr DWORD kOemResIdMask = 0x1F;  // switch word 1

std::string DropCr(std::string field) {
  if (!field.empty() && field.back() == '\r') field.pop_back();
  return field;
}

void CopyCut(char* dest, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(dest, text.data(), n);
  dest[n] = 0;
}

std::string Prefix(const std::string& brand) {
  if (brand == "QW") return "Zezuzir Adur ";
  if (brand == "V") return "Vovariz ";
  if (brand == "OEM") return "OEM ";
  return {};
}

bool FileTime(const std::string& path, ULONGLONG& time) {
  FILETIME ft{};
  if (!ModelFileTime(ModelPathOf(path.c_str()), ft)) return false;
  time = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return true;
}

}  // namespace

const UniversalFamilyFiles& UniversalFiles(UniversalFamily family) { return kFamilies[static_cast<int>(family)]; }

UniversalFamily UniversalFamilyOf(const MD_BASE* base) {
  if (!base || !(base->dwFlags[0] & kOemIdBit)) return UniversalFamily::Standard;
  const DWORD resId = base->dwFlags[1] & kOemResIdMask;
  return resId == 1 ? UniversalFamily::Oem1 : resId == 2 ? UniversalFamily::Oem2 : UniversalFamily::Standard;
}

UniversalFamily UniversalFamilyOfOemId(DWORD oemId) {
  return oemId == 1 ? UniversalFamily::Oem1 : oemId == 2 ? UniversalFamily::Oem2 : UniversalFamily::Standard;
}

std::vector<std::string> ReadModelListLines(std::span<const BYTE> file) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = start;
    bool done = false;
    while (end < file.size() && end - start < kLineBuffer - 1) {
      if (file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n') {
        done = true;
        break;
      }
      ++end;
    }
    // A line that reaches the buffer, or a last one without CR LF, ends the list.
    if (!done || end + 2 - start > kLineBuffer - 1) break;
    lines.emplace_back(reinterpret_cast<const char*>(file.data() + start), end + 2 - start);
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> ModelListFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find_first_of(",\n", at);
    const size_t stop = end == std::string::npos ? line.size() : end;
    if (stop > at) fields.push_back(line.substr(at, stop - at));
    at = stop + 1;
  }
  return fields;
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

CUniversalModelFiles::CUniversalModelFiles(std::string driverDirectory, UniversalFamily family)
    : m_dir(std::move(driverDirectory)), m_family(family) {}

bool CUniversalModelFiles::ReadList(std::vector<std::string>& lines) const {
  lines.clear();
  std::vector<BYTE> file;
  if (!ReadModelFile(ModelPathOf(ListPath().c_str()), file, kMaxListFile)) return false;
  lines = ReadModelListLines(file);
  return true;
}

std::string CUniversalModelFiles::FindModelLine(const std::string& model) const {
  std::vector<std::string> lines;
  if (model.empty() || !ReadList(lines)) return {};
  for (const std::string& line : lines) {
    const std::vector<std::string> f = ModelListFields(line);
    if (f.size() >= 2 && f[0] == "S" && DropCr(f[1]) == model) return line;
  }
  return {};
}

bool CUniversalModelFiles::IsListedModel(const std::string& model) const { return !FindModelLine(model).empty(); }

bool CUniversalModelFiles::LoadModelList() {
  m_list.clear();
  std::vector<std::string> lines;
  if (!ReadList(lines)) return false;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = ModelListFields(line);
    if (f.size() < 3 || f[0] != "S") continue;
    MODEL_LIST_ENTRY e{};
    CopyCut(e.szModel, sizeof e.szModel, f[1]);
    CopyCut(e.szColour, sizeof e.szColour, DropCr(f[2]));
    CopyCut(e.szBrand, sizeof e.szBrand, f.size() > 3 ? DropCr(f[3]) : std::string());
    m_list.push_back(e);
  }
  return true;
}

DWORD CUniversalModelFiles::ModelColourKind(const std::string& model) const {
  for (const MODEL_LIST_ENTRY& e : m_list) {
    if (model == e.szModel) {
      if (std::strcmp(e.szColour, "Color") == 0) return MODEL_COLOUR_COLOR;
      if (std::strcmp(e.szColour, "Mono") == 0) return MODEL_COLOUR_MONO;
      return MODEL_COLOUR_OTHER;
    }
  }
  return MODEL_COLOUR_UNLISTED;
}

bool CUniversalModelFiles::ChooseModelFiles(const std::string& model, WORD language, std::string& entry,
                                            std::string& file) const {
  const std::string line = FindModelLine(model);
  if (line.empty()) return false;
  const std::vector<std::string> f = ModelListFields(line);
  // A Japanese line with field 7 but no field 8 names no Japanese file: fields 5 and 6 serve.
  const bool japanese = (language & 0xFF) == kJapanese && f.size() >= 8;
  const size_t e = japanese ? 6 : 4;
  if (f.size() <= e + 1) return false;
  entry = DropCr(f[e]);
  file = DropCr(f[e + 1]);
  return IsPlainFileName(entry) && IsPlainFileName(file);
}

bool CUniversalModelFiles::IsCurrent(const std::string& target) const {
  ULONGLONG mdx = 0;
  ULONGLONG data = 0;
  ULONGLONG model = 0;
  if (!FileTime(target, mdx)) return false;
  FileTime(FilePath(UniversalFiles(m_family).data), data);
  FileTime(FilePath(UniversalFiles(m_family).model), model);
  return mdx >= data && mdx >= model;
}

bool CUniversalModelFiles::ConvertInto(const std::string& entry, const std::string& target) {
  const size_t dot = entry.rfind('.');
  if (dot == std::string::npos) {
    m_error = "the entry name " + entry + " has no extension";
    return false;
  }
  CUdmkConverter converter(FilePath(UniversalFiles(m_family).data).c_str(),
                           FilePath(UniversalFiles(m_family).model).c_str());
  const int rc = converter.Convert(entry.substr(0, dot).c_str(), target.c_str());
  if (rc != UDMK_OK) {
    m_error = "conversion " + std::to_string(rc) + ": " + converter.LastErrorText();
    return false;
  }
  return true;
}

std::string CUniversalModelFiles::GetMDXNameFromData(const std::string& model, WORD language, bool colour) {
  m_error.clear();
  const UniversalFamilyFiles& files = UniversalFiles(m_family);
  const std::string fallback = colour ? files.colour : files.mono;
  std::string entry;
  std::string file;
  if (model.empty() || !ChooseModelFiles(model, language, entry, file)) return fallback;
  const std::string path = FilePath(file);
  ULONGLONG present = 0;
  if (!FileTime(path, present)) return ConvertInto(entry, path) ? file : fallback;
  // Present: converted again only when a container is newer; a failure keeps the older file.
  if (IsCurrent(path)) return path;
  return ConvertInto(entry, path) ? path : file;
}

std::string CUniversalModelFiles::GetClientModelFile(const std::string& model, WORD language, bool colour,
                                                     const std::string& folder) {
  m_error.clear();
  const UniversalFamilyFiles& files = UniversalFiles(m_family);
  std::vector<std::string> lines;
  if (!ReadList(lines)) return colour ? files.colour : files.mono;
  std::string entry;
  std::string file;
  if (folder.empty() || !ChooseModelFiles(model, language, entry, file)) return {};
  const std::string path = folder + file;
  if (IsCurrent(path)) return path;
  return ConvertInto(entry, path) ? path : std::string();
}

std::string CUniversalModelFiles::FindUniversalModel(const std::string& model) const {
  std::vector<std::string> lines;
  if (model.empty() || !ReadList(lines)) return {};
  for (const std::string& line : lines) {
    const std::vector<std::string> f = ModelListFields(line);
    if (f.size() >= 2 && DropCr(f[1]) == model) return f.size() >= 4 ? Prefix(DropCr(f[3])) : std::string();
  }
  return {};
}

std::string CUniversalModelFiles::FindUniversalModelFile(const std::string& name, const std::string& driverName) const {
  std::vector<std::string> lines;
  if (name.empty() || !ReadList(lines)) return driverName;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = ModelListFields(line);
    if (f.size() < 2 || name.find(DropCr(f[1])) == std::string::npos) continue;
    const size_t cut = f.size() >= 4 && DropCr(f[3]) == "QW" ? 13 : 8;  // "Zezuzir Adur ", "Vovariz "
    return name.size() > cut ? name.substr(cut) : std::string();
  }
  return driverName;
}

bool MakeClientModelFolder(const std::string& base, std::string& folder) {
  folder.clear();
  if (base.empty() || base[0] != '/') return false;
  const std::string path = base + (base.back() == '/' ? "" : "/") + "qvuniversal-" + std::to_string(::getuid());
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Someone else's folder or a link planted in its place is refused, not followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
  ::close(fd);
  if (!ours) return false;
  folder = path + "/";
  return true;
}

std::string DefaultUniversalMDXFile(const std::u16string& driverName, DWORD oemId, bool colour) {
  std::u16string lower;
  for (char16_t c : driverName) lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  if (lower == u"re duruda rud odozezera vizudozu") return colour ? "ZUVOR20.MDX" : "ZUVOR10.MDX";
  if (driverName.find(u"Zuzorozuv Aderuzoz Uridod") != std::u16string::npos) {
    if (oemId == 1) return colour ? "ZUVOR60.MDX" : "ZUVOR50.MDX";
    return colour ? "ZUVOR40.MDX" : "ZUVOR30.MDX";
  }
  return {};
}

}  // namespace qv::umcore
