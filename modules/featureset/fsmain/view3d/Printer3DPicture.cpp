/*
 * Draws the printer picture through the 3D library and keeps the cached copy in step with the
 * printer data. Build runs the whole chain: it fetches the data pointers, reads the cached values,
 * computes the option flags, sets up the scene, fetches the bitmap and writes back what changed.
 * Update repeats only the scene and the bitmap. The steps share members, so their order matters:
 * the stored values must be read before SaveCache compares against them. A library state of 0
 * turns the drawing and saving steps into no-ops.
 */
#include "Printer3DPicture.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "CApiPrinterData.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

constexpr COLORREF kColor1 = 0xC19762;
constexpr COLORREF kColor2 = 0xB4E119;
constexpr DWORD kBinReassignment = 1u << 8;
constexpr size_t kNameBytes = 520;

WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// The first call only measures. With length -1 the count includes the terminator, so the last
// resize drops it; a failed measurement gives an empty string.
std::string Narrow(const std::u16string& text) {
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CPrinter3DPicture::CPrinter3DPicture(Picture kind, CApiPrinterData* pPrinterData, HWND view, const RECT& rect)
    : kind_(kind), pd_(pPrinterData), view_(view), rect_(rect) {
  if (pd_ != nullptr) Bind(pd_);
}

CPrinter3DPicture::~CPrinter3DPicture() = default;

bool CPrinter3DPicture::Build() {
  if (pd_ == nullptr) return false;
  devmode_ = pd_->GetDevModeW();
  main_ = pd_->GetMainPrivateData();
  setup_ = pd_->GetPrinterSetup();
  // These pointers are checked once, here. Fetch and ComputeOptions use setup_ and main_ without a
  // test, so they must not run before this check has passed.
  if (devmode_ == nullptr || main_ == nullptr || setup_ == nullptr) return false;
  readOnly_ = pd_->IsPrinterDataReadOnly();
  if (const WCHAR* dir = pd_->GetDriverDirectory()) directory_ = dir;
  model_ = Model3DOf(pd_->GetBaseFeatures());
  if (!pd_->IsUniversalDriver()) {
    lib_.Load(directory_.c_str(), kind_);
    if (lib_.State() != 0) LoadCache();
  }
  options_ = ComputeOptions();
  if (lib_.State() != 0) {
    rendered_ = SetUp();
    Fetch();
  }
  SaveCache();
  return true;
}

// The set-up result is ignored because rendered_ keeps the answer from Build: if that was false,
// Fetch returns at once. The new bitmap stays in memory, since SaveCache is not called.
void CPrinter3DPicture::Update() {
  if (lib_.State() == 0) return;
  SetUp();
  Fetch();
}

// The installed options give a first flag word, which the media source call then takes as input.
// Without a source list the output view falls back to 0, while the media view keeps the option
// flags. finisherClass_ keeps its earlier value when the option list is unavailable.
DWORD CPrinter3DPicture::ComputeOptions() {
  OPTION_ENTRY* options = nullptr;
  int count = 0;
  DWORD word = 0;
  if (GetPrinterSetUpList(&options, &count)) {
    word = GetInstalledFeatureFlags(options, count, false);
    finisherClass_ = GetFinisherOptionClass(options, count);
  }
  if (!GetMediaSourceList(&sources_, &sourceCount_)) return kind_ == Picture::Output ? 0 : word;
  SetMediaSourceInstallFlag(sources_, sourceCount_, setup_->installedOptionMask);
  return GetInstalledFeatureFlags2(sources_, sourceCount_, word);
}

// Answers whether there is something to fetch, not whether the scene was built: a library lacking
// the picture or camera calls still gives true, so Fetch asks it for its bitmap. A family or
// generation of 0 gives false.
bool CPrinter3DPicture::SetUp() {
  if (lib_.State() == 0) return false;
  lib_.SetDataPath(view_, Narrow(directory_).c_str());
  if (kind_ == Picture::Media) options_ = ComputeOptions();
  if (model_.family == 0 || model_.generation == 0) return false;
  if (!lib_.CanSetPicture() || (kind_ == Picture::Output && !lib_.HasCamera())) return true;
  lib_.SetPicture(view_, model_.family, model_.generation, options_, model_.colorScheme);
  lib_.SetColor(view_, 1, kColor1);
  lib_.SetColor(view_, 2, kColor2);
  if (lib_.CanPlaceCamera()) {
    const CAMERA_3D c = kind_ == Picture::Media ? MediaCamera(model_.family, model_.generation)
                                                : OutputCamera(model_.family, model_.generation);
    if (c.leftSide) lib_.ShowLeftSide(view_);
    if (c.camera) lib_.SetCamera(view_, (*c.camera)[0], (*c.camera)[1], (*c.camera)[2]);
    else if (c.distance) lib_.SetDistance(view_, *c.distance);
  }
  lib_.SetOption(view_, 0x10);
  return true;
}

// The DEVMODE source, or its reassigned bin when the setup has that bit set. A lookup result of
// 0xFFFF means no reassignment and keeps the original.
WORD CPrinter3DPicture::HighlightedSource() const {
  WORD source = devmode_ != nullptr ? static_cast<WORD>(devmode_->dmDefaultSource) : 0;
  if (setup_ != nullptr && (setup_->installedOptions & kBinReassignment) && pd_ != nullptr) {
    const WORD mapped = pd_->GetReassignedBin(source);
    if (mapped != 0xFFFF) source = mapped;
  }
  return source;
}

// The library gets the old part together with the new one, so previousPart_ may change only after
// the call.
void CPrinter3DPicture::Highlight(DWORD part) {
  lib_.SetHighlight(view_, previousPart_, part);
  previousPart_ = part;
}

// The bitmap is taken last so that it shows the highlight. An output view without usable bins
// returns early and leaves bitmap_ as it was; after Build that means empty, and SaveCache then
// writes no file.
void CPrinter3DPicture::Fetch() {
  if (!rendered_ || lib_.State() == 0) return;
  if (kind_ == Picture::Media) {
    if (lib_.CanHighlight()) {
      if (auto part = SourcePart(model_, setup_->installedOptionMask, HighlightedSource())) Highlight(*part);
    }
  } else {
    COMMON_ITEM* bins = nullptr;
    int count = 0;
    if (!HasOutputBins() || !GetOutputBinList(&bins, &count) || count <= 0) return;
    GetEntryCodeOutputBins(bins, count, setup_->installedOptionMask);
    if (lib_.CanHighlight() && main_->outputBinIndex < count) {
      const WORD v = Read16(bins[main_->outputBinIndex].pRecord + 14);
      if (v == 19 || v == 23 || v == 47) {
        // Option bins: the finisher's parts on the models that show them apart.
        if (model_.family == 1 && (model_.generation == 5 || model_.generation == 13)) {
          // Several kinds may match, in list order. Each match calls Highlight, so the last one is
          // what previousPart_ remembers; with no match the highlight stays as it was.
          for (WORD kind : InstalledOptionKinds()) {
            if (kind == 10) Highlight(0x10000004);
            if (kind == 11 || kind == 12) Highlight(0x10000001);
          }
        } else {
          Highlight(0x10000001);
        }
      } else if (v == 18 || v == 26 || v == 27 || v == 61 || v == 62) {
        // Bit 0x1000 says that the low 12 bits hold a tray number: 0x1003 gives tray 3, while
        // 0x0003 gives 0.
        const int tray = (main_->mailbox & 0x1000) ? (main_->mailbox & 0xFFF) : 0;
        if (auto part = TrayPart(tray)) Highlight(*part);
      } else if (auto part = OutputBinPart(v)) {
        Highlight(*part);
      }
    }
  }
  bitmap_ = lib_.GetBitmap(rect_.right - rect_.left, rect_.bottom - rect_.top);
}

std::vector<WORD> CPrinter3DPicture::InstalledOptionKinds() const {
  std::vector<WORD> kinds;
  auto* self = const_cast<CPrinter3DPicture*>(this);
  OPTION_ENTRY* options = nullptr;
  int count = 0;
  if (!self->GetPrinterSetUpList(&options, &count)) return kinds;
  for (int i = 0; i < count; ++i)
    if (options[i].wInstalled != 0 && options[i].pRecord != nullptr) kinds.push_back(Read16(options[i].pRecord + 12));
  return kinds;
}

// The result always holds a value: an unlisted id gives 0, not an empty optional, so Fetch then
// calls Highlight(0).
std::optional<DWORD> CPrinter3DPicture::OutputBinPart(WORD v) const {
  const WORD f = model_.family, g = model_.generation;
  // The low byte must be 1 and both bits of 0x300 set: 0x301 qualifies, 0x101 does not.
  const bool staple = main_ != nullptr && (main_->staple & 0xFF) == 1 && (main_->staple & 0x300) == 0x300;
  switch (v) {
    case 73: return 0x10000;
    case 1: case 20: return 0x40000;
    case 2: case 3: case 22: case 45: case 46: return 0x80000;
    case 4:
      if (f == 2 && (g == 10 || g == 17 || g == 22 || g == 26 || g == 27 || g == 34 || g == 35 || g == 36))
        return 0x10000002;
      return 0x100000;
    case 11: return 0x200000;
    case 21: return 0x400000;
    case 16: case 24: case 28: case 29: case 32: case 33: case 59: case 60: return 0x10000001;
    case 25: case 63: return staple ? 0x10000002 : 0x10000001;
    case 17: case 30: case 31: case 48: case 72: return 0x10000002;
    case 34: case 70: case 71: case 74: return 0x10000004;
    case 35: case 40: case 49: case 54: case 64: case 69: return 0x10000008;
    case 36: case 41: case 50: case 55: case 65: return 0x10000010;
    case 37: case 42: case 51: case 56: case 66: return 0x10000020;
    case 38: case 43: case 52: case 57: case 67: return 0x10000040;
    case 39: case 44: case 53: case 58: case 68: return 0x10000080;
    default: return 0;
  }
}

// The tray picks the row of kTable and the model's rule the column. Family 1, generation 4 uses
// rule A, so tray 2 gives 0x008 and the answer 0x10000008; generation 12 uses D, where tray 2
// gives 0x004. Trays 10 to 15 ignore the rule, and 14 and 15 share one mask.
std::optional<DWORD> CPrinter3DPicture::TrayPart(int n) const {
  if (n > 15 || n < 0) return std::nullopt;
  if (n == 0 && (main_ == nullptr || !(main_->mailbox & 0x1000))) return 0x10000000;
  const WORD f = model_.family, g = model_.generation;
  // The last installed option among two kinds decides some models' rule.
  auto lastOf = [this](WORD a, WORD b) -> WORD {
    WORD last = 0;
    for (WORD kind : InstalledOptionKinds())
      if (kind == a || kind == b) last = kind;
    return last;
  };
  enum { Plain, A, B, C, D } rule = Plain;
  if (f == 1 && g == 3) rule = lastOf(11, 12) == 11 ? A : Plain;
  else if (f == 1 && g == 4) rule = A;
  else if (f == 1 && (g == 5 || g == 13)) rule = lastOf(10, 12) == 12 ? A : Plain;
  else if (f == 1 && g == 12) rule = D;
  else if ((f == 2 && (g == 4 || g == 10 || g == 17)) || (f == 1 && g == 20)) rule = B;
  else if ((f == 2 && (g == 22 || g == 25 || g == 28 || g == 34 || g == 39 || g == 42 || g == 43 || g == 44)) ||
           (f == 1 && (g == 28 || g == 29 || g == 41)))
    rule = C;
  static constexpr DWORD kTable[10][5] = {
      {0x001, 0x002, 0x004, 0x010, 0x010}, {0x002, 0x004, 0x008, 0x020, 0x008}, {0x004, 0x008, 0x010, 0x040, 0x004},
      {0x008, 0x010, 0x020, 0x080, 0x002}, {0x010, 0x020, 0x040, 0x100, 0x001}, {0x020, 0x040, 0x080, 0x200, 0x020},
      {0x040, 0x080, 0x100, 0x400, 0x040}, {0x080, 0x100, 0x080, 0x080, 0x080}, {0x100, 0x200, 0x100, 0x100, 0x100},
      {0x200, 0x400, 0x200, 0x200, 0x200}};
  static constexpr DWORD kHigh[6] = {0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x8000};
  return 0x10000000u + (n < 10 ? kTable[n][rule] : kHigh[n - 10]);
}

// ---- cache ----

std::string CPrinter3DPicture::ValueName(const char* what) const {
  return std::string(kind_ == Picture::Media ? "Media3D" : "Output3D") + what;
}

bool CPrinter3DPicture::ReadValue(const char* what, void* data, DWORD* size, bool* fromShared) {
  const std::string name = ValueName(what);
  *fromShared = false;
  // The failed first read may have changed *size, so the room is kept and restored before the
  // second.
  const DWORD room = *size;
  if (readOnly_) {
    if (pd_->GetUserReg(name.c_str(), data, size)) return true;
    *size = room;
    *fromShared = true;
  }
  return pd_->GetPrinterRegData(name.c_str(), data, size);
}

bool CPrinter3DPicture::WriteValue(const char* what, DWORD type, const void* data, DWORD size) {
  const std::string name = ValueName(what);
  return readOnly_ ? pd_->SetUserReg(name.c_str(), data, type, size) : pd_->SetPrinterRegData(name.c_str(), type, data, size);
}

bool CPrinter3DPicture::IsOwnCacheName(const std::u16string& name) const {
  // directory + token + kind + digits + ".bmp", nothing else.
  const std::u16string kind = kind_ == Picture::Media ? u"Media" : u"Output";
  const std::u16string token = ModelToken(pd_->GetDriverName() != nullptr ? pd_->GetDriverName() : u"");
  const std::u16string head = directory_ + token + kind;
  if (name.size() > 128 || name.size() <= head.size() + 4 || name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - 4, 4, u".bmp") != 0) return false;
  for (size_t i = head.size(); i < name.size() - 4; ++i)
    if (name[i] < u'0' || name[i] > u'9') return false;
  // The prefix test alone would let a token with a separator or two dots lead out of the
  // directory.
  return token.find_first_of(u"\\/:") == std::u16string::npos && token.find(u"..") == std::u16string::npos;
}

