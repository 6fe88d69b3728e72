/*
 * Picks and loads a printer's device-font file once, in the constructor, and then answers queries
 * straight from the loaded bytes. An accessor goes through HasFont and a CFdfImage view, which
 * turn a font index into checked offsets, and hands out a pointer into data_ or a value read from
 * it. Those pointers last as long as the object, since data_ is not resized after construction. An
 * empty data_ is the one sign that nothing was loaded; IsUsable looks at the printer settings
 * instead.
 */
#include "fonts/CDeviceFonts.h"

#include <cstring>

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/ddi.h"
#include "platform/file.h"
#include "platform/locale.h"
#include "printer_setup.h"

using qv::fonts::CFdfImage;
using qv::fonts::FDF_FONT_ENTRY;
using qv::fonts::LoadU16;
using qv::fonts::LoadU32;

namespace {

// Without a printer object or a main section the flags read as 0, so the restriction counts as
// off.
DWORD MainFlags(CApiPrinterData* pd) {
  MAIN_PRIVATE_DATA* main = pd ? pd->GetMainPrivateData() : nullptr;
  return main ? main->flags : 0;
}

// The fallback 0 equals FDF_PDL_PCLXL, so a missing setup block is treated as that language.
BYTE OutputLanguage(CApiPrinterData* pd) {
  PRINTER_SETUP_BLOCK* setup = pd ? pd->GetPrinterSetup() : nullptr;
  return setup ? setup->pdlCode : 0;
}

// The record states its own size in its header, and it must reach past the u32 at 194, so at least
// 198 bytes are needed. The caller has already ruled out a null pd.
bool JapaneseModel(CApiPrinterData* pd) {
  const BYTE* base = pd->GetBaseFeatures();
  if (!base) return false;
  const DWORD size = LoadU32(base + offsetof(MODEL_RECORD_HEADER, dwSize));
  if (size < qv::fonts::BASE_FEATURES_JAPANESE_OFFSET + 4) return false;
  return (LoadU32(base + qv::fonts::BASE_FEATURES_JAPANESE_OFFSET) & qv::fonts::BASE_FEATURES_JAPANESE_BIT) != 0;
}

}  // namespace

