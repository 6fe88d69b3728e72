// MultiByteToWideChar / WideCharToMultiByte and the code-page queries.
//
// Each single- or double-byte code page becomes two tables, built once from glibc iconv: bytes
// to UTF-16 and UTF-16 to bytes. Where iconv and Windows differ, Windows' contract is kept:
// - bytes 0x80-0x9F that iconv leaves undefined map to U+0080-U+009F and back (Windows does so
//   for the holes of 1252); other undefined bytes decode as '?';
// - Windows' best-fit tables (e.g. U+0100 -> 'A' in 1252) have no iconv counterpart, so a
//   character without an exact mapping always becomes the default character, with or without
//   WC_NO_BEST_FIT_CHARS; with the flag, one-way mappings of iconv are refused as well;
// - characters outside the BMP have no mapping in these code pages: each surrogate unit
//   becomes one default character;
// - MB_COMPOSITE, MB_USEGLYPHCHARS, WC_COMPOSITECHECK and its companions are accepted and have
//   no effect (no decomposition is made).
#include <iconv.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "text/utf8.h"

namespace {

constexpr char16_t kNoChar = 0xFFFF;
constexpr std::uint16_t kNoCode = 0xFFFF;
constexpr char16_t kDefaultWide = u'?';
constexpr char kDefaultByte = '?';

struct PageInfo {
  UINT codePage;
  const char* iconvName;
  BYTE leadBytes[MAX_LEADBYTES];  // inclusive ranges, as GetCPInfo reports them
};

constexpr PageInfo kPages[] = {
    {437, "CP437", {}},         {737, "CP737", {}},         {775, "CP775", {}},
    {850, "CP850", {}},         {852, "CP852", {}},         {855, "CP855", {}},
    {857, "CP857", {}},         {860, "CP860", {}},         {861, "CP861", {}},
    {862, "CP862", {}},         {863, "CP863", {}},         {864, "CP864", {}},
    {865, "CP865", {}},         {866, "CP866", {}},         {869, "CP869", {}},
    {874, "CP874", {}},         {932, "CP932", {0x81, 0x9F, 0xE0, 0xFC}},
    {936, "CP936", {0x81, 0xFE}},
    {949, "CP949", {0x81, 0xFE}},
    {950, "CP950", {0x81, 0xFE}},
    {1250, "CP1250", {}},       {1251, "CP1251", {}},       {1252, "CP1252", {}},
    {1253, "CP1253", {}},       {1254, "CP1254", {}},       {1255, "CP1255", {}},
    {1256, "CP1256", {}},       {1257, "CP1257", {}},       {1258, "CP1258", {}},
    {1361, "JOHAB", {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},
    {10000, "MACINTOSH", {}},   {20127, "ASCII", {}},       {28591, "ISO-8859-1", {}},
};
constexpr std::size_t kPageCount = sizeof(kPages) / sizeof(kPages[0]);

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input on its own (fresh state, flushed); returns the output size or -1.
  int Convert(const char* in, std::size_t inLen, char* out, std::size_t outCap) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inLen;
    char* dst = out;
    std::size_t dstLeft = outCap;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
      return -1;
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return -1;
    return static_cast<int>(outCap - dstLeft);
  }

 private:
  iconv_t cd_;
};

struct Table {
  bool ok = false;
  bool dbcs = false;
  std::array<bool, 256> lead{};
  std::array<bool, 256> trail{};
  std::array<char16_t, 256> single{};
  std::array<bool, 256> selfMapped{};  // bytes 0x80-0x9F that stand for U+0080-U+009F
  std::vector<char16_t> pairs;         // [lead << 8 | trail]
  // [UTF-16 unit] -> byte, or lead << 8 | trail. Filled a block of 256 units at a time, when a
  // unit of the block is first encoded: a program that encodes a few ASCII names then asks
  // iconv about 256 units instead of all 65,536.
  mutable std::vector<std::uint16_t> encode;
  mutable std::array<std::atomic<bool>, 256> encodeReady{};
  mutable std::mutex encodeLock;
  std::unique_ptr<Iconv> encoder;
};

