// DrvEscape, DrvDrawEscape and the QUERYESCSUPPORT answers. Escape inputs come from
// applications: every read is bounded by the input size given, every write by the output size.
#include <algorithm>
#include <cstring>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "escape/Escapes.h"
#include "journal/Journal.h"
#include "journal/PassThrough.h"
#include "main_private_data.h"
#include "platform/errors.h"

namespace {

constexpr WORD kDuplexManual = 0x2;
constexpr WORD kDuplexInstructionSheet = 0x4;
constexpr WORD kDuplexModeMask = 0x3FFF;
constexpr DWORD kRetentionOn = 1u << 20;
constexpr DWORD kRetentionModeMask = 0xFFFFF;
constexpr WORD kStatusMonitorMask = 0x3;
constexpr WORD kBookletOn = 0x1;
constexpr LONG kMaxCopyCount = 32767;
constexpr size_t kPasswordFieldSize = sizeof(MAIN_PRIVATE_DATA::text854);
static_assert(kPasswordFieldSize > QV_ESCAPE_PASSWORD_SIZE);

WORD FirstWord(const void* p, ULONG cb) {
  WORD w = 0;
  if (p && cb >= sizeof w) std::memcpy(&w, p, sizeof w);
  return w;
}

DWORD FirstDword(const void* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void PutDwords(void* out, std::initializer_list<DWORD> values) {
  BYTE* p = static_cast<BYTE*>(out);
  for (DWORD v : values) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
  }
}

// Capability bit C is open: set in the setup and the device not raster-only.
bool HasCap(CPrinter& dev, DWORD cap) { return (dev.GetEscapeCaps() & cap) != 0 && !dev.IsRasterOnly(); }

ULONG Record(CPrinter& dev, ULONG iEsc, const void* data, ULONG cb, void* out = nullptr, ULONG cjOut = 0,
             DWORD point = 0) {
  CJournal* j = dev.GetJournal();
  return j ? JournalSendPassThrough(*j, iEsc, data, cb, out, cjOut, point) : 0;
}

void HandOn(CPrinter& dev) {
  if (CJournal* j = dev.GetJournal()) j->FlushBuffer();
}

// The first PostScript data of a device hands the buffer on so that it reaches the job early.
void FirstPostScriptHandOn(CPrinter& dev) {
  if (dev.TestState(CPrinter::kPostScriptDataSent)) return;
  dev.SetState(CPrinter::kPostScriptDataSent);
  HandOn(dev);
}

bool MissingInput(const void* pvIn, ULONG cjIn, ULONG needed = 1) {
  if (pvIn && cjIn >= needed) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

ULONG SetCopyCount(CPrinter& dev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvIn || !pvOut || cjIn < sizeof(DWORD) || cjOut < sizeof(DWORD)) return 1;
  LONG count = static_cast<LONG>(FirstDword(pvIn));
  if (count > kMaxCopyCount) count = 1;
  // A model without a copy limit leaves the count alone.
  const LONG maxCopy = dev.GetMaxCopy();
  if (maxCopy > 0 && count > maxCopy) count = maxCopy;
  PutDwords(pvOut, {static_cast<DWORD>(count)});
  if (DEVMODEW* dm = dev.GetDevMode()) dm->dmCopies = static_cast<SHORT>(count);
  return 1;
}

ULONG PostScriptInjection(CPrinter& dev, ULONG cjIn, const void* pvIn) {
  // PSINJECTDATA: DWORD DataBytes, WORD InjectionPoint, then the PageNumber word and the data.
  constexpr ULONG kHead = 6;
  const BYTE* in = static_cast<const BYTE*>(pvIn);
  SHORT point = 0;
  const BYTE* data = nullptr;
  ULONG cb = 0;
  if (in && cjIn >= kHead) {
    std::memcpy(&point, in + 4, sizeof point);
    data = in + kHead;
    cb = cjIn - kHead;
  }
  if (dev.m_injectDocStarted && dev.m_injectPageStarted) {
    Record(dev, POSTSCRIPT_INJECTION, cb ? data : nullptr, cb, nullptr, 0, static_cast<DWORD>(static_cast<LONG>(point)));
    FirstPostScriptHandOn(dev);
    return 1;
  }
  try {
    CPrinter::Injection inj;
    inj.point = point;
    inj.data.assign(data, data + cb);
    dev.GetInjectionQueue().push_back(std::move(inj));
  } catch (...) {
    // No copy can be made: nothing is queued.
  }
  return 1;
}

ULONG FeatureSetting(CPrinter& dev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvOut) return 0;
  if (!pvIn || cjIn < sizeof(DWORD)) return 1;
  auto fits = [&](size_t n) { return cjOut >= n * sizeof(DWORD); };
  switch (FirstDword(pvIn)) {
    case FEATURESETTING_NUP: {
      if (!fits(1)) break;
      const MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
      const bool nup = m && (m->pagesPerSheet > 1 || (m->bookletFlags & kBookletOn));
      PutDwords(pvOut, {nup ? 1u : 0u});
      break;
    }
    case FEATURESETTING_OUTPUT:
      if (fits(2)) PutDwords(pvOut, {0, 0});
      break;
    case FEATURESETTING_PSLEVEL:
      if (fits(1)) PutDwords(pvOut, {3});
      break;
    case FEATURESETTING_CUSTPAPER:
      if (fits(5)) PutDwords(pvOut, {1, 0, 0, 0, 0});
      break;
    case FEATURESETTING_MIRROR:
    case FEATURESETTING_NEGATIVE:
    case FEATURESETTING_PROTOCOL:
      if (fits(1)) PutDwords(pvOut, {0});
      break;
    default: break;
  }
  return 1;
}

