// Face lookup: Windows face names to installed families through fontconfig, and the list of
// installed faces that font enumeration walks.
#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <iterator>
#include <set>
#include <tuple>

#include "gdi/font_face.h"
#include "gdi/font_ft.h"
#include "gdi/font_snapshot.h"

namespace qv::platform::gdi {

namespace {

std::mutex& FileCacheMutex() {
  static std::mutex m;
  return m;
}

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

FcConfig* FontConfig() {
  static FcConfig* config = [] {
    FcInit();
    // Frees fontconfig's configuration at exit, so that leak checkers see only real leaks.
    std::atexit(FcFini);
    return FcConfigGetCurrent();
  }();
  return config;
}

std::mutex& PrivateFilesMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& PrivateFiles() {
  static std::vector<std::string> files;
  return files;
}

// The faces the driver's tables name, and the families here that keep their metrics.
struct FaceAlias {
  std::u16string_view windows;
  std::u16string_view here;
};
constexpr FaceAlias kFaceAliases[] = {
    {u"Arial", u"Liberation Sans"},
    {u"Helvetica", u"Liberation Sans"},
    {u"Arial Narrow", u"Liberation Sans Narrow"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Times", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"Courier", u"Liberation Mono"},
};

std::u16string FallbackFamily(BYTE pitchAndFamily) {
  const BYTE family = pitchAndFamily & 0xF0;
  const BYTE pitch = pitchAndFamily & 0x03;
  if (pitch == FIXED_PITCH || family == FF_MODERN) return u"DejaVu Sans Mono";
  if (family == FF_ROMAN) return u"DejaVu Serif";
  return u"DejaVu Sans";
}

// The face names a matched pattern's file reports: name records 1, 2 and 4.
bool ReadNames(const std::string& path, int index, std::u16string& family, std::u16string& style,
               std::u16string& full, LONG* weight = nullptr, bool* italic = nullptr) {
  auto file = LoadFontFile(path);
  if (!file) return false;
  std::lock_guard lock(FtLibraryMutex());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(FtLibrary(), file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), index,
                         &face) != 0)
    return false;
  family = SfntName(face, 1);
  style = SfntName(face, 2);
  full = SfntName(face, 4);
  if (family.empty() && face->family_name) family = Utf8ToUtf16(face->family_name);
  if (style.empty() && face->style_name) style = Utf8ToUtf16(face->style_name);
  if (full.empty()) full = style == u"Regular" ? family : family + u" " + style;
  // The file's own weight and slant: fontconfig reports those of a synthesised face.
  if (weight) {
    *weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
      *weight = os2->usWeightClass;
  }
  if (italic) *italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  FT_Done_Face(face);
  return true;
}

std::optional<FcPatternPtr> MatchFamily(const std::u16string& family, const LOGFONTW& lf) {
  FcPatternPtr pat(FcPatternCreate());
  if (!pat) return std::nullopt;
  const std::string fam = Utf16ToUtf8(family);
  FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
  const LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  FcPatternAddInteger(pat.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat.get(), FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat.get(), FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(FontConfig(), pat.get(), FcMatchPattern);
  FcDefaultSubstitute(pat.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(FontConfig(), pat.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  return match;
}

bool PatternHasFamily(FcPattern* p, const std::u16string& family) {
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i)
    if (FaceNameEquals(Utf8ToUtf16(reinterpret_cast<const char*>(s)), family)) return true;
  return false;
}

std::optional<FontChoice> ChoiceFromFile(const std::string& path, int index, const LOGFONTW& lf) {
  FontChoice c;
  c.path = path;
  c.index = index;
  if (!ReadNames(c.path, c.index, c.family, c.style, c.fullName, &c.faceWeight, &c.faceItalic)) return std::nullopt;
  c.simBold = lf.lfWeight >= FW_SEMIBOLD && c.faceWeight < FW_SEMIBOLD;
  c.simItalic = lf.lfItalic && !c.faceItalic;
  return c;
}

std::optional<FontChoice> ChoiceFromPattern(FcPattern* p, const LOGFONTW& lf) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  return ChoiceFromFile(reinterpret_cast<const char*>(file), index, lf);
}

// A private font file that carries the family asked for wins over the installed ones.
std::optional<FontChoice> MatchPrivate(const std::u16string& family, const LOGFONTW& lf) {
  std::vector<std::string> files;
  {
    std::lock_guard lock(PrivateFilesMutex());
    files = PrivateFiles();
  }
  std::optional<FontChoice> best;
  for (const auto& f : files) {
    FontChoice c;
    c.path = f;
    if (!ReadNames(f, 0, c.family, c.style, c.fullName) || !FaceNameEquals(c.family, family)) continue;
    const bool italic = c.style.find(u"Italic") != std::u16string::npos ||
                        c.style.find(u"Oblique") != std::u16string::npos;
    const bool bold = c.style.find(u"Bold") != std::u16string::npos;
    c.faceWeight = bold ? FW_BOLD : FW_NORMAL;
    c.faceItalic = italic;
    c.simBold = lf.lfWeight >= FW_SEMIBOLD && !bold;
    c.simItalic = lf.lfItalic && !italic;
    const bool wantBold = lf.lfWeight >= FW_SEMIBOLD;
    if (!best || (bold == wantBold && italic == (lf.lfItalic != 0))) best = c;
  }
  return best;
}

}  // namespace

FontFileData::~FontFileData() {
  if (mapped != nullptr) ::munmap(mapped, bytes.size());
}

std::shared_ptr<const FontFileData> LoadFontFile(const std::string& path) {
  static std::map<std::string, std::shared_ptr<const FontFileData>> cache;
  std::lock_guard lock(FileCacheMutex());
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
  const auto size = static_cast<size_t>(st.st_size);
  if (static_cast<off_t>(size) != st.st_size) return nullptr;
  auto data = std::make_shared<FontFileData>();
  data->path = path;
  // Mapped, a face reads only the pages it needs: the name and metric tables of the faces a
  // family enumerates, the glyphs a page draws. Where a file cannot be mapped it is read whole
  // in one call (a byte-wise copy costs seconds for the installed fonts).
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map != MAP_FAILED) {
    data->mapped = map;
    data->bytes = std::span<const BYTE>(static_cast<const BYTE*>(map), size);
  } else {
    data->read.reset(new (std::nothrow) BYTE[size]);
    if (!data->read) return nullptr;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::read(fd, data->read.get() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return nullptr;
      done += static_cast<size_t>(n);
    }
    data->bytes = std::span<const BYTE>(data->read.get(), size);
  }
  cache.emplace(path, data);
  return data;
}