// Takes the first number whose file does not exist and records the name as BmpName. The media view
// has only number 1: if that file exists, its name is reused and nothing is recorded. An unusable
// token or name, or a failed write, sets cacheUnusable_, which stops later saves.
void CPrinter3DPicture::MakeCacheName() {
  const std::u16string token = ModelToken(pd_->GetDriverName() != nullptr ? pd_->GetDriverName() : u"");
  if (token.empty() || token.find_first_of(u"\\/:") != std::u16string::npos || token.find(u"..") != std::u16string::npos) {
    cacheUnusable_ = true;
    return;
  }
  const char16_t* kind = kind_ == Picture::Media ? u"Media" : u"Output";
  const int last = kind_ == Picture::Media ? 1 : 999;
  for (int n = 1; n <= last; ++n) {
    const std::u16string name = CacheFileName(directory_, token, kind, n);
    if (name.empty()) {
      cacheUnusable_ = true;
      return;
    }
    cacheName_ = name;
    if (Exists(name)) continue;
    if (!WriteValue("BmpName", REG_SZ, name.c_str(), static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR))))
      cacheUnusable_ = true;
    return;
  }
}

void CPrinter3DPicture::LoadCache() {
  lib_.CreateBmp(lib_.State() == 2 ? 1 : 2);
  if (cacheUnusable_) return;
  if (kind_ == Picture::Media) MakeCacheName();
  WCHAR name[kNameBytes / 2 + 1] = {};
  DWORD size = kNameBytes;
  bool shared = false;
  if (!ReadValue("BmpName", name, &size, &shared) || size == 0) {
    MakeCacheName();
    return;
  }
  // The size is in bytes and the stored text may lack a terminator: 40 bytes end it at index 20.
  // The cap keeps the index inside the array.
  name[std::min<size_t>(size / 2, kNameBytes / 2)] = 0;
  const std::u16string stored = name;
  if (IsOwnCacheName(stored)) cacheName_ = stored;
  else MakeCacheName();
  DWORD* copies[] = {&storedOptions_, &storedSize_, &storedHighlight_};
  const char* names[] = {"Options", "BmpSize", "HighLight"};
  DWORD values[3] = {};
  bool sharedOf[3] = {};
  // All three values count or none: the first missing one returns with the stored copies
  // untouched.
  for (int i = 0; i < 3; ++i) {
    DWORD n = sizeof(DWORD);
    if (!ReadValue(names[i], &values[i], &n, &sharedOf[i]) || n == 0) return;
  }
  loadedHighlight_ = values[2];
  // With read-only printer data, a shared value is stored as 0 so that SaveCache sees a difference
  // and writes the user's own copy. A shared Options of 5 is written even when options_ is also 5.
  for (int i = 0; i < 3; ++i) *copies[i] = (readOnly_ && sharedOf[i]) ? 0 : values[i];
}

