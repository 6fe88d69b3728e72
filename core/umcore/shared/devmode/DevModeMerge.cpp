/*
 * Merges a caller's DEVMODE into the current one and writes the result to the caller's buffer.
 * Input passes IsWellFormed before its fields are read, since the helpers below it trust dmSize
 * and dmDriverExtra without checking them against the extent. ProcessDevModeW then merges the
 * public fields, decides from the first private section's header how the private part is handled,
 * and copies out, falling back to the default DEVMODE for unusable input. JwCDMConvertDevMode adds
 * size and version checks and runs the same merge before a conversion pass over the output. The
 * work on private sections and the making of the default are left to the hooks, most of which may
 * be unset.
 */
#include "devmode/DevModeMerge.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "private_section.h"

namespace qv::devmode {
namespace {

// Ends just behind dmFields, so once this many bytes are present dmSize, dmDriverExtra and
// dmFields can all be read.
constexpr std::size_t kHeaderEnd = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// Copies a field when the input's public part reaches past it.
template <typename T>
void Take(const DevModeView& in, DEVMODEW& cur, std::size_t offset) {
  // A field that lies only partly inside the input's dmSize is skipped whole, and the current
  // value stays. The second test keeps the write inside cur.
  if (offset + sizeof(T) <= in.dm()->dmSize && offset + sizeof(T) <= sizeof(DEVMODEW)) {
    std::memcpy(reinterpret_cast<BYTE*>(&cur) + offset, in.data + offset, sizeof(T));
  }
}

// Needs a well-formed view, as only dmDriverExtra is tested here. The header is copied out because
// dmSize may place the private part at an unaligned address.
bool FirstSectionValid(const DevModeView& in, WORD minVersion, WORD maxVersion) {
  const DEVMODEW* dm = in.dm();
  if (dm->dmDriverExtra < sizeof(PRIVATE_SECTION_HEADER)) return false;
  PRIVATE_SECTION_HEADER h;
  std::memcpy(&h, in.data + dm->dmSize, sizeof h);
  return h.dwSignature == PRIVATE_SECTION_TAG && h.wVersion >= minVersion &&
         h.wVersion <= maxVersion;
}

// Empty means either no room for a section header or a first header whose signature and version
// are both zero. ProcessDevModeW copies raw private bytes only into such an area.
bool CurrentAreaEmpty(const std::vector<BYTE>& cur) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(cur.data());
  if (dm->dmDriverExtra < sizeof(PRIVATE_SECTION_HEADER)) return true;
  PRIVATE_SECTION_HEADER h;
  std::memcpy(&h, cur.data() + dm->dmSize, sizeof h);
  return h.dwSignature == 0 && h.wVersion == 0;
}

bool CurrentFirstValid(const std::vector<BYTE>& cur) {
  return FirstSectionValid(DevModeView{cur.data(), cur.size()}, PRIVATE_DATA_VERSION_MIN,
                           PRIVATE_DATA_VERSION);
}

// All or nothing: a default larger than cbOut writes no byte and answers 0.
int GiveDefault(BYTE* out, std::size_t cbOut, const DevModeHooks& hooks) {
  if (out == nullptr || !hooks.createDefault) return 0;
  const std::vector<BYTE> def = hooks.createDefault();
  if (def.empty() || def.size() > cbOut) return 0;
  std::memcpy(out, def.data(), def.size());
  return 1;
}

}  // namespace

bool DevModeView::IsWellFormed() const {
  // The extent is tested before dmSize is touched, since a shorter buffer may not contain that
  // field.
  if (data == nullptr || extent < kHeaderEnd) return false;
  const DEVMODEW* d = dm();
  if (d->dmSize < kHeaderEnd) return false;
  // With dmSize 220 and dmDriverExtra 1000, an extent of 1220 passes and 1219 does not.
  return std::size_t(d->dmSize) + d->dmDriverExtra <= extent;
}

std::size_t DevModeView::TotalSize() const {
  return IsWellFormed() ? std::size_t(dm()->dmSize) + dm()->dmDriverExtra : 0;
}