std::u16string MapFaceName(std::u16string_view face) {
  while (!face.empty() && face.front() == u' ') face.remove_prefix(1);
  while (!face.empty() && face.back() == u' ') face.remove_suffix(1);
  // A leading '@' asks for the vertical form of a face; the face itself is the same.
  if (!face.empty() && face.front() == u'@') face.remove_prefix(1);
  for (const auto& a : kFaceAliases)
    if (FaceNameEquals(a.windows, face)) return std::u16string(a.here);
  return std::u16string(face);
}

namespace {

// What MatchFont decided, per face name and the fields of a LOGFONT that it reads: fontconfig's
// matching costs far more than the rest of realising a font, and a page asks for the same few
// fonts again and again. A name is kept with what it matched by itself (nothing when it needs
// the fall-back), and the fall-back families apart: the pitch and family bits choose only
// between those, so a face asked for again with other bits (as the driver asks for the faces
// a document chose) is not matched again. Cleared when a private font file is added.
struct MatchKey {
  std::u16string face;  // the face asked for, or the fall-back family
  LONG weight = 0;
  bool italic = false;
  bool fallback = false;
  bool operator<(const MatchKey& o) const {
    return std::tie(face, weight, italic, fallback) < std::tie(o.face, o.weight, o.italic, o.fallback);
  }
};
constexpr size_t kMatchCacheLimit = 256;  // face names come from documents: keep the cache bounded

std::mutex& MatchCacheMutex() {
  static std::mutex m;
  return m;
}
std::map<MatchKey, std::optional<FontChoice>>& MatchCache() {
  static std::map<MatchKey, std::optional<FontChoice>> cache;
  return cache;
}

// The family names the installed fonts carry, every language's, folded: a name that is none of
// them can match no installed family, and is not put to fontconfig's matching as one.
const std::set<std::u16string>& InstalledFamilyNames();
// Counts clears, so that a match made against the old private files is not kept after one.
uint64_t& MatchCacheGeneration() {
  static uint64_t generation = 0;
  return generation;
}

std::optional<FontChoice> MatchNamed(const LOGFONTW& lf, const std::u16string& face);
std::optional<FontChoice> MatchFallback(const LOGFONTW& lf, const std::u16string& family);
std::vector<InstalledFace> FacesByFullName(std::u16string_view name);
std::u16string FoldFaceName(std::u16string_view name);

// The cache's answer for key, or what match() finds, kept. Until a private font file is added,
// answers also come from and go to the snapshot kept between processes.
template <typename Match>
std::optional<FontChoice> Cached(MatchKey key, Match match) {
  uint64_t generation = 0;
  {
    std::lock_guard lock(MatchCacheMutex());
    if (auto it = MatchCache().find(key); it != MatchCache().end()) return it->second;
    generation = MatchCacheGeneration();
  }
  const std::string kept = std::string(key.fallback ? "F|" : "N|") + Utf16ToUtf8(key.face) + "|" +
                           std::to_string(key.weight) + "|" + (key.italic ? "1" : "0");
  std::optional<FontChoice> choice;
  if (generation != 0 || !FontSnapshot::Process().Match(kept, choice)) {
    choice = match();
    if (generation == 0) FontSnapshot::Process().KeepMatch(FontConfig(), kept, choice);
  }
  std::lock_guard lock(MatchCacheMutex());
  if (generation != MatchCacheGeneration()) return choice;
  if (MatchCache().size() >= kMatchCacheLimit) MatchCache().clear();
  MatchCache().emplace(std::move(key), choice);
  return choice;
}

}  // namespace