bool IsEscapeRecord(const void* pvIn, ULONG cjIn) {
  if (!pvIn || cjIn < 2 * sizeof(DWORD)) return false;
  const BYTE* p = static_cast<const BYTE*>(pvIn);
  DWORD sig, version;
  std::memcpy(&sig, p, sizeof sig);
  std::memcpy(&version, p + 4, sizeof version);
  return sig == QV_ESCAPE_SIGNATURE && version == QV_ESCAPE_VERSION;
}

// Copies a password up to its NUL, at most 36 bytes.
size_t PasswordLength(const char* p) {
  size_t n = 0;
  while (n < QV_ESCAPE_PASSWORD_SIZE && p[n]) ++n;
  return n;
}

ULONG CustomBoxInfo(CPrinter& dev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvIn || !pvOut) return 0;
  MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
  if (!IsEscapeRecord(pvIn, cjIn) || !m || cjOut < sizeof(QV_ESCAPE_RECORD)) return 1;
  QV_ESCAPE_RECORD r{};
  r.bRetentionOn = (m->jobStorage & kRetentionOn) ? 1 : 0;
  r.wRetentionMode = static_cast<WORD>(m->jobStorage & kRetentionModeMask);
  r.wBoxMode = m->word850;
  r.wBoxNumber = m->word852;
  std::memcpy(r.szBoxPassword, m->text854, PasswordLength(m->text854));
  // The caller's signature and version stay as given.
  std::memcpy(static_cast<BYTE*>(pvOut) + 8, reinterpret_cast<const BYTE*>(&r) + 8, sizeof r - 8);
  return 1;
}

ULONG CustomBoxSet(CPrinter& dev, ULONG cjIn, const void* pvIn) {
  if (!pvIn) return 0;
  MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
  if (!IsEscapeRecord(pvIn, cjIn) || !m || cjIn < sizeof(QV_ESCAPE_RECORD)) return 1;
  QV_ESCAPE_RECORD r;
  std::memcpy(&r, pvIn, sizeof r);
  m->word852 = r.wBoxNumber;
  const size_t n = PasswordLength(r.szBoxPassword);
  // The whole field is rewritten so that no tail of a longer earlier password survives.
  std::memset(m->text854, 0, kPasswordFieldSize);
  std::memcpy(m->text854, r.szBoxPassword, n);
  return 1;
}