// One UTF-16 unit from a byte sequence, or kNoChar.
char16_t DecodeOne(Iconv& dec, const char* bytes, std::size_t n) {
  char out[16];
  int len = dec.Convert(bytes, n, out, sizeof out);
  if (len != 2) return kNoChar;
  char16_t c = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                     (static_cast<unsigned char>(out[1]) << 8));
  if (c >= 0xD800 && c <= 0xDFFF) return kNoChar;
  return c;
}

std::unique_ptr<Table> BuildTable(const PageInfo& info) {
  auto t = std::make_unique<Table>();
  Iconv dec("UTF-16LE", info.iconvName);
  auto enc = std::make_unique<Iconv>(info.iconvName, "UTF-16LE");
  if (!dec.ok() || !enc->ok()) return t;

  for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.leadBytes[i] != 0; i += 2) {
    for (unsigned b = info.leadBytes[i]; b <= info.leadBytes[i + 1]; ++b) t->lead[b] = true;
    t->dbcs = true;
  }
  for (unsigned b = 0; b < 256; ++b) {
    t->single[b] = kNoChar;
    if (t->lead[b]) continue;
    char byte = static_cast<char>(b);
    t->single[b] = DecodeOne(dec, &byte, 1);
  }
  if (t->dbcs) {
    t->pairs.assign(65536, kNoChar);
    for (unsigned l = 0; l < 256; ++l) {
      if (!t->lead[l]) continue;
      for (unsigned tr = 1; tr < 256; ++tr) {
        char seq[2] = {static_cast<char>(l), static_cast<char>(tr)};
        char16_t c = DecodeOne(dec, seq, 2);
        t->pairs[l << 8 | tr] = c;
        if (c != kNoChar) t->trail[tr] = true;
      }
    }
  }
  for (unsigned b = 0x80; b <= 0x9F; ++b) {
    if (t->lead[b] || t->single[b] != kNoChar) continue;
    t->single[b] = static_cast<char16_t>(b);
    t->selfMapped[b] = true;
  }
  t->encode.assign(65536, kNoCode);
  t->encoder = std::move(enc);
  t->ok = true;
  return t;
}

// Fills the encoding of the 256 units of one block.
void BuildEncodeBlock(const Table& t, unsigned block) {
  std::lock_guard guard(t.encodeLock);
  if (t.encodeReady[block].load(std::memory_order_relaxed)) return;
  for (unsigned u = block << 8; u < (block + 1) << 8; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[16];
    int len = t.encoder->Convert(in, 2, out, sizeof out);
    const auto b0 = static_cast<unsigned char>(out[0]);
    if (len == 1 && !t.lead[b0]) {
      t.encode[u] = b0;
    } else if (len == 2 && t.dbcs && t.lead[b0]) {
      t.encode[u] = static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(out[1]));
    }
  }
  if (block == 0) {
    for (unsigned b = 0x80; b <= 0x9F; ++b)
      if (t.selfMapped[b] && t.encode[b] == kNoCode) t.encode[b] = static_cast<std::uint16_t>(b);
  }
  t.encodeReady[block].store(true, std::memory_order_release);
}

void EnsureEncodeBlock(const Table& t, unsigned block) {
  if (!t.encodeReady[block].load(std::memory_order_acquire)) BuildEncodeBlock(t, block);
}

const PageInfo* FindPage(UINT cp) {
  for (const auto& p : kPages)
    if (p.codePage == cp) return &p;
  return nullptr;
}

const Table* GetTable(const PageInfo* info) {
  static std::array<std::once_flag, kPageCount> once;
  static std::array<std::unique_ptr<Table>, kPageCount> tables;
  std::size_t i = static_cast<std::size_t>(info - kPages);
  std::call_once(once[i], [&] { tables[i] = BuildTable(*info); });
  return tables[i]->ok ? tables[i].get() : nullptr;
}