std::uint64_t FontMatchGeneration() {
  std::lock_guard lock(MatchCacheMutex());
  return MatchCacheGeneration();
}

std::optional<FontChoice> MatchFont(const LOGFONTW& lf) {
  const std::u16string face(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  const LONG weight = lf.lfWeight;
  const bool italic = lf.lfItalic != 0;
  if (auto named = Cached(MatchKey{face, weight, italic, false}, [&] { return MatchNamed(lf, face); })) return named;
  const std::u16string fallback = FallbackFamily(lf.lfPitchAndFamily);
  return Cached(MatchKey{fallback, weight, italic, true}, [&] { return MatchFallback(lf, fallback); });
}

namespace {

// The face a name gives by itself: an installed family, a private file's, or a face's full name.
std::optional<FontChoice> MatchNamed(const LOGFONTW& lf, const std::u16string& face) {
  const std::u16string family = MapFaceName(face);
  if (family.empty()) return std::nullopt;
  if (InstalledFamilyNames().count(FoldFaceName(family)) != 0) {
    if (auto m = MatchFamily(family, lf); m && PatternHasFamily(m->get(), family))
      if (auto c = ChoiceFromPattern(m->get(), lf)) return c;
  }
  if (auto priv = MatchPrivate(family, lf)) return priv;
  // A face's full name ("Liberation Serif Bold"), which GDI takes as that face at its own
  // weight and slant: the name a device is given for a bold or an italic run.
  for (const auto& f : FacesByFullName(family))
    if (auto c = ChoiceFromFile(f.path, f.index, lf)) return c;
  // A name as long as a LOGFONT holds may be a longer family or full name cut to fit it
  // ("DejaVu Sans Condensed Bold Obli"): the name GDI enumerates and a font record carries for
  // such a face, which names it as the whole name does. A family before a full name, which
  // begins with it.
  if (face.size() == LF_FACESIZE - 1) {
    const auto cutOf = [&](const std::u16string& name) {
      return name.size() > face.size() && FaceNameEquals(std::u16string_view(name).substr(0, face.size()), face);
    };
    const auto all = InstalledFaces();
    for (const auto& f : *all)
      if (cutOf(f.family))
        if (auto m = MatchFamily(f.family, lf); m && PatternHasFamily(m->get(), f.family))
          if (auto c = ChoiceFromPattern(m->get(), lf)) return c;
    for (const auto& f : *all)
      if (cutOf(f.fullName))
        if (auto c = ChoiceFromFile(f.path, f.index, lf)) return c;
  }
  return std::nullopt;
}

std::optional<FontChoice> MatchFallback(const LOGFONTW& lf, const std::u16string& family) {
  if (auto m = MatchFamily(family, lf))
    if (auto c = ChoiceFromPattern(m->get(), lf)) return c;
  return std::nullopt;
}

const std::set<std::u16string>& InstalledFamilyNames() {
  static const std::set<std::u16string> names = [] {
    std::set<std::u16string> out;
    if (FontSnapshot::Process().FamilyNames(out)) return out;
    FcPatternPtr pat(FcPatternCreate());
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pat && os ? FcFontList(FontConfig(), pat.get(), os) : nullptr;
    if (os) FcObjectSetDestroy(os);
    if (set) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
          out.insert(FoldFaceName(Utf8ToUtf16(reinterpret_cast<const char*>(name))));
      }
      FcFontSetDestroy(set);
    }
    FontSnapshot::Process().KeepFamilyNames(FontConfig(), out);
    return out;
  }();
  return names;
}

}  // namespace