ULONG PrivateInfo(CPrinter& dev, ULONG iEsc, ULONG cjOut, void* pvOut) {
  if (!pvOut) return 0;
  const MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
  if (!m) return 1;
  BYTE* out = static_cast<BYTE*>(pvOut);
  switch (iEsc) {
    case QV_JOBSTORAGEINFO_ESC:
      if (cjOut >= 4) {
        out[0] = m->byte476[1];
        out[1] = (m->flags & CPrinter::kMainVirtualMailbox) ? 1 : 0;
        const WORD mode = static_cast<WORD>(m->jobStorage & kRetentionModeMask);
        std::memcpy(out + 2, &mode, sizeof mode);
      }
      break;
    case QV_OUTPUTINFO_ESC:
      if (cjOut >= 4) {
        out[0] = (m->duplexFlags & kDuplexManual) ? 1 : 0;
        out[1] = (m->duplexFlags & kDuplexInstructionSheet) ? 1 : 0;
        const WORD mode = m->duplexBinding & kDuplexModeMask;
        std::memcpy(out + 2, &mode, sizeof mode);
      }
      break;
    case QV_PAPERINFO_ESC:
      if (cjOut >= 8) {
        const WORD mediaType = m->mediaTypeIndex;
        std::memcpy(out, &mediaType, sizeof mediaType);
        const DEVMODEW* dm = dev.GetDevMode();
        // dmMediaType lies beyond the public part of the oldest DEVMODE sizes.
        const DWORD media = (dm && dm->dmSize >= offsetof(DEVMODEW, dmMediaType) + sizeof(DWORD)) ? dm->dmMediaType : 0;
        std::memcpy(out + 4, &media, sizeof media);
      }
      break;
    case QV_STATUSMONITOR_ESC:
      if (cjOut >= 2) {
        const WORD mode = m->statusMonitor & kStatusMonitorMask;
        std::memcpy(out, &mode, sizeof mode);
      }
      break;
    default: break;
  }
  return 1;
}

ULONG Escape(CPrinter& dev, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  switch (iEsc) {
    case QUERYESCSUPPORT:
      if (!pvIn || cjIn < sizeof(WORD)) return 0;
      return qv::escape::IsSupported(FirstWord(pvIn, cjIn), dev) ? 1 : 0;
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR:
      return 0;
    case SETCOPYCOUNT:
      return SetCopyCount(dev, cjIn, pvIn, cjOut, pvOut);
    case PASSTHROUGH: {
      if (!HasCap(dev, CPrinter::kCapPassThrough)) return 0;
      if (MissingInput(pvIn, cjIn)) return 0;
      const BYTE lang = dev.GetOutputLanguage();
      if (lang == CPrinter::kLanguagePcl5c || lang == CPrinter::kLanguagePcl5e) {
        // PCL5 pass-through must be a command of the printer's own prescribe language.
        const BYTE* in = static_cast<const BYTE*>(pvIn);
        if (cjIn < 5 || std::memcmp(in + 2, "!R!", 3) != 0) return 0;
      }
      return Record(dev, iEsc, pvIn, cjIn);
    }
    case GETTECHNOLOGY:
      if (pvOut && cjOut >= sizeof "Raster") std::memcpy(pvOut, "Raster", sizeof "Raster");
      return 1;
    case EPSPRINTING: {
      if (!HasCap(dev, CPrinter::kCapPassThrough)) return 0;
      const ULONG r = Record(dev, iEsc, pvIn, pvIn ? cjIn : 0);
      HandOn(dev);
      return r;
    }
    case POSTSCRIPT_DATA:
      if (!HasCap(dev, CPrinter::kCapPsData)) return 0;
      if (MissingInput(pvIn, cjIn)) return 0;
      return Record(dev, iEsc, pvIn, cjIn);
    case POSTSCRIPT_IGNORE:
      if (!HasCap(dev, CPrinter::kCapPsIgnore)) return 0;
      if (MissingInput(pvIn, cjIn)) return 0;
      if (FirstWord(pvIn, cjIn) != 0) {
        dev.SetState(CPrinter::kDrawingSuppressed);
      } else {
        dev.ClearState(CPrinter::kDrawingSuppressed);
      }
      return 1;
    case GETDEVICEUNITS:
      return 1;
    case BEGIN_PATH:
    case END_PATH:
      Record(dev, iEsc, nullptr, 0);
      return 0;
    case CLIP_TO_PATH:
      if (MissingInput(pvIn, cjIn)) return 0;
      return Record(dev, iEsc, pvIn, cjIn);
    case DOWNLOADHEADER:
      if (!HasCap(dev, CPrinter::kCapDownloadHeader)) return 0;
      Record(dev, iEsc, pvIn, pvIn ? cjIn : 0, pvOut, pvOut ? cjOut : 0);
      return 1;
    case POSTSCRIPT_PASSTHROUGH: {
      if (!HasCap(dev, CPrinter::kCapPsPassThrough)) return 0;
      if (MissingInput(pvIn, cjIn)) return 0;
      const ULONG r = Record(dev, iEsc, pvIn, cjIn);
      FirstPostScriptHandOn(dev);
      return r;
    }
    case POSTSCRIPT_IDENTIFY:
      return 1;
    case POSTSCRIPT_INJECTION:
      return PostScriptInjection(dev, pvIn ? cjIn : 0, pvIn);
    case GET_PS_FEATURESETTING:
      return FeatureSetting(dev, cjIn, pvIn, cjOut, pvOut);
    case SPCLPASSTHROUGH2:
      if (!HasCap(dev, CPrinter::kCapPsPassThrough)) return 0;
      // The first four bytes are not data.
      if (MissingInput(pvIn, cjIn, 4)) return 0;
      return Record(dev, iEsc, static_cast<const BYTE*>(pvIn) + 4, cjIn - 4);
    case QV_CUSTOMBOXINFO_ESC:
      return CustomBoxInfo(dev, cjIn, pvIn, cjOut, pvOut);
    case QV_CUSTOMBOXSET_ESC:
      return CustomBoxSet(dev, cjIn, pvIn);
    case QV_JOBSTORAGEINFO_ESC:
    case QV_OUTPUTINFO_ESC:
    case QV_PAPERINFO_ESC:
    case QV_STATUSMONITOR_ESC:
      return PrivateInfo(dev, iEsc, cjOut, pvOut);
    default:
      return 0;
  }
}

}  // namespace

