/*
 * Tests a typed password against the one kept in the printer's registry data, which may be in a
 * protected form or an older plain one. ReadStoredPassword gets the first try; only when it yields
 * no text are the raw bytes read and taken as plain text. A match against the plain form also
 * rewrites the value protected. Buffers that held raw or sealed bytes are overwritten before they
 * go. The rest picks and makes the font of the unlock button.
 */
#include "SettingsUnlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/basics.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"
#include "printerdata/PasswordCipher.h"

namespace fsmain {
namespace {

// The stored value's bytes, at most a little more than the field so that a longer value is seen.
std::vector<BYTE> StoredBytes(CApiPrinterData* pd, const char* valueName = kLockPasswordValue) {
  // The first call only asks for the size. A missing, empty, oversized (over 4096 bytes) or
  // unreadable value gives the same empty result, so callers can't tell these apart.
  DWORD size = 0;
  pd->GetPrinterRegData(valueName, nullptr, &size);
  if (size == 0 || size > 4096) return {};
  std::vector<BYTE> bytes(size);
  if (!pd->GetPrinterRegData(valueName, bytes.data(), &size)) return {};
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

void Wipe(std::vector<BYTE>& bytes) {
  // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
  // about to be freed.
  volatile BYTE* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

bool IsProtected(const std::vector<BYTE>& bytes) {
  return bytes.size() == kStoredPasswordBytes && PasswordCipher::IsSet(bytes.data(), kStoredPasswordBytes);
}

// The older plain form: a text of at most 32 bytes, ended by its terminator or the value's end.
bool PlainText(const std::vector<BYTE>& bytes, PasswordText* out) {
  out->Clear();
  if (bytes.empty() || IsProtected(bytes)) return false;
  // Without a zero byte, find returns the end and n is the full length. Bytes 'a', 'b', 'c', 0,
  // 'x' give n = 3; a leading zero gives 0 and is refused.
  const size_t n = static_cast<size_t>(std::find(bytes.begin(), bytes.end(), BYTE{0}) - bytes.begin());
  if (n == 0 || n > kStoredPasswordBytes) return false;
  // The terminator is not copied, so the end of the text rests on the Clear() above.
  std::memcpy(out->text, bytes.data(), n);
  return true;
}

}  // namespace

bool HasSettingsPassword(CApiPrinterData* pd) {
  if (pd == nullptr) return false;
  PasswordText text;
  DWORD size = 0;
  if (ReadStoredPassword(pd, kLockPasswordValue, &text, &size) && text.text[0] != 0) return true;
  std::vector<BYTE> bytes = StoredBytes(pd);
  const bool plain = PlainText(bytes, &text);
  Wipe(bytes);
  return plain;
}

UnlockResult CheckSettingsPassword(CApiPrinterData* pd, PasswordText* typed) {
  return CheckStoredPassword(pd, kLockPasswordValue, typed);
}

UnlockResult CheckStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* typed) {
  // `typed` is cleared on each return path, here too, so a caller can't use it again after the
  // check.
  if (pd == nullptr || typed == nullptr || valueName == nullptr) {
    if (typed != nullptr) typed->Clear();
    return UnlockResult::kNoPassword;
  }
  PasswordText stored;
  DWORD size = 0;
  ReadStoredPassword(pd, valueName, &stored, &size);
  bool legacy = false;
  if (stored.text[0] == 0) {
    std::vector<BYTE> bytes = StoredBytes(pd, valueName);
    legacy = PlainText(bytes, &stored);
    Wipe(bytes);
  }
  if (stored.text[0] == 0) {
    typed->Clear();
    return UnlockResult::kNoPassword;
  }
  const bool same = SamePassword(typed->text, stored.text);
  // The rewrite waits for a match and needs `stored` before it is cleared. If Protect fails, the
  // plain value stays and is accepted again next time; the answer to the user doesn't depend on
  // the rewrite.
  if (same && legacy) {
    // From now on only the protected form is stored.
    BYTE sealed[kStoredPasswordBytes] = {};
    PasswordCipher cipher;
    if (cipher.Protect(sealed, stored.text, static_cast<int>(kStoredPasswordBytes)) >= 0) {
      pd->SetPrinterRegData(valueName, REG_BINARY, sealed, kStoredPasswordBytes);
    }
    volatile BYTE* p = sealed;
    for (size_t i = 0; i < sizeof sealed; ++i) p[i] = 0;
  }
  typed->Clear();
  stored.Clear();
  return same ? UnlockResult::kUnlocked : UnlockResult::kWrong;
}

LockButtonFont SelectLockButtonFont(CApiPrinterData* pd) {
  const WORD language = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  const bool vista = DialogUtil::IsVistaOrLater();
  auto plain = [&]() -> LockButtonFont {
    if (vista) return {DEFAULT_CHARSET, 8, u"Segoe UI"};
    return {DEFAULT_CHARSET, 8, pd != nullptr && pd->GetPlatform() == 1 ? u"MS Sans Serif" : u"Microsoft Sans Serif"};
  };
  // Only the low byte counts: 0x0411 gives 17 and the Japanese font, 0x0409 gives 9 and the plain
  // one.
  switch (language & 0xFF) {
    case 9: return plain();
    case 17: return {SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"};
    case 18: return {HANGUL_CHARSET, 9, u"Gulim"};
    case 192: return {GB2312_CHARSET, 9, u"Simsun"};
    case 193: return {CHINESEBIG5_CHARSET, 9, u"PMingliu"};
    default:
      if (vista && UiLanguageIsWestern(language)) return {DEFAULT_CHARSET, 8, u"Segoe UI"};
      return plain();
  }
}

HFONT CreateLockButtonFont(HWND page, const LockButtonFont& font) {
  HDC dc = GetDC(page);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(page, dc);
  // A negative height asks for character height without internal leading: 9 points at 96 dpi give
  // -12, at 144 dpi -18.
  return CreateFontW(-MulDiv(font.points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, font.charset, OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, 0, font.face);
}

}  // namespace fsmain