// Every early return leaves data_ empty, which the accessors report as no fonts; the constructor
// gives no other sign of failure.
CDeviceFonts::CDeviceFonts(CApiPrinterData* pPrinterData) : printerData_(pPrinterData) {
  if (!printerData_ || !IsUsable()) return;
  const WCHAR* dir = printerData_->GetDriverDirectory();
  const auto* record = reinterpret_cast<const BYTE*>(printerData_->GetModelRecord(MDT_DEVICE_FONTS, 0));
  if (!dir || !record) return;
  qv::fonts::DEVICE_FONT_CHOICE choice{};
  choice.bJapaneseModel = JapaneseModel(printerData_);
  // The low byte holds the primary language, so 0x0411 gives 0x11 whatever the sublanguage bits
  // are.
  choice.bJapaneseUser = (GetUserDefaultLangID() & 0xFF) == 0x11;
  choice.bRestricted = (MainFlags(printerData_) & qv::fonts::MAIN_FLAG_DEVICE_FONT_RESTRICTED) != 0;
  choice.outputLanguage = OutputLanguage(printerData_);
  const std::u16string name =
      qv::fonts::ChooseDeviceFontFile(record, LoadU32(record + offsetof(MODEL_RECORD_HEADER, dwSize)), choice);
  if (name.empty()) return;
  fileName_ = std::u16string(dir) + name;
  // The path goes to the 8-bit file functions as the printer-data object narrows it.
  std::vector<char> narrow(fileName_.size() * 2 + 16384, 0);
  printerData_->CopyStringA(narrow.data(), fileName_.c_str(), false);
  HANDLE h = CreateFileA(narrow.data(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  // ReadWholeFile closes the handle on success and on failure, so it must not be closed here. Its
  // result can be ignored because a failure leaves data_ empty.
  qv::fonts::ReadWholeFile(h, &data_);
}

// A null printer object is accepted here: both settings then fall back to 0 and IsUsable answers
// true.
CDeviceFonts::CDeviceFonts(CApiPrinterData* pPrinterData, std::vector<BYTE> image)
    : printerData_(pPrinterData), data_(std::move(image)) {}

CDeviceFonts::~CDeviceFonts() = default;

// Reads the settings anew at each call, so the answer can change after construction while the
// loaded bytes stay the same.
bool CDeviceFonts::IsUsable() {
  return !qv::fonts::DeviceFontsRestrictedFor(
      (MainFlags(printerData_) & qv::fonts::MAIN_FLAG_DEVICE_FONT_RESTRICTED) != 0, OutputLanguage(printerData_));
}

// Only the low byte of the stored count is used: 0x0102 gives 2 fonts. HasFont applies the same
// mask, so both agree on the valid indexes.
DWORD CDeviceFonts::GetFontCount() { return data_.empty() ? 0 : (Image().FontCount() & 0xFF); }

// True means that the index is below the count and the whole 92-byte entry lies inside the file,
// which the direct loads at entry offsets depend on.
bool CDeviceFonts::HasFont(DWORD i) const {
  DWORD at = 0;
  return !data_.empty() && i < (Image().FontCount() & 0xFFu) && Image().EntryOffset(i, &at);
}

// cbNeeded is the number of bytes that must lie inside the file from the block's start. With 0
// only the start is checked, and it may equal the file's end.
const BYTE* CDeviceFonts::Block(DWORD i, DWORD fieldOffset, DWORD cbNeeded) {
  DWORD at = 0;
  if (!HasFont(i) || !Image().FieldTarget(i, fieldOffset, cbNeeded, &at)) return nullptr;
  return data_.data() + at;
}

// fieldOffset must leave two bytes inside FDF_FONT_ENTRY; EntryOffset vouches for the entry as a
// whole, not for an offset beyond it.
WORD CDeviceFonts::Value16(DWORD i, DWORD fieldOffset) {
  DWORD at = 0;
  if (!HasFont(i) || !Image().EntryOffset(i, &at)) return 0;
  return LoadU16(data_.data() + at + fieldOffset);
}

const BYTE* CDeviceFonts::GetFontEntry(DWORD i) {
  DWORD at = 0;
  return HasFont(i) && Image().EntryOffset(i, &at) ? data_.data() + at : nullptr;
}

// Asks for the full 184 bytes, so CharSet and GetFontByte can index its fixed fields without a
// further check.
const BYTE* CDeviceFonts::GetFontMetrics(DWORD i) {
  return Block(i, offsetof(FDF_FONT_ENTRY, dpIfiMetrics), qv::fonts::FDF_IFIMETRICS_SIZE);
}
const BYTE* CDeviceFonts::GetFontBlock12(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpBlock12), 0); }
const BYTE* CDeviceFonts::GetFontBlock20(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpStyleName), 2); }
const BYTE* CDeviceFonts::GetFontBlock28(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpFamilyName), 2); }
const BYTE* CDeviceFonts::GetFontBlock36(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpBlock36), 0); }
const BYTE* CDeviceFonts::GetFontBlock56(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpFaceName), 2); }
const BYTE* CDeviceFonts::GetFontBlock64(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpBlock64), 0); }
const BYTE* CDeviceFonts::GetFontBlock80(DWORD i) { return Block(i, offsetof(FDF_FONT_ENTRY, dpWidths), 0); }

// Needs at least one byte at the target, so the search below never starts at the file's end.
const char* CDeviceFonts::GetFontText48(DWORD i) {
  DWORD at = 0;
  if (!HasFont(i) || !Image().FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpPrinterName), 1, &at)) return nullptr;
  // The name is cut to 16 characters in the loaded data; one that reaches the file's end
  // without a zero is refused rather than read past it.
  const size_t limit = at + qv::fonts::FDF_PRINTER_NAME_MAX;
  // For a name at offset 1000 the zero goes to byte 1016: a longer name ends there, a shorter one
  // still ends at its own zero. This is the one accessor that writes to data_.
  if (limit < data_.size()) {
    data_[limit] = 0;
  } else if (std::memchr(data_.data() + at, 0, data_.size() - at) == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(data_.data() + at);
}