std::vector<BYTE> CharsetsFromCodePages(DWORD range1) {
  static constexpr struct {
    int bit;
    BYTE charset;
  } kBits[] = {{0, ANSI_CHARSET},        {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},
               {3, GREEK_CHARSET},       {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},
               {6, ARABIC_CHARSET},      {7, BALTIC_CHARSET},     {8, VIETNAMESE_CHARSET},
               {16, THAI_CHARSET},       {17, SHIFTJIS_CHARSET},  {18, GB2312_CHARSET},
               {19, HANGUL_CHARSET},     {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},
               {29, MAC_CHARSET},        {31, SYMBOL_CHARSET}};
  std::vector<BYTE> out;
  for (const auto& b : kBits)
    if (range1 & (1u << b.bit)) out.push_back(b.charset);
  if (out.empty()) out.push_back(ANSI_CHARSET);
  return out;
}

std::u16string CharsetScript(BYTE charset) {
  switch (charset) {
    case ANSI_CHARSET: return u"Western";
    case EASTEUROPE_CHARSET: return u"Central European";
    case RUSSIAN_CHARSET: return u"Cyrillic";
    case GREEK_CHARSET: return u"Greek";
    case TURKISH_CHARSET: return u"Turkish";
    case HEBREW_CHARSET: return u"Hebrew";
    case ARABIC_CHARSET: return u"Arabic";
    case BALTIC_CHARSET: return u"Baltic";
    case VIETNAMESE_CHARSET: return u"Vietnamese";
    case THAI_CHARSET: return u"Thai";
    case SHIFTJIS_CHARSET: return u"Japanese";
    case GB2312_CHARSET: return u"CHINESE_GB2312";
    case HANGUL_CHARSET: return u"Hangul";
    case CHINESEBIG5_CHARSET: return u"CHINESE_BIG5";
    case JOHAB_CHARSET: return u"Johab";
    case MAC_CHARSET: return u"Mac";
    case SYMBOL_CHARSET: return u"Symbol";
    case OEM_CHARSET: return u"OEM/DOS";
    default: return u"";
  }
}