UINT ResolveCodePage(UINT cp) {
  const auto& c = qv::platform::Config();
  switch (cp) {
    case CP_ACP:
    case CP_THREAD_ACP:
      cp = c.ansiCodePage;
      break;
    case CP_OEMCP:
      cp = c.oemCodePage;
      break;
    case CP_MACCP:
      cp = 10000;
      break;
    default:
      break;
  }
  // A configured code page is never one of the aliases; fall back to Windows' defaults.
  if (cp == CP_ACP || cp == CP_THREAD_ACP) cp = 1252;
  if (cp == CP_OEMCP) cp = 437;
  if (cp == CP_MACCP) cp = 10000;
  return cp;
}

enum class Kind { kUtf8, kSymbol, kTable, kUnknown };

struct Page {
  Kind kind = Kind::kUnknown;
  const Table* table = nullptr;
};

Page LookUp(UINT resolved) {
  if (resolved == CP_UTF8) return {Kind::kUtf8, nullptr};
  if (resolved == CP_SYMBOL) return {Kind::kSymbol, nullptr};
  if (const PageInfo* info = FindPage(resolved)) {
    if (const Table* t = GetTable(info)) return {Kind::kTable, t};
  }
  return {};
}

template <class T>
struct Sink {
  T* out;
  std::size_t cap;  // 0: count only
  std::size_t count = 0;
  void Put(T c) {
    if (count < cap) out[count] = c;
    ++count;
  }
};

// Returns false on an invalid sequence when strict.
bool DecodeUtf8(const unsigned char* s, std::size_t n, bool strict, Sink<WCHAR>& sink) {
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      sink.Put(s[i++]);
      continue;
    }
    char32_t v;
    bool valid;
    i += qv::platform::text::DecodeUtf8(s + i, n - i, &v, &valid);
    if (!valid && strict) return false;
    if (v >= 0x10000) {
      v -= 0x10000;
      sink.Put(static_cast<WCHAR>(0xD800 + (v >> 10)));
      sink.Put(static_cast<WCHAR>(0xDC00 + (v & 0x3FF)));
    } else {
      sink.Put(static_cast<WCHAR>(v));
    }
  }
  return true;
}

