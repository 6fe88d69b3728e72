// Font enumeration (EnumFontFamiliesExW, EnumFontsW) and private font files.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "gdi/font_ft.h"
#include "gdi/font_object.h"
#include "platform/errors.h"
#include "platform/paths.h"

using namespace qv::platform::gdi;

namespace {

// Metrics of one installed face as enumeration reports them: at a cell height of 16 pixels.
struct EnumRecord {
  ENUMLOGFONTEXW elf{};
  NEWTEXTMETRICEXW ntm{};
  DWORD fontType = 0;
};

void CopyName(WCHAR* dst, size_t cap, const std::u16string& s) {
  const size_t n = std::min(cap - 1, s.size());
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), dst);
  dst[n] = u'\0';
}

std::optional<EnumRecord> RecordOf(const InstalledFace& face) {
  static std::mutex m;
  static std::map<std::pair<std::string, int>, std::optional<EnumRecord>> cache;
  std::lock_guard lock(m);
  const auto key = std::make_pair(face.path, face.index);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  LOGFONTW lf{};
  lf.lfHeight = 16;
  lf.lfWeight = face.weight;
  lf.lfItalic = face.italic ? 1 : 0;
  CopyName(lf.lfFaceName, LF_FACESIZE, face.family);
  // The face's own file at its own weight and slant: asking fontconfig for a file of that
  // family again could answer with another (a Type 1 copy of the family).
  FontChoice choice;
  choice.path = face.path;
  choice.index = face.index;
  choice.family = face.family;
  choice.style = face.style;
  choice.fullName = face.fullName;
  choice.faceWeight = face.weight;
  choice.faceItalic = face.italic;
  std::optional<EnumRecord> rec;
  if (auto ff = FontFace::CreateFrom(choice, lf, 1, 1)) {
    EnumRecord r;
    const TEXTMETRICW& tm = ff->Metrics();
    std::memcpy(&r.ntm.ntmTm, &tm, sizeof tm);
    r.ntm.ntmTm.tmWeight = face.weight;
    r.ntm.ntmTm.tmItalic = face.italic ? 255 : 0;
    DWORD flags = 0;
    if (face.italic) flags |= NTM_ITALIC;
    if (face.weight >= FW_BOLD) flags |= NTM_BOLD;
    if (!face.italic && face.weight < FW_BOLD) flags |= NTM_REGULAR;
    flags |= face.cff ? NTM_PS_OPENTYPE : NTM_TT_OPENTYPE;
    r.ntm.ntmTm.ntmFlags = flags;
    const double emPx = ff->EmY() > 0 ? ff->EmY() : 1;
    std::lock_guard fl(ff->Mutex());
    UINT emUnits = 0;
    OUTLINETEXTMETRICW otm{};
    if (ff->OutlineTextMetrics(sizeof otm, &otm)) emUnits = otm.otmEMSquare;
    r.ntm.ntmTm.ntmSizeEM = emUnits;
    r.ntm.ntmTm.ntmCellHeight = static_cast<UINT>(std::lround(tm.tmHeight * emUnits / emPx));
    r.ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(std::lround(tm.tmAveCharWidth * emUnits / emPx));
    r.ntm.ntmFontSig = face.signature;
    LOGFONTW& out = r.elf.elfLogFont;
    out.lfHeight = tm.tmHeight;
    out.lfWidth = tm.tmAveCharWidth;
    out.lfWeight = face.weight;
    out.lfItalic = face.italic ? 255 : 0;
    out.lfOutPrecision = OUT_STROKE_PRECIS;
    out.lfClipPrecision = CLIP_STROKE_PRECIS;
    out.lfQuality = DRAFT_QUALITY;
    out.lfPitchAndFamily = face.pitchAndFamily;
    CopyName(out.lfFaceName, LF_FACESIZE, face.family);
    CopyName(r.elf.elfFullName, LF_FULLFACESIZE, face.fullName);
    CopyName(r.elf.elfStyle, LF_FACESIZE, face.style);
    r.fontType = face.cff ? 0 : TRUETYPE_FONTTYPE;
    rec = r;
  }
  cache.emplace(key, rec);
  return rec;
}