// Each stored copy is updated only after its write succeeds, so a failed value still counts as
// different. The output view saves back the highlight it loaded.
void CPrinter3DPicture::SaveCache() {
  if (cacheUnusable_ || pd_ == nullptr || lib_.State() == 0) return;
  const DWORD size = static_cast<DWORD>(bitmap_.size());
  const DWORD highlight = kind_ == Picture::Media ? HighlightedSource() : loadedHighlight_;
  if (options_ != storedOptions_ && WriteValue("Options", REG_DWORD, &options_, sizeof options_)) storedOptions_ = options_;
  if (size != storedSize_ && WriteValue("BmpSize", REG_DWORD, &size, sizeof size)) storedSize_ = size;
  if (highlight != storedHighlight_ && WriteValue("HighLight", REG_DWORD, &highlight, sizeof highlight))
    storedHighlight_ = highlight;
  if (bitmap_.empty()) return;
  const char16_t mark = kind_ == Picture::Media ? u'M' : u'O';
  if (cacheName_.empty() || (cacheName_.size() > 3 && cacheName_[3] == mark)) MakeCacheName();
  if (cacheUnusable_ || cacheName_.empty()) return;
  if (!WriteCacheFile(cacheName_, bitmap_)) {
    // The values would name a picture that is not there: emptied, so the next opening starts
    // afresh.
    WriteValue("BmpName", REG_SZ, nullptr, 0);
    WriteValue("Options", REG_DWORD, nullptr, 0);
    WriteValue("BmpSize", REG_DWORD, nullptr, 0);
  }
}
