#include "device/DeviceFontChoice.h"

#include "device/DeviceBytes.h"

namespace qv::device {
namespace {

constexpr DWORD kFirstEntryAt = 14;
constexpr DWORD kEntrySize = 6;
constexpr DWORD kOnlyNameAt = 20;

// The NUL-terminated name at off; empty when it runs past the record.
std::u16string NameAt(const FontChoiceInput& in, DWORD off) {
  std::u16string s;
  for (DWORD p = off; p + 1 < in.recordSize; p += 2) {
    const WCHAR c = Rd16(in.record, p);
    if (c == 0) return s;
    s.push_back(c);
  }
  return {};
}

// Name of entry i, found by the low byte of its offset word.
std::u16string EntryName(const FontChoiceInput& in, DWORD i) {
  const DWORD at = kFirstEntryAt + i * kEntrySize + 2;
  if (at + 2 > in.recordSize) return {};
  return NameAt(in, Rd16(in.record, at) & 0xFF);
}

bool IsFdf(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string ext = name.substr(dot);
  return ext == u".fdf" || ext == u".FDF";
}

bool IsCombinable(const std::u16string& name) { return name == u"QwAgfa1.fdf" || name == u"QwJpns.fdf"; }

bool IsPlainName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:") == std::u16string::npos;
}

}  // namespace

std::u16string ChooseDeviceFontFile(const FontChoiceInput& in) {
  if (!in.record || in.recordSize < kFirstEntryAt) return {};
  std::u16string name;
  if (!in.japaneseModel) {
    name = NameAt(in, kOnlyNameAt);
  } else {
    // The compiled record holds no count: a second name is where its entry says.
    const std::u16string first = EntryName(in, 0), second = EntryName(in, 1);
    if (!IsFdf(second)) {
      name = first;
    } else if (IsCombinable(first) && IsCombinable(second)) {
      name = u"QWAGJP.fdf";
    } else {
      name = in.allowsFirstFile ? first : second;
    }
  }
  if (in.restricted && (in.outputLanguage == 1 || in.outputLanguage == 2)) name = u"QwPre2.fdf";
  if (name == u"QwBitPCL.fdf" && in.outputLanguage == 3) name = u"QwBitPS.fdf";
  return IsPlainName(name) ? name : std::u16string();
}

}  // namespace qv::device