// Per family, the face that enumeration without a face name reports: upright, nearest 400 (the
// first such in style order). faces is sorted by family, so each family is one run.
std::vector<const InstalledFace*> RegularFaces(const std::vector<InstalledFace>& faces) {
  auto score = [](const InstalledFace& f) { return (f.italic ? 10000 : 0) + std::abs(f.weight - FW_NORMAL); };
  std::vector<const InstalledFace*> out;
  for (const auto& f : faces) {
    if (!out.empty() && out.back()->family == f.family) {
      if (score(f) < score(*out.back())) out.back() = &f;
    } else {
      out.push_back(&f);
    }
  }
  return out;
}

// The faces of a named family; a Windows face that stands in here (Arial ...) enumerates the
// faces that replace it, so that "is this font installed" answers as it would on Windows.
// A name that is no family but a face's full name ("DejaVu Sans Bold", the face name a
// device is given for the bold face) enumerates that face, as on Windows.
std::vector<const InstalledFace*> FacesOfFamily(const std::vector<InstalledFace>& faces, std::u16string_view name) {
  std::vector<const InstalledFace*> out;
  for (const auto& f : faces)
    if (FaceNameEquals(f.family, name)) out.push_back(&f);
  if (out.empty()) {
    const std::u16string mapped = MapFaceName(name);
    if (!FaceNameEquals(mapped, name))
      for (const auto& f : faces)
        if (FaceNameEquals(f.family, mapped)) out.push_back(&f);
  }
  if (out.empty()) {
    for (const auto& f : faces)
      if (FaceNameEquals(f.fullName, name)) out.push_back(&f);
  }
  return out;
}

// Calls proc for each charset of face that the filter admits; false when proc stopped.
bool EnumCharsets(const InstalledFace& face, BYTE filter, bool firstOnly, FONTENUMPROCW proc, LPARAM lParam,
                  int& last, bool& any) {
  auto rec = RecordOf(face);
  if (!rec) return true;
  for (BYTE cs : face.charsets) {
    if (filter != DEFAULT_CHARSET && cs != filter) continue;
    EnumRecord r = *rec;
    r.elf.elfLogFont.lfCharSet = cs;
    r.ntm.ntmTm.tmCharSet = cs;
    CopyName(r.elf.elfScript, LF_FACESIZE, CharsetScript(cs));
    any = true;
    last = proc(&r.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&r.ntm), r.fontType, lParam);
    if (last == 0) return false;
    if (firstOnly) break;
  }
  return true;
}

}  // namespace

int EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  try {
    if (!DcFromHandle(hdc)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (!lf || !proc) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::u16string name(lf->lfFaceName, std::find(lf->lfFaceName, lf->lfFaceName + LF_FACESIZE, u'\0'));
    const auto snapshot = name.empty() ? InstalledFaces() : InstalledFacesOf(name);
    const std::vector<InstalledFace>& faces = *snapshot;
    const BYTE filter = lf->lfCharSet;
    int last = 1;
    bool any = false;
    if (name.empty()) {
      for (const InstalledFace* f : RegularFaces(faces))
        if (!EnumCharsets(*f, filter, false, proc, lParam, last, any)) return last;
    } else {
      for (const InstalledFace* f : FacesOfFamily(faces, name))
        if (!EnumCharsets(*f, filter, false, proc, lParam, last, any)) return last;
    }
    return last;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

int EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam) {
  try {
    if (!DcFromHandle(hdc)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (!proc) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    int last = 1;
    bool any = false;
    if (!face || !*face) {
      const auto snapshot = InstalledFaces();
      for (const InstalledFace* f : RegularFaces(*snapshot))
        if (!EnumCharsets(*f, DEFAULT_CHARSET, true, proc, lParam, last, any)) return last;
    } else {
      std::u16string name;
      for (int i = 0; face[i] && i < 256; ++i) name.push_back(face[i]);
      const auto snapshot = InstalledFacesOf(name);
      for (const InstalledFace* f : FacesOfFamily(*snapshot, name))
        if (!EnumCharsets(*f, DEFAULT_CHARSET, true, proc, lParam, last, any)) return last;
    }
    return last;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

int AddFontResourceExW(LPCWSTR path, DWORD, PVOID) {
  try {
    if (!path || !*path) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::u16string p;
    for (int i = 0; path[i] && i < 32768; ++i) p.push_back(path[i]);
    const std::string linux = qv::platform::MapPath(p);
    if (linux.empty() || !AddPrivateFontFile(linux)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return 1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