namespace {

// A font file read with pread for FreeType: describing a face reads a few small tables, and
// mapping the whole file for that costs more in page faults and unmapping than the reads do.
// FreeType asks for the table directory and the headers 4 to 50 bytes at a time, mostly one
// after the other: they are served from one read of the bytes around them, not a read each.
struct FontFileReader {
  static constexpr unsigned long kWindow = 4096;
  int fd = -1;
  unsigned long start = 0;  // of the bytes held
  unsigned long held = 0;
  unsigned char bytes[kWindow];
};

unsigned long PreadAll(int fd, unsigned char* buffer, unsigned long count, unsigned long offset) {
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

unsigned long ReadFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;  // a seek: non-zero when it fails
  auto* file = static_cast<FontFileReader*>(stream->descriptor.pointer);
  if (offset >= stream->size) return 0;
  count = std::min(count, stream->size - offset);
  if (count > FontFileReader::kWindow / 4) return PreadAll(file->fd, buffer, count, offset);
  if (offset < file->start || offset + count > file->start + file->held) {
    file->start = offset;
    file->held = PreadAll(file->fd, file->bytes, std::min(FontFileReader::kWindow, stream->size - offset), offset);
  }
  const unsigned long from = offset - file->start;
  const unsigned long n = from < file->held ? std::min(count, file->held - from) : 0;
  std::memcpy(buffer, file->bytes + from, n);
  return n;
}

void CloseFontStream(FT_Stream stream) {
  auto* file = static_cast<FontFileReader*>(stream->descriptor.pointer);
  if (file != nullptr && file->fd >= 0) ::close(file->fd);
  if (file != nullptr) file->fd = -1;
}

std::optional<InstalledFace> DescribeFace(const std::string& path, int index) {
  // FreeType reads only the tables asked for from the file; the whole file is loaded only for
  // the faces that get used.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return std::nullopt;
  }
  FontFileReader file;
  file.fd = fd;
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(st.st_size);
  stream.descriptor.pointer = &file;
  stream.read = ReadFontStream;
  stream.close = CloseFontStream;  // FreeType calls it when the face is done or failed to open
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  std::lock_guard lock(FtLibraryMutex());
  FT_Face face = nullptr;
  if (FT_Open_Face(FtLibrary(), &args, index, &face) != 0) {
    CloseFontStream(&stream);
    return std::nullopt;
  }
  // Done before the stream on the stack goes, whatever leaves this function.
  struct FaceDone {
    FT_Face face;
    ~FaceDone() { FT_Done_Face(face); }
  } done{face};
  InstalledFace f;
  f.path = path;
  f.index = index;
  f.family = SfntName(face, 1);
  f.style = SfntName(face, 2);
  f.fullName = SfntName(face, 4);
  if (f.family.empty() && face->family_name) f.family = Utf8ToUtf16(face->family_name);
  if (f.style.empty() && face->style_name) f.style = Utf8ToUtf16(face->style_name);
  if (f.fullName.empty()) f.fullName = f.family + u" " + f.style;
  f.fixedPitch = FT_IS_FIXED_WIDTH(face);
  f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  FT_ULong len = 0;
  f.cff = FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &len) == 0 && len > 0;
  BYTE family = FF_SWISS;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    f.weight = os2->usWeightClass;
    f.signature.fsUsb[0] = static_cast<DWORD>(os2->ulUnicodeRange1);
    f.signature.fsUsb[1] = static_cast<DWORD>(os2->ulUnicodeRange2);
    f.signature.fsUsb[2] = static_cast<DWORD>(os2->ulUnicodeRange3);
    f.signature.fsUsb[3] = static_cast<DWORD>(os2->ulUnicodeRange4);
    if (os2->version >= 1) {
      f.signature.fsCsb[0] = static_cast<DWORD>(os2->ulCodePageRange1);
      f.signature.fsCsb[1] = static_cast<DWORD>(os2->ulCodePageRange2);
    }
    if (os2->panose[0] == 2) family = os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
  }
  if (f.fixedPitch) family = FF_MODERN;
  f.pitchAndFamily = static_cast<BYTE>(family | (f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
  f.charsets = CharsetsFromCodePages(f.signature.fsCsb[0]);
  return f;
}

std::mutex& FacesMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const std::vector<InstalledFace>>& FaceList() {
  static std::shared_ptr<const std::vector<InstalledFace>> list;
  return list;
}

void SortFaces(std::vector<InstalledFace>& list) {
  std::sort(list.begin(), list.end(), [](const InstalledFace& a, const InstalledFace& b) {
    if (a.family != b.family) return a.family < b.family;
    return a.style < b.style;
  });
}

// The scalable TrueType/OpenType faces fontconfig lists for pat, described.
std::vector<InstalledFace> ListFaces(FcPattern* pat) {
  std::vector<InstalledFace> list;
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(FontConfig(), pat, os);
  FcObjectSetDestroy(os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      FcChar8* format = nullptr;
      int index = 0;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
        const std::string fmt = reinterpret_cast<const char*>(format);
        if (fmt != "TrueType" && fmt != "CFF") continue;
      }
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      if (index >> 16) continue;  // named instances of variable fonts
      if (auto f = DescribeFace(reinterpret_cast<const char*>(file), index)) list.push_back(std::move(*f));
    }
    FcFontSetDestroy(set);
  }
  return list;
}