// The dmFields word itself is not merged: cur keeps its own bits whichever values are taken over.
void MergePublicFields(const DevModeView& in, DEVMODEW& cur) {
  const DWORD f = in.dm()->dmFields;
  Take<SHORT>(in, cur, offsetof(DEVMODEW, dmPaperLength));
  Take<SHORT>(in, cur, offsetof(DEVMODEW, dmPaperWidth));
  if (f & DM_ORIENTATION) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmOrientation));
  if (f & DM_PAPERSIZE) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmPaperSize));
  if (f & DM_POSITION) Take<POINTL>(in, cur, offsetof(DEVMODEW, dmPosition));
  if (f & DM_SCALE) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmScale));
  if (f & DM_COPIES) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmCopies));
  if (f & DM_DEFAULTSOURCE) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmDefaultSource));
  if (f & DM_PRINTQUALITY) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmPrintQuality));
  if (f & DM_COLOR) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmColor));
  if (f & DM_DUPLEX) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmDuplex));
  if (f & DM_YRESOLUTION) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmYResolution));
  if (f & DM_TTOPTION) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmTTOption));
  if (f & DM_COLLATE) Take<SHORT>(in, cur, offsetof(DEVMODEW, dmCollate));
  if (f & DM_FORMNAME) {
    const std::size_t at = offsetof(DEVMODEW, dmFormName);
    if (at + sizeof cur.dmFormName <= in.dm()->dmSize) {
      // Takes one character less than the field holds and sets the terminator itself, so an
      // unterminated name from the caller cannot run on in cur.
      std::memcpy(cur.dmFormName, in.data + at, (CCHFORMNAME - 1) * sizeof(WCHAR));
      cur.dmFormName[CCHFORMNAME - 1] = 0;
    }
  }
  if (f & DM_LOGPIXELS) Take<WORD>(in, cur, offsetof(DEVMODEW, dmLogPixels));
  if (f & DM_BITSPERPEL) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmBitsPerPel));
  if (f & DM_PELSWIDTH) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmPelsWidth));
  if (f & DM_PELSHEIGHT) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmPelsHeight));
  if (f & DM_DISPLAYFLAGS) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmNup));
  if (f & DM_ICMMETHOD) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmICMMethod));
  if (f & DM_ICMINTENT) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmICMIntent));
  if (f & DM_MEDIATYPE) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmMediaType));
  if (f & DM_DITHERTYPE) Take<DWORD>(in, cur, offsetof(DEVMODEW, dmDitherType));
}

int ProcessDevModeW(std::vector<BYTE>& current, const DevModeView* in, BYTE* out,
                    std::size_t cbOut, DWORD fMode, bool copyPrivate, const DevModeHooks& hooks) {
  try {
    DevModeView cur{current.data(), current.size()};
    if (!cur.IsWellFormed()) return 0;
    if (in != nullptr && in->data != nullptr && (fMode & DM_IN_BUFFER_FLAG)) {
      // One that cannot be read within its own sizes is never merged.
      if (!in->IsWellFormed() || (hooks.vistaOrLater && in->dm()->dmSize < sizeof(DEVMODEW))) {
        // Nothing has been merged yet on this path, so current stays as it was.
        return GiveDefault(out, cbOut, hooks);
      }
      auto* curDm = reinterpret_cast<DEVMODEW*>(current.data());
      MergePublicFields(*in, *curDm);

      const DWORD inExtra = in->dm()->dmDriverExtra;
      // Stricter than hasSignature below: the version must also lie in the supported range. A
      // section with a newer version has a signature, but its bytes are not taken over by copy or
      // conversion here.
      const bool inFirstValid =
          FirstSectionValid(*in, PRIVATE_DATA_VERSION_MIN, PRIVATE_DATA_VERSION);
      if ((fMode & DM_OUT_BUFFER_FLAG) && copyPrivate && inExtra <= curDm->dmDriverExtra &&
          inFirstValid) {
        // A raw copy is right only for an empty area; one that already holds valid sections goes
        // through the hook instead. The inExtra test above makes the copy fit, and each side
        // counts from its own dmSize because the public parts may differ in length.
        if (CurrentAreaEmpty(current)) {
          std::memcpy(current.data() + curDm->dmSize, in->data + in->dm()->dmSize, inExtra);
        } else if (hooks.vistaOrLater && CurrentFirstValid(current) && hooks.convertPrivateData) {
          hooks.convertPrivateData(*in, current);
        }
      }
      // An input with no private bytes at all is accepted with its public fields alone; the
      // signature is demanded only when there is something to sign.
      if (inExtra > 0) {
        const bool hasSignature =
            inExtra >= sizeof(PRIVATE_SECTION_HEADER) && FirstSectionValid(*in, 0, 0xFFFF);
        if (hooks.vistaOrLater && !hasSignature) {
          // Unlike the earlier fallback, this one comes after the public merge: current keeps the
          // merged fields, and afterMerge does not run.
          return GiveDefault(out, cbOut, hooks);
        }
        if (hasSignature && !copyPrivate && hooks.fixDevMode) {
          hooks.fixDevMode(*in, current);
        }
      }
      if (hooks.afterMerge) hooks.afterMerge();
    }
    // The hooks receive the vector itself and may resize it, so the view is taken anew; the old
    // pointer could be dangling.
    cur = DevModeView{current.data(), current.size()};
    if (out != nullptr && (fMode & DM_OUT_BUFFER_FLAG)) {
      const auto* curDm = cur.dm();
      const std::size_t total = cur.TotalSize();
      // For example, current is 220 + 1000 bytes, the caller's DEVMODE 156 + 500 and cbOut 700. As
      // 700 is less than 1220, the public part is cut to 156 and the private part to 500, and 656
      // bytes are written with the private part starting at offset 156.
      if (in != nullptr && in->IsWellFormed() && cbOut < total) {
        // Cut to the caller's own layout.
        const WORD inSize = in->dm()->dmSize;
        const WORD pubSize = std::min<WORD>(inSize, curDm->dmSize);
        const WORD extra = std::min<WORD>(in->dm()->dmDriverExtra, curDm->dmDriverExtra);
        if (std::size_t(pubSize) + extra > cbOut) return 0;
        std::memcpy(out, current.data(), pubSize);
        std::memcpy(out + pubSize, current.data() + curDm->dmSize, extra);
        auto* o = reinterpret_cast<DEVMODEW*>(out);
        // The copied header still describes the current layout. With a shorter public part its
        // size and versions must become the caller's, or a reader would look for the private part
        // at the wrong offset.
        if (inSize < curDm->dmSize) {
          o->dmSpecVersion = in->dm()->dmSpecVersion;
          o->dmDriverVersion = in->dm()->dmDriverVersion;
          o->dmSize = inSize;
        }
        o->dmDriverExtra = extra;
      } else {
        if (cbOut < total) return 0;
        std::memcpy(out, current.data(), total);
      }
    }
    return 1;
  } catch (...) {
    // Hooks and vector allocations may throw; here that becomes the plain failure answer.
    return 0;
  }
}