bool qv::escape::IsSupported(ULONG iEsc, CPrinter& dev) {
  const BYTE lang = dev.GetOutputLanguage();
  switch (iEsc) {
    case QUERYESCSUPPORT:
    case SETCOPYCOUNT:
    case GETTECHNOLOGY:
      return true;
    case BEGIN_PATH:
    case CLIP_TO_PATH:
    case END_PATH:
      return lang == CPrinter::kLanguageVpdl && !dev.IsRasterOnly();
    default: break;
  }
  // With poster printing on the PostScript escapes are not offered.
  const MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
  if (m && (m->flags & CPrinter::kMainPoster)) return false;
  const bool pcl5 = lang == CPrinter::kLanguagePcl5c || lang == CPrinter::kLanguagePcl5e;
  switch (iEsc) {
    case PASSTHROUGH: return HasCap(dev, CPrinter::kCapPassThrough);
    case EPSPRINTING:
    case SPCLPASSTHROUGH2: return HasCap(dev, CPrinter::kCapPassThrough) && !pcl5;
    case POSTSCRIPT_DATA: return HasCap(dev, CPrinter::kCapPsData);
    case POSTSCRIPT_IGNORE: return HasCap(dev, CPrinter::kCapPsIgnore);
    case DOWNLOADHEADER: return HasCap(dev, CPrinter::kCapDownloadHeader);
    case POSTSCRIPT_PASSTHROUGH: return HasCap(dev, CPrinter::kCapPsPassThrough);
    case POSTSCRIPT_IDENTIFY:
    case POSTSCRIPT_INJECTION:
    case GET_PS_FEATURESETTING: return HasCap(dev, CPrinter::kCapPassThrough) && lang == CPrinter::kLanguageVpdl;
    default: return false;
  }
}

ULONG CNtKernel::DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    if (!dev) return 0;
    return Escape(*dev, iEsc, pvIn ? cjIn : 0, pvIn, pvOut ? cjOut : 0, pvOut);
  } catch (...) {
    return 0;
  }
}

ULONG CNtKernel::DrvDrawEscape(SURFOBJ*, ULONG, CLIPOBJ*, RECTL*, ULONG, PVOID) { return 0; }