// The faces whose own full name is name: fontconfig lists a file under every full name it
// carries (other languages' too).
std::vector<InstalledFace> FacesByFullName(std::u16string_view name) {
  FcPatternPtr pat(FcPatternCreate());
  if (!pat || name.empty()) return {};
  const std::string utf8 = Utf16ToUtf8(std::u16string(name));
  FcPatternAddString(pat.get(), FC_FULLNAME, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  std::vector<InstalledFace> list = ListFaces(pat.get());
  std::erase_if(list, [&](const InstalledFace& f) { return !FaceNameEquals(f.fullName, name); });
  return list;
}

// Sorted, and the same face installed twice (two packages of one family) kept once.
void SortAndMerge(std::vector<InstalledFace>& list) {
  SortFaces(list);
  list.erase(std::unique(list.begin(), list.end(),
                         [](const InstalledFace& a, const InstalledFace& b) {
                           return a.family == b.family && a.style == b.style;
                         }),
             list.end());
}

std::u16string FoldFaceName(std::u16string_view name) {
  std::u16string out(name);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

// Lists of one family's faces made before the whole list was needed, by folded name.
std::map<std::u16string, std::shared_ptr<const std::vector<InstalledFace>>>& FamilyLists() {
  static std::map<std::u16string, std::shared_ptr<const std::vector<InstalledFace>>> lists;
  return lists;
}
constexpr size_t kFamilyListLimit = 64;  // names come from documents: keep the lists bounded

}  // namespace

std::shared_ptr<const std::vector<InstalledFace>> InstalledFaces() {
  std::lock_guard lock(FacesMutex());
  if (!FaceList()) {
    std::vector<InstalledFace> list;
    if (!FontSnapshot::Process().AllFaces(list)) {
      FcPatternPtr pat(FcPatternCreate());
      list = ListFaces(pat.get());
      SortAndMerge(list);
      FontSnapshot::Process().KeepAllFaces(FontConfig(), list);
    }
    FaceList() = std::make_shared<const std::vector<InstalledFace>>(std::move(list));
    FamilyLists().clear();
  }
  return FaceList();
}

std::vector<InstalledFace> ListFamilyFaces(std::u16string_view name) {
  const std::u16string asked(name);
  const std::u16string mapped = MapFaceName(name);
  std::vector<InstalledFace> list;
  for (const std::u16string* family : {&asked, &mapped}) {
    if (family->empty() || (family == &mapped && FaceNameEquals(mapped, asked))) continue;
    FcPatternPtr pat(FcPatternCreate());
    if (!pat) continue;
    const std::string utf8 = Utf16ToUtf8(*family);
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    // fontconfig lists a file under every family name it carries; the face's own family
    // decides, as it does in the whole list.
    for (auto& f : ListFaces(pat.get())) {
      if (!FaceNameEquals(f.family, asked) && !FaceNameEquals(f.family, mapped)) continue;
      const bool seen = std::any_of(list.begin(), list.end(), [&](const InstalledFace& e) {
        return e.path == f.path && e.index == f.index;
      });
      if (!seen) list.push_back(std::move(f));
    }
  }
  // No family of that name: a face's full name ("DejaVu Sans Bold") names that face alone,
  // as Windows enumerates it.
  if (list.empty() && !asked.empty()) list = FacesByFullName(asked);
  SortAndMerge(list);
  return list;
}

std::shared_ptr<const std::vector<InstalledFace>> InstalledFacesOf(std::u16string_view name) {
  std::lock_guard lock(FacesMutex());
  // Once the whole list is there (or a private file joined it) it answers every name.
  if (FaceList()) return FaceList();
  // So does the whole list a snapshot keeps: a process that asked for it answered every name
  // from it and kept no list of a single family.
  if (std::vector<InstalledFace> all; FontSnapshot::Process().AllFaces(all)) {
    FaceList() = std::make_shared<const std::vector<InstalledFace>>(std::move(all));
    FamilyLists().clear();
    return FaceList();
  }
  const std::u16string key = FoldFaceName(name);
  auto& lists = FamilyLists();
  if (auto it = lists.find(key); it != lists.end()) return it->second;
  std::vector<InstalledFace> faces;
  if (!FontSnapshot::Process().FamilyFaces(key, faces)) {
    faces = ListFamilyFaces(name);
    FontSnapshot::Process().KeepFamilyFaces(FontConfig(), key, faces);
  }
  auto list = std::make_shared<const std::vector<InstalledFace>>(std::move(faces));
  if (lists.size() >= kFamilyListLimit) lists.clear();
  lists.emplace(key, list);
  return list;
}

bool AddPrivateFontFile(const std::string& path) {
  auto f = DescribeFace(path, 0);
  if (!f) return false;
  InstalledFaces();
  {
    std::lock_guard lock(PrivateFilesMutex());
    if (std::find(PrivateFiles().begin(), PrivateFiles().end(), path) != PrivateFiles().end()) return true;
    PrivateFiles().push_back(path);
  }
  {
    // A private file can now answer for a family that matched something else before.
    std::lock_guard lock(MatchCacheMutex());
    MatchCache().clear();
    ++MatchCacheGeneration();
  }
  std::lock_guard lock(FacesMutex());
  // A copy of an installed face adds nothing to enumeration.
  for (const auto& e : *FaceList())
    if (e.family == f->family && e.style == f->style) return true;
  auto list = std::make_shared<std::vector<InstalledFace>>(*FaceList());
  list->push_back(std::move(*f));
  SortFaces(*list);
  FaceList() = std::move(list);
  return true;
}

}  // namespace qv::platform::gdi
