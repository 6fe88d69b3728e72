// wsprintfW/A and qv::FormatU16.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text.h"

namespace {

// Windows caps wsprintf output at 1024 characters including the terminator.
constexpr std::size_t kWsprintfMax = 1024;

template <class C>
std::basic_string<C> Convert(std::u16string_view wide);
template <>
std::u16string Convert<char16_t>(std::u16string_view wide) {
  return std::u16string(wide);
}
template <>
std::string Convert<char>(std::u16string_view wide) {
  return qv::CodePageFromU16(CP_ACP, wide);
}

template <class C>
std::basic_string<C> ConvertNarrow(std::string_view narrow);
template <>
std::u16string ConvertNarrow<char16_t>(std::string_view narrow) {
  return qv::U16FromCodePage(CP_ACP, narrow);
}
template <>
std::string ConvertNarrow<char>(std::string_view narrow) {
  return std::string(narrow);
}

template <class C>
void Pad(std::basic_string<C>& out, const std::basic_string<C>& field, int width, bool left, C fill) {
  const int pad = width - static_cast<int>(field.size());
  if (pad > 0 && !left) out.append(static_cast<std::size_t>(pad), fill);
  out += field;
  if (pad > 0 && left) out.append(static_cast<std::size_t>(pad), static_cast<C>(' '));
}

template <class C>
std::basic_string<C> Format(const C* fmt, va_list ap) {
  std::basic_string<C> out;
  const bool wideOut = sizeof(C) == 2;
  for (const C* p = fmt; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const C* start = p++;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    bool left = false, zero = false, alt = false;
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else if (*p == '#') alt = true;
      else break;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    int prec = -1;
    if (*p == '.') {
      ++p;
      prec = 0;
      while (*p >= '0' && *p <= '9') prec = prec * 10 + (*p++ - '0');
    }
    enum { kDefault, kShort, kLong, kWide64 } size = kDefault;
    if (*p == 'h') {
      size = kShort;
      ++p;
    } else if (*p == 'l' || *p == 'w') {
      size = kLong;
      ++p;
      if (*p == 'l') {
        size = kWide64;
        ++p;
      }
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      size = kWide64;
      p += 3;
    } else if (*p == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    }
    const C type = *p;
    if (type == 0) {
      // A cut-off conversion is copied as it stands.
      for (const C* q = start; q < p; ++q) out.push_back(*q);
      break;
    }
    const C fill = (zero && !left) ? static_cast<C>('0') : static_cast<C>(' ');
    switch (type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        char conversion[16];
        char* s = conversion;
        *s++ = '%';
        if (alt) *s++ = '#';
        if (prec >= 0) {
          s += std::snprintf(s, sizeof conversion - 6, ".%d", prec > 512 ? 512 : prec);
        }
        *s++ = 'l';
        *s++ = 'l';
        *s++ = (type == 'i') ? 'd' : static_cast<char>(type);
        *s = 0;
        char buf[600];
        const bool isSigned = type == 'd' || type == 'i';
        if (size == kWide64) {
          long long v = va_arg(ap, long long);
          std::snprintf(buf, sizeof buf, conversion, v);
        } else {
          // LONG is 32 bits on the driver's side; %ld reads 32 bits as well.
          int v = va_arg(ap, int);
          if (size == kShort) v = isSigned ? static_cast<short>(v) : static_cast<unsigned short>(v);
          long long wide = isSigned ? static_cast<long long>(v)
                                    : static_cast<long long>(static_cast<unsigned>(v));
          std::snprintf(buf, sizeof buf, conversion, wide);
        }
        std::basic_string<C> field(buf, buf + std::strlen(buf));
        // Zero padding goes after the sign, as printf does it.
        if (fill == '0' && prec < 0 && !field.empty() && field[0] == '-' &&
            width > static_cast<int>(field.size())) {
          field.insert(1, static_cast<std::size_t>(width) - field.size(), static_cast<C>('0'));
        }
        Pad(out, field, width, left, prec >= 0 ? static_cast<C>(' ') : fill);
        break;
      }
      case 'c':
      case 'C': {
        const int v = va_arg(ap, int);
        // %c has the output's width, %C the other one; h and l/w choose explicitly.
        bool wideArg = (type == 'c') == wideOut;
        if (size == kShort) wideArg = false;
        if (size == kLong) wideArg = true;
        std::basic_string<C> field;
        if (wideArg) {
          char16_t ch = static_cast<char16_t>(v);
          field = Convert<C>(std::u16string_view(&ch, 1));
        } else {
          char ch = static_cast<char>(v);
          field = ConvertNarrow<C>(std::string_view(&ch, 1));
        }
        Pad(out, field, width, left, fill);
        break;
      }
      case 's':
      case 'S': {
        bool wideArg = (type == 's') == wideOut;
        if (size == kShort) wideArg = false;
        if (size == kLong) wideArg = true;
        std::basic_string<C> field;
        if (wideArg) {
          const char16_t* s = va_arg(ap, const char16_t*);
          std::u16string_view v = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
          if (prec >= 0 && v.size() > static_cast<std::size_t>(prec)) v = v.substr(0, static_cast<std::size_t>(prec));
          field = Convert<C>(v);
        } else {
          const char* s = va_arg(ap, const char*);
          std::string_view v = s ? std::string_view(s) : std::string_view("(null)");
          if (prec >= 0 && v.size() > static_cast<std::size_t>(prec)) v = v.substr(0, static_cast<std::size_t>(prec));
          field = ConvertNarrow<C>(v);
        }
        Pad(out, field, width, left, fill);
        break;
      }
      default:
        // Unknown types print the character itself, as wsprintf does.
        out.push_back(type);
        break;
    }
  }
  return out;
}

template <class C>
int Store(C* lpOut, const std::basic_string<C>& text) {
  if (!lpOut) return 0;
  const std::size_t n = text.size() < kWsprintfMax - 1 ? text.size() : kWsprintfMax - 1;
  std::memcpy(lpOut, text.data(), n * sizeof(C));
  lpOut[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
  if (!lpFmt) return 0;
  va_list ap;
  va_start(ap, lpFmt);
  std::u16string text = Format(lpFmt, ap);
  va_end(ap);
  return Store(lpOut, text);
}

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  if (!lpFmt) return 0;
  va_list ap;
  va_start(ap, lpFmt);
  std::string text = Format(lpFmt, ap);
  va_end(ap);
  return Store(lpOut, text);
}

namespace qv {

std::u16string FormatU16(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  std::u16string out;
  if (n < 0) {
    va_end(copy);
    return out;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    out = U16FromUtf8(std::string_view(small, static_cast<std::size_t>(n)));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    big.resize(static_cast<std::size_t>(n));
    out = U16FromUtf8(big);
  }
  va_end(copy);
  return out;
}

}  // namespace qv
