/*
 * Turns the difference between a profile's DEVMODE and the printer's default one into two byte
 * streams, and writes such streams back into a DEVMODE. The first stream holds 8-byte pairs of tag
 * and value; the second holds a tag, a size and that many bytes. The same tables of tags and
 * offsets drive both directions, so a changed row alters how existing files are read as well as
 * how new ones are written. Main-section offsets count from the start of that section, which is
 * found by walking the section headers that follow the first dmSize bytes.
 */
#include "ProfileItems.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/devmode.h"
#include "private_section.h"
#include "profile/profile_records.h"

namespace qv::profile {
namespace {

// How a field's bits become the DWORD of an item. Low4 and Bit27 share their DWORD with other
// bits, which a write must leave as they are.
enum class Width { U16, S16, U32, Flag8, Low4, Bit27 };

struct DwordTag {
  DWORD tag;
  const char* name;
  size_t offset;  // in the public DEVMODE, or from the start of the main section
  Width width;
};

// Tags 1 to 5 are compared and written to the stream, but ApplyProfileItems skips them. Tag 19 is
// absent because the form name is text and travels as a data item.
constexpr DwordTag kPublic[] = {
    {1, "PFDM_SPEC_VERSION", offsetof(DEVMODEW, dmSpecVersion), Width::U16},
    {2, "PFDM_DRIVER_VERSION", offsetof(DEVMODEW, dmDriverVersion), Width::U16},
    {3, "PFDM_SIZE", offsetof(DEVMODEW, dmSize), Width::U16},
    {4, "PFDM_DRIVER_EXTRA", offsetof(DEVMODEW, dmDriverExtra), Width::U16},
    {5, "PFDM_FIELDS", offsetof(DEVMODEW, dmFields), Width::U32},
    {6, "PFDM_ORIENTATION", offsetof(DEVMODEW, dmOrientation), Width::S16},
    {7, "PFDM_PAPERSIZE", offsetof(DEVMODEW, dmPaperSize), Width::S16},
    {8, "PFDM_PAPERLENGTH", offsetof(DEVMODEW, dmPaperLength), Width::S16},
    {9, "PFDM_PAPERWIDTH", offsetof(DEVMODEW, dmPaperWidth), Width::S16},
    {10, "PFDM_SCALE", offsetof(DEVMODEW, dmScale), Width::S16},
    {11, "PFDM_COPIES", offsetof(DEVMODEW, dmCopies), Width::S16},
    {12, "PFDM_DEFAULTSOURCE", offsetof(DEVMODEW, dmDefaultSource), Width::S16},
    {13, "PFDM_PRINTQUALITY", offsetof(DEVMODEW, dmPrintQuality), Width::S16},
    {14, "PFDM_COLOR", offsetof(DEVMODEW, dmColor), Width::S16},
    {15, "PFDM_DUPLEX", offsetof(DEVMODEW, dmDuplex), Width::S16},
    {16, "PFDM_YRESOLUTION", offsetof(DEVMODEW, dmYResolution), Width::S16},
    {17, "PFDM_TTOPTION", offsetof(DEVMODEW, dmTTOption), Width::S16},
    {18, "PFDM_COLLATE", offsetof(DEVMODEW, dmCollate), Width::S16},
    {20, "PFDM_ICMMETHOD", offsetof(DEVMODEW, dmICMMethod), Width::U32},
    {21, "PFDM_ICMINTENT", offsetof(DEVMODEW, dmICMIntent), Width::U32},
    {22, "PFDM_MEDIATYPE", offsetof(DEVMODEW, dmMediaType), Width::U32},
    {23, "PFDM_DITHERTYPE", offsetof(DEVMODEW, dmDitherType), Width::U32},
};

constexpr DwordTag kMain[] = {
    {32, "PFPD_NOCOPY", 20, Width::Flag8},
    {35, "PFPD_LAYOUTBMPID", 62, Width::U16},
    {63, "PFPD_MEDIASOURCEIDX", 368, Width::U16},
    {64, "PFPD_MEDIATYPEIDX", 370, Width::U16},
    {65, "PFPD_MEDIASIZEIDX", 372, Width::U16},
    {68, "PFPD_SIZEMODE", 400, Width::U16},
    {70, "PFPD_OUTBINIDX", 404, Width::U16},
    {71, "PFPD_RESIDX", 406, Width::U16},
    {85, "PFPD_ISVMBSAVE", 476, Width::Flag8},
    {86, "PFPD_ISVMBSELECT", 477, Width::Flag8},
    {88, "PFPD_HALFTONE", 484, Width::U16},
    {89, "PFPD_BRIGHTNESS", 486, Width::S16},
    {90, "PFPD_CONTRAST", 488, Width::S16},
    {92, "PFPD_SCALINGMODE", 496, Width::U16},
    {96, "PFPD_PRINTQUARESOLUTION", 532, Width::U32},
    {97, "PFPD_CUSQUARESOLUTION", 536, Width::U32},
    {98, "PFPD_PRINTQUATYPEID", 540, Width::U32},
    {99, "PFPD_CUSQUAPDL", 544, Width::U32},
    {100, "PFPD_CUSQUAFAST", 548, Width::Flag8},
    {101, "PFPD_CUSQUAVXR", 549, Width::Flag8},
    {102, "PFPD_CUSQUALEAN", 550, Width::Flag8},
    {104, "PFPD_COLOADJCUSTOMID", 612, Width::U32},
    {106, "PFPD_GUTTERPOSITION", 672, Width::Low4},
    {110, "PFPD_PDLID", 676, Width::U16},
    {111, "PFPD_COLORREPRODUCTION", 678, Width::U16},
    {115, "PFPD_EMFSPOOLING", 16, Width::Bit27},
};

// A data item copies a range of the main section as it is. Some ranges cover a DWORD item's field:
// tag 31 holds the DWORD at 16 with the bit of tag 115, and tag 109 the one at 672 with the four
// bits of tag 106. A change there yields both items, and the data item, applied later, decides the
// whole DWORD.
struct DataTag {
  DWORD tag;
  size_t offset;
  size_t size;
};

// In the order the writer emits them.
constexpr DataTag kData[] = {
    {31, 16, 4},    {33, 22, 20},   {34, 42, 20},   {36, 64, 4},   {37, 68, 8},   {38, 76, 12},  {39, 88, 20},
    {40, 108, 8},   {41, 116, 12},  {42, 128, 20},  {43, 148, 8},  {51, 156, 84}, {52, 240, 12}, {53, 252, 4},
    {54, 256, 16},  {61, 272, 48},  {62, 320, 48},  {66, 376, 12}, {67, 392, 8},  {69, 402, 2},  {72, 408, 2},
    {73, 412, 16},  {74, 428, 2},   {81, 430, 2},   {82, 432, 2},  {83, 436, 8},  {84, 444, 32}, {87, 480, 4},
    {91, 492, 4},   {93, 500, 12},  {94, 512, 12},  {95, 524, 8},  {103, 552, 60}, {105, 616, 32}, {107, 648, 2},
    {108, 652, 20}, {109, 672, 4},  {112, 680, 144}, {113, 824, 8}, {114, 832, 8}, {116, 902, 4}, {117, 940, 2},
    {119, 952, 1},  {118, 938, 1},  {120, 997, 1},  {121, 996, 1},
};

constexpr DWORD kFormNameTag = 19;
constexpr size_t kFormNameBytes = sizeof(DEVMODEW::dmFormName);

// Low4 and Bit27 fall under the default: they are read and written through their whole DWORD, so
// the fit tests must cover four bytes.
size_t WidthBytes(Width w) {
  switch (w) {
    case Width::U16:
    case Width::S16:
      return 2;
    case Width::Flag8:
      return 1;
    default:
      return 4;
  }
}

DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

// The field's value as an item carries it.
DWORD ReadField(const BYTE* p, Width w) {
  switch (w) {
    case Width::U16: {
      WORD v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case Width::S16: {
      SHORT v;
      std::memcpy(&v, p, 2);
      // Sign extension keeps a negative setting negative in the item: the SHORT -4 becomes
      // 0xFFFFFFFC, and WriteField puts its low 16 bits, 0xFFFC, back.
      return static_cast<DWORD>(static_cast<LONG>(v));
    }
    case Width::Flag8:
      return *p;
    case Width::Low4:
      return U32(p) & 0xFu;
    case Width::Bit27:
      return (U32(p) >> 27) & 1u;
    case Width::U32:
      return U32(p);
  }
  return 0;
}

void WriteField(BYTE* p, Width w, DWORD value) {
  switch (w) {
    case Width::U16:
    case Width::S16: {
      const WORD v = static_cast<WORD>(value & 0xFFFF);
      std::memcpy(p, &v, 2);
      break;
    }
    case Width::Flag8:
      *p = value != 0 ? 1 : 0;
      break;
    case Width::Low4: {
      // The upper 28 bits stay: 0x12345678 with the value 3 becomes 0x12345673.
      const DWORD v = (U32(p) & ~0xFu) | (value & 0xFu);
      std::memcpy(p, &v, 4);
      break;
    }
    case Width::Bit27: {
      const DWORD v = value != 0 ? (U32(p) | (1u << 27)) : (U32(p) & ~(1u << 27));
      std::memcpy(p, &v, 4);
      break;
    }
    case Width::U32:
      std::memcpy(p, &value, 4);
      break;
  }
}

void PutU32(std::vector<BYTE>& out, DWORD v) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&v);
  out.insert(out.end(), b, b + 4);
}

// A DEVMODE of `size` readable bytes: the main section's offset and size, 0 size when none.
SectionRef MainOf(std::span<const BYTE> dm) {
  for (const SectionRef& s : DevModeSections(dm)) {
    if (s.id == PRIVATE_DATA_ID_MAIN) return s;
  }
  // With size 0 the fit tests for main-section fields fail, so the offset 0 given here is not used
  // to reach a field.
  return {0, 0, 0};
}

// The wide form name up to its terminator (at most 31 characters).
std::u16string FormName(std::span<const BYTE> dm) {
  std::u16string out;
  const size_t at = offsetof(DEVMODEW, dmFormName);
  // The first test stops after 31 characters, the second at the end of the bytes given, so a field
  // without a terminator is not overrun.
  for (size_t i = 0; i + 1 < kFormNameBytes / 2 && at + 2 * i + 2 <= dm.size(); ++i) {
    char16_t c;
    std::memcpy(&c, dm.data() + at + 2 * i, 2);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

const char* TagName(DWORD tag) {
  for (const DwordTag& t : kPublic) {
    if (t.tag == tag) return t.name;
  }
  for (const DwordTag& t : kMain) {
    if (t.tag == tag) return t.name;
  }
  if (tag == kFormNameTag) return "dmFormName";
  if (tag == QVP_TAG_SECTION) return "section";
  for (const DataTag& t : kData) {
    if (t.tag == tag) return "main";
  }
  return "?";
}

std::vector<SectionRef> DevModeSections(std::span<const BYTE> dm) {
  std::vector<SectionRef> out;
  if (dm.size() < sizeof(DEVMODEW)) return out;
  WORD size, extra;
  std::memcpy(&size, dm.data() + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, dm.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
  // The walk ends at the nearer of the bytes given and dmSize + dmDriverExtra, so a DEVMODE that
  // claims more than was passed is not read past its buffer.
  const size_t end = std::min(dm.size(), size_t(size) + extra);
  size_t pos = size;
  while (pos + sizeof(PRIVATE_SECTION_HEADER) <= end) {
    PRIVATE_SECTION_HEADER h;
    std::memcpy(&h, dm.data() + pos, sizeof h);
    // A size of at least the header makes each step move forward, and comparing with end - pos
    // avoids a sum that could overflow. The first header that fails ends the walk; the sections
    // found before it stay in the result.
    if (h.dwSignature != PRIVATE_SECTION_TAG || h.dwSize < sizeof h || h.dwSize > end - pos) break;
    out.push_back({pos, h.dwSize, h.wId});
    pos += h.dwSize;
  }
  return out;
}

void BuildProfileItems(std::span<const BYTE> profile, std::span<const BYTE> def, std::vector<BYTE>& s1,
                       std::vector<BYTE>& s2) {
  s1.clear();
  s2.clear();
  // Without a whole default there is nothing to compare with, and both streams stay empty.
  if (def.size() < sizeof(DEVMODEW)) return;
  // The profile read over the default's layout: bytes it lacks are the default's.
  std::vector<BYTE> prof(def.begin(), def.end());
  std::memcpy(prof.data(), profile.data(), std::min(profile.size(), prof.size()));
  const std::span<const BYTE> p(prof), d(def);

  for (const DwordTag& t : kPublic) {
    const DWORD a = ReadField(p.data() + t.offset, t.width), b = ReadField(d.data() + t.offset, t.width);
    if (a != b) {
      PutU32(s1, t.tag);
      PutU32(s1, a);
    }
  }
  // The main section is looked up in the profile's own bytes, so that the default's is not taken
  // for it when the profile has none. Cutting the span at prof.size() keeps the offset valid in
  // `prof`, where the fields are read.
  const SectionRef pm = MainOf(std::span<const BYTE>(profile.data(), std::min(profile.size(), prof.size())));
  const SectionRef dmain = MainOf(d);
  // A field counts when it lies whole in both main sections. With a profile section of 900 bytes,
  // tag 114 (832 + 8 = 840) is compared, while tag 116 at 902 gives no item.
  auto fieldFits = [&](size_t off, size_t width) {
    return pm.size >= off + width && dmain.size >= off + width;
  };
  for (const DwordTag& t : kMain) {
    if (!fieldFits(t.offset, WidthBytes(t.width))) continue;
    const DWORD a = ReadField(p.data() + pm.offset + t.offset, t.width);
    // Each side uses its own section offset, since the two DEVMODEs may place the main section
    // differently.
    const DWORD b = ReadField(d.data() + dmain.offset + t.offset, t.width);
    if (a != b) {
      PutU32(s1, t.tag);
      PutU32(s1, a);
    }
  }

  const std::u16string pf = FormName(p), df = FormName(d);
  // Names are compared up to their terminators, so leftover characters behind them make no item.
  // The size includes the terminator: "A4" takes 2 * (2 + 1) = 6 bytes.
  if (pf != df) {
    PutU32(s2, kFormNameTag);
    PutU32(s2, static_cast<DWORD>(2 * (pf.size() + 1)));
    const BYTE* b = reinterpret_cast<const BYTE*>(pf.c_str());
    s2.insert(s2.end(), b, b + 2 * (pf.size() + 1));
  }
  for (const DataTag& t : kData) {
    if (!fieldFits(t.offset, t.size)) continue;
    const BYTE* a = p.data() + pm.offset + t.offset;
    if (std::memcmp(a, d.data() + dmain.offset + t.offset, t.size) == 0) continue;
    PutU32(s2, t.tag);
    PutU32(s2, static_cast<DWORD>(t.size));
    s2.insert(s2.end(), a, a + t.size);
  }
  // The sections to carry are those behind the main one, so without a main section there are none.
  if (pm.size == 0) return;
  for (const SectionRef& s : DevModeSections(std::span<const BYTE>(profile.data(), std::min(profile.size(), prof.size())))) {
    // The main section travels as items and is left out here. Later sections go in whole, even
    // when they equal the default's.
    if (s.offset <= pm.offset) continue;
    PutU32(s2, QVP_TAG_SECTION);
    PutU32(s2, static_cast<DWORD>(s.size));
    s2.insert(s2.end(), profile.data() + s.offset, profile.data() + s.offset + s.size);
  }
}

void ApplyProfileItems(std::span<BYTE> target, std::span<const BYTE> s1, std::span<const BYTE> s2) {
  if (target.size() < sizeof(DEVMODEW)) return;
  const SectionRef main = MainOf(target);
  for (size_t at = 0; at + 8 <= s1.size(); at += 8) {
    const DWORD tag = U32(s1.data() + at), value = U32(s1.data() + at + 4);
    // These tags hold versions, sizes and dmFields. The target keeps its own, because its sections
    // are located through dmSize and dmDriverExtra.
    if (tag <= 5) continue;
    bool done = false;
    for (const DwordTag& t : kPublic) {
      if (t.tag != tag) continue;
      WriteField(target.data() + t.offset, t.width, value);
      done = true;
    }
    if (done) continue;
    for (const DwordTag& t : kMain) {
      if (t.tag == tag && main.size >= t.offset + WidthBytes(t.width)) {
        WriteField(target.data() + main.offset + t.offset, t.width, value);
      }
    }
  }
  size_t pos = 0;
  while (pos + 8 <= s2.size()) {
    const DWORD tag = U32(s2.data() + pos), size = U32(s2.data() + pos + 4);
    pos += 8;
    // The size is checked against what is left before the data is touched. A cut-off item ends the
    // work, and the items before it stay applied.
    if (size > s2.size() - pos) return;
    const BYTE* data = s2.data() + pos;
    pos += size;
    if (tag == kFormNameTag) {
      BYTE* f = target.data() + offsetof(DEVMODEW, dmFormName);
      std::memset(f, 0, kFormNameBytes);
      // The last two bytes are left at zero as the terminator: of an 80-byte item, 62 bytes are
      // copied into the 64-byte field.
      std::memcpy(f, data, std::min<size_t>(size, kFormNameBytes - 2));
      continue;
    }
    if (tag == QVP_TAG_SECTION) {
      if (size < sizeof(PRIVATE_SECTION_HEADER)) continue;
      PRIVATE_SECTION_HEADER h;
      std::memcpy(&h, data, sizeof h);
      for (const SectionRef& s : DevModeSections(target)) {
        if (s.offset <= main.offset || s.id != h.wId) continue;
        // Target, item and embedded header must agree on the size, or the copy would break the
        // chain of section headers. The break stands outside this test, so the first section with
        // the id decides and a mismatch drops the item.
        if (s.size == size && h.dwSize == size) std::memcpy(target.data() + s.offset, data, size);
        break;
      }
      continue;
    }
    for (const DataTag& t : kData) {
      if (t.tag == tag && main.size >= t.offset + t.size) {
        // An item shorter than its field changes the first bytes and leaves the rest.
        std::memcpy(target.data() + main.offset + t.offset, data, std::min<size_t>(size, t.size));
      }
    }
  }
}

// A result of 0 does not tell a missing item from one that holds 0.
DWORD GetItemValue(std::span<const BYTE> s1, DWORD tag) {
  DWORD value = 0;
  for (size_t at = 0; at + 8 <= s1.size(); at += 8) {
    if (U32(s1.data() + at) == tag) value = U32(s1.data() + at + 4);
  }
  return value;
}

// Changes items that are there and adds none: for an absent tag the stream stays as it was.
void SetItemValue(std::span<BYTE> s1, DWORD tag, DWORD value) {
  for (size_t at = 0; at + 8 <= s1.size(); at += 8) {
    if (U32(s1.data() + at) == tag) std::memcpy(s1.data() + at + 4, &value, 4);
  }
}

}  // namespace qv::profile