DWORD JwCDMConvertDevMode(std::vector<BYTE>& current, const DevModeView* in, BYTE* out,
                          DWORD* pcbNeeded, const DevModeHooks& hooks) {
  try {
    if (in == nullptr || in->data == nullptr) return ERROR_INVALID_PARAMETER;
    if (out == nullptr || pcbNeeded == nullptr) return ERROR_INSUFFICIENT_BUFFER;
    if (!hooks.createDefault) return ERROR_NOT_ENOUGH_MEMORY;
    const std::vector<BYTE> def = hooks.createDefault();
    if (def.empty()) return ERROR_NOT_ENOUGH_MEMORY;
    const auto* defDm = reinterpret_cast<const DEVMODEW*>(def.data());
    // The caller's size must equal this total exactly. With a default of 220 + 1000 bytes, a
    // buffer of 1300 is refused just like one of 1000, and 1220 is reported back.
    const DWORD defTotal = DWORD(defDm->dmSize) + defDm->dmDriverExtra;
    // The size is checked before the caller's output header is read: a buffer of the wrong size
    // may be shorter than that header.
    if (*pcbNeeded != defTotal) {
      *pcbNeeded = defTotal;
      return ERROR_INSUFFICIENT_BUFFER;
    }
    // The output buffer is the caller's, of *pcbNeeded bytes: its header is read only now.
    const auto* outDm = reinterpret_cast<const DEVMODEW*>(out);
    // The output buffer is also an input: the caller must have filled in its driver version and
    // private size beforehand.
    if (outDm->dmDriverVersion != defDm->dmDriverVersion ||
        outDm->dmDriverExtra != defDm->dmDriverExtra) {
      return ERROR_INVALID_PARAMETER;
    }
    if (!in->IsWellFormed()) return ERROR_INVALID_PARAMETER;
    // A private part whose first section is of version 284 or later.
    if (in->dm()->dmDriverExtra >= sizeof(PRIVATE_SECTION_HEADER) &&
        FirstSectionValid(*in, PRIVATE_DATA_VERSION_MIN, 0xFFFF)) {
      // Besides filling out, this merges the input into current, so the caller's current DEVMODE
      // can change too.
      ProcessDevModeW(current, in, out, *pcbNeeded, DM_IN_BUFFER_FLAG | DM_OUT_BUFFER_FLAG, true,
                      hooks);
      if (hooks.convertPrivateData) {
        // The hook works on a copy, so if it fails or changes the size, the merged bytes already
        // in out remain.
        std::vector<BYTE> target(out, out + *pcbNeeded);
        if (hooks.convertPrivateData(*in, target) && target.size() == *pcbNeeded) {
          std::memcpy(out, target.data(), target.size());
        }
      }
    }
    return 0;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace qv::devmode