bool EncodeUtf8(const WCHAR* s, std::size_t n, bool strict, Sink<char>& sink) {
  for (std::size_t i = 0; i < n; ++i) {
    char32_t v = s[i];
    if (v >= 0xD800 && v <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      v = 0x10000 + ((v - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (v >= 0xD800 && v <= 0xDFFF) {
      if (strict) return false;
      v = 0xFFFD;
    }
    char buf[4];
    std::size_t len = qv::platform::text::EncodeUtf8(v, buf);
    for (std::size_t k = 0; k < len; ++k) sink.Put(buf[k]);
  }
  return true;
}

bool DecodeTable(const Table& t, const unsigned char* s, std::size_t n, bool strict,
                 Sink<WCHAR>& sink) {
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (t.dbcs && t.lead[b]) {
      if (i + 1 < n) {
        const unsigned char tr = s[i + 1];
        char16_t c = t.pairs[b << 8 | tr];
        if (c != kNoChar) {
          sink.Put(c);
          i += 2;
          continue;
        }
        if (strict) return false;
        sink.Put(kDefaultWide);
        // A byte that can follow a lead byte belongs to the bad pair; anything else (ASCII
        // punctuation, the terminator) stays a character of its own.
        i += t.trail[tr] ? 2 : 1;
        continue;
      }
      if (strict) return false;
      sink.Put(kDefaultWide);
      ++i;
      continue;
    }
    char16_t c = t.single[b];
    if (c == kNoChar) {
      if (strict) return false;
      c = kDefaultWide;
    }
    sink.Put(c);
    ++i;
  }
  return true;
}

char16_t DecodeCode(const Table& t, std::uint16_t code) {
  return code < 0x100 ? t.single[code] : t.pairs[code];
}

void EncodeTable(const Table& t, const WCHAR* s, std::size_t n, bool noBestFit,
                 const unsigned char* def, std::size_t defLen, bool* usedDefault, Sink<char>& sink) {
  // The blocks of the text filled first, so that the loop below reads a finished table.
  unsigned filled = 0x100;  // the block last seen filled: none yet
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned block = static_cast<unsigned>(s[i]) >> 8;
    if (block != filled) {
      EnsureEncodeBlock(t, block);
      filled = block;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint16_t code = t.encode[s[i]];
    if (code != kNoCode && noBestFit && DecodeCode(t, code) != s[i]) code = kNoCode;
    if (code == kNoCode) {
      *usedDefault = true;
      for (std::size_t k = 0; k < defLen; ++k) sink.Put(static_cast<char>(def[k]));
    } else if (code < 0x100) {
      sink.Put(static_cast<char>(code));
    } else {
      sink.Put(static_cast<char>(code >> 8));
      sink.Put(static_cast<char>(code & 0xFF));
    }
  }
}

// Symbol code page: bytes 0x20-0xFF are the private-use characters U+F020-U+F0FF, where
// symbol fonts keep their glyphs; control bytes stay control characters so that a terminator
// remains a terminator.
void DecodeSymbol(const unsigned char* s, std::size_t n, Sink<WCHAR>& sink) {
  for (std::size_t i = 0; i < n; ++i) sink.Put(s[i] < 0x20 ? s[i] : static_cast<WCHAR>(0xF000 + s[i]));
}

void EncodeSymbol(const WCHAR* s, std::size_t n, const unsigned char* def, std::size_t defLen,
                  bool* usedDefault, Sink<char>& sink) {
  for (std::size_t i = 0; i < n; ++i) {
    const WCHAR c = s[i];
    if (c < 0x100 || (c >= 0xF000 && c <= 0xF0FF)) {
      sink.Put(static_cast<char>(c & 0xFF));
    } else {
      *usedDefault = true;
      for (std::size_t k = 0; k < defLen; ++k) sink.Put(static_cast<char>(def[k]));
    }
  }
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr))
    return Fail(ERROR_INVALID_PARAMETER);
  const Page page = LookUp(ResolveCodePage(CodePage));
  if (page.kind == Kind::kUnknown) return Fail(ERROR_INVALID_PARAMETER);

  constexpr DWORD kAllowed = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  if ((dwFlags & ~kAllowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE)))
    return Fail(ERROR_INVALID_FLAGS);
  if (page.kind == Kind::kUtf8 && (dwFlags & ~MB_ERR_INVALID_CHARS)) return Fail(ERROR_INVALID_FLAGS);
  if (page.kind == Kind::kSymbol && dwFlags != 0) return Fail(ERROR_INVALID_FLAGS);

  const std::size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1
                                          : static_cast<std::size_t>(cbMultiByte);
  const auto* s = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  Sink<WCHAR> sink{lpWideCharStr, static_cast<std::size_t>(cchWideChar)};
  bool ok = true;
  switch (page.kind) {
    case Kind::kUtf8:
      ok = DecodeUtf8(s, n, strict, sink);
      break;
    case Kind::kSymbol:
      DecodeSymbol(s, n, sink);
      break;
    case Kind::kTable:
      ok = DecodeTable(*page.table, s, n, strict, sink);
      break;
    case Kind::kUnknown:
      break;
  }
  if (!ok) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  if (sink.count > static_cast<std::size_t>(INT_MAX)) return Fail(ERROR_INVALID_PARAMETER);
  if (cchWideChar > 0 && sink.count > sink.cap) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(sink.count);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr))
    return Fail(ERROR_INVALID_PARAMETER);
  const Page page = LookUp(ResolveCodePage(CodePage));
  if (page.kind == Kind::kUnknown) return Fail(ERROR_INVALID_PARAMETER);

  if (page.kind == Kind::kUtf8) {
    if (dwFlags & ~WC_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
    if (lpDefaultChar || lpUsedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
  } else if (page.kind == Kind::kSymbol) {
    if (dwFlags != 0) return Fail(ERROR_INVALID_FLAGS);
  } else {
    constexpr DWORD kAllowed = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                               WC_NO_BEST_FIT_CHARS;
    if (dwFlags & ~kAllowed) return Fail(ERROR_INVALID_FLAGS);
  }

  std::size_t n = static_cast<std::size_t>(cchWideChar);
  if (cchWideChar == -1) {
    n = 0;
    while (lpWideCharStr[n]) ++n;
    ++n;
  }

  // The default character: the caller's (one character, two bytes for a lead byte) or '?'.
  unsigned char def[2] = {static_cast<unsigned char>(kDefaultByte), 0};
  std::size_t defLen = 1;
  if (lpDefaultChar && lpDefaultChar[0]) {
    def[0] = static_cast<unsigned char>(lpDefaultChar[0]);
    if (page.kind == Kind::kTable && page.table->dbcs && page.table->lead[def[0]] && lpDefaultChar[1]) {
      def[1] = static_cast<unsigned char>(lpDefaultChar[1]);
      defLen = 2;
    }
  }

  Sink<char> sink{lpMultiByteStr, static_cast<std::size_t>(cbMultiByte)};
  bool usedDefault = false;
  switch (page.kind) {
    case Kind::kUtf8:
      if (!EncodeUtf8(lpWideCharStr, n, (dwFlags & WC_ERR_INVALID_CHARS) != 0, sink))
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
      break;
    case Kind::kSymbol:
      EncodeSymbol(lpWideCharStr, n, def, defLen, &usedDefault, sink);
      break;
    case Kind::kTable:
      EncodeTable(*page.table, lpWideCharStr, n, (dwFlags & WC_NO_BEST_FIT_CHARS) != 0, def, defLen,
                  &usedDefault, sink);
      break;
    case Kind::kUnknown:
      break;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  if (sink.count > static_cast<std::size_t>(INT_MAX)) return Fail(ERROR_INVALID_PARAMETER);
  if (cbMultiByte > 0 && sink.count > sink.cap) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(sink.count);
}

UINT GetACP() { return ResolveCodePage(CP_ACP); }

UINT GetOEMCP() { return ResolveCodePage(CP_OEMCP); }

BOOL IsValidCodePage(UINT CodePage) {
  // The aliases are not code pages of their own.
  if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_MACCP || CodePage == CP_THREAD_ACP)
    return FALSE;
  return LookUp(CodePage).kind != Kind::kUnknown ? TRUE : FALSE;
}

BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  if (!lpCPInfo) return Fail(ERROR_INVALID_PARAMETER);
  const UINT cp = ResolveCodePage(CodePage);
  const Page page = LookUp(cp);
  if (page.kind == Kind::kUnknown) return Fail(ERROR_INVALID_PARAMETER);
  std::memset(lpCPInfo, 0, sizeof *lpCPInfo);
  lpCPInfo->DefaultChar[0] = static_cast<BYTE>(kDefaultByte);
  lpCPInfo->MaxCharSize = 1;
  if (page.kind == Kind::kUtf8) {
    lpCPInfo->MaxCharSize = 4;
  } else if (page.kind == Kind::kTable && page.table->dbcs) {
    lpCPInfo->MaxCharSize = 2;
    std::memcpy(lpCPInfo->LeadByte, FindPage(cp)->leadBytes, MAX_LEADBYTES);
  }
  return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  const Page page = LookUp(ResolveCodePage(CodePage));
  if (page.kind == Kind::kUnknown) return Fail(ERROR_INVALID_PARAMETER);
  return (page.kind == Kind::kTable && page.table->lead[TestChar]) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

namespace qv {

std::u16string U16FromCodePage(UINT codePage, std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int len = static_cast<int>(text.size());
  int need = MultiByteToWideChar(codePage, 0, text.data(), len, nullptr, 0);
  if (need <= 0) return {};
  std::u16string out(static_cast<std::size_t>(need), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), len, out.data(), need);
  return out;
}

std::string CodePageFromU16(UINT codePage, std::u16string_view text, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int len = static_cast<int>(text.size());
  const bool utf8 = ResolveCodePage(codePage) == CP_UTF8;
  BOOL used = FALSE;
  LPBOOL usedPtr = utf8 ? nullptr : &used;
  int need = WideCharToMultiByte(codePage, 0, text.data(), len, nullptr, 0, nullptr, usedPtr);
  if (need <= 0) return {};
  std::string out(static_cast<std::size_t>(need), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), len, out.data(), need, nullptr, usedPtr);
  if (usedDefault) *usedDefault = used != FALSE;
  return out;
}

}  // namespace qv