WORD CDeviceFonts::GetFontValue44(DWORD i) { return Value16(i, offsetof(FDF_FONT_ENTRY, wTypeface)); }
WORD CDeviceFonts::GetFontValue68(DWORD i) { return Value16(i, offsetof(FDF_FONT_ENTRY, wValue68)); }
WORD CDeviceFonts::GetFontValue84(DWORD i) { return Value16(i, offsetof(FDF_FONT_ENTRY, wValue84)); }

const BYTE* CDeviceFonts::GetFontBlock72(DWORD i) {
  DWORD at = 0;
  if (!HasFont(i) || !Image().EntryOffset(i, &at)) return nullptr;
  // The block is handed out with its stated size: both must lie inside the file.
  return Block(i, offsetof(FDF_FONT_ENTRY, dpBlock72), LoadU32(data_.data() + at + offsetof(FDF_FONT_ENTRY, cbBlock72)));
}

// The entry states the size in bytes and the result is in UTF-16 units: 10 bytes give 5.
WORD CDeviceFonts::GetFontTextLength(DWORD i) {
  DWORD at = 0;
  if (!HasFont(i) || !Image().EntryOffset(i, &at)) return 0;
  return static_cast<WORD>(LoadU32(data_.data() + at + offsetof(FDF_FONT_ENTRY, cbBlock72)) / 2);
}

// Goes in two steps: the entry holds a slot number, and the header's table turns that slot into
// the glyph set's offset. Fonts with the same slot get the same pointer.
const BYTE* CDeviceFonts::GetSharedBlock(DWORD i) {
  DWORD at = 0, gs = 0;
  if (!HasFont(i) || !Image().EntryOffset(i, &at)) return nullptr;
  const DWORD slot = LoadU32(data_.data() + at + offsetof(FDF_FONT_ENTRY, dwGlyphSet));
  return Image().GlyphSetOffset(slot, &gs) ? data_.data() + gs : nullptr;
}

// The fallback 0 is ANSI_CHARSET, so a font without readable metrics still takes part in the two
// maxima below.
BYTE CDeviceFonts::CharSet(DWORD i) {
  const BYTE* ifi = GetFontMetrics(i);
  return ifi ? ifi[offsetof(IFIMETRICS, jWinCharSet)] : 0;
}

BYTE CDeviceFonts::GetFontByte(DWORD i) {
  const BYTE* ifi = GetFontMetrics(i);
  return ifi ? ifi[offsetof(IFIMETRICS, jWinPitchAndFamily)] : 0;
}

// Shift-JIS fonts are left out, so the result is 0 when there are no others.
WORD CDeviceFonts::GetMaxValue84() {
  WORD largest = 0;
  for (DWORD i = 0; i < GetFontCount(); ++i) {
    if (CharSet(i) == SHIFTJIS_CHARSET) continue;
    const WORD v = GetFontValue84(i);
    if (v > largest) largest = v;
  }
  return largest;
}

// Compares the low 16 bits of each glyph set's first u32, cjThis, again without the Shift-JIS
// fonts.
WORD CDeviceFonts::GetMaxSharedValue() {
  WORD largest = 0;
  for (DWORD i = 0; i < GetFontCount(); ++i) {
    if (CharSet(i) == SHIFTJIS_CHARSET) continue;
    const BYTE* gs = GetSharedBlock(i);
    if (!gs) continue;
    const WORD v = static_cast<WORD>(LoadU32(gs));
    if (v > largest) largest = v;
  }
  return largest;
}

// Takes the slot directly from the header, so it needs a loaded file but no font entry.
const BYTE* CDeviceFonts::GetSharedTable() {
  DWORD at = 0;
  return !data_.empty() && Image().GlyphSetOffset(qv::fonts::FDF_SHARED_TABLE_SLOT, &at) ? data_.data() + at : nullptr;
}
