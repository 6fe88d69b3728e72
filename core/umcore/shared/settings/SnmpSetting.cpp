#include "SnmpSetting.h"

#include <cstring>

#include "printerdata/PasswordCipher.h"
#include "platform/text.h"

namespace qv::settings {
namespace {

constexpr size_t kFieldChars = 33;
constexpr size_t kMaxChars = 31;
constexpr int kProtectedBytes = 32;
constexpr size_t kMaxText = 340;

// The text of a UTF-16[33] field; false when it has more than 31 characters.
bool FieldText(const WCHAR* field, std::u16string& out) {
  size_t len = 0;
  while (len < kFieldChars && field[len] != 0) ++len;
  if (len > kMaxChars) return false;
  out.assign(field, len);
  return true;
}

void Element(std::u16string& text, std::u16string_view tag, std::u16string_view content) {
  text += u"<";
  text += tag;
  text += u">";
  text += content;
  text += u"</";
  text += tag;
  text += u">";
}

std::u16string ProtectPassword(const std::u16string& password) {
  const std::string narrow = qv::CodePageFromU16(CP_ACP, password);
  BYTE out[kProtectedBytes] = {};
  PasswordCipher cipher;
  if (narrow.size() >= kProtectedBytes || cipher.Protect(out, narrow.c_str(), kProtectedBytes) < 0) return {};
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string hex;
  for (BYTE b : out) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Content of the first element with that tag: the characters after "<tag>" up to the next "<".
std::u16string_view Find(const std::u16string& text, std::u16string_view tag) {
  const std::u16string open = u"<" + std::u16string(tag) + u">";
  const size_t at = text.find(open);
  if (at == std::u16string::npos) return {};
  const size_t start = at + open.size();
  const size_t end = text.find(u'<', start);
  return std::u16string_view(text).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

void CopyField(WCHAR* field, std::u16string_view text) {
  std::memset(field, 0, kFieldChars * sizeof(WCHAR));
  const size_t n = std::min(text.size(), kMaxChars);
  if (n > 0) std::memcpy(field, text.data(), n * sizeof(WCHAR));
}

}  // namespace

std::u16string SnmpPasswordFromElement(std::u16string_view content) {
  if (content.size() != 2 * kProtectedBytes) return std::u16string(content);
  BYTE stored[kProtectedBytes];
  for (int i = 0; i < kProtectedBytes; ++i) {
    const int hi = HexValue(content[2 * i]);
    const int lo = HexValue(content[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::u16string(content);
    stored[i] = static_cast<BYTE>(hi << 4 | lo);
  }
  char text[kProtectedBytes] = {};
  PasswordCipher cipher;
  if (cipher.Unprotect(text, stored, kProtectedBytes) < 0) return {};
  const std::u16string out = qv::U16FromCodePage(CP_ACP, std::string_view(text, strnlen(text, sizeof text)));
  std::memset(text, 0, sizeof text);
  return out;
}

bool BuildSnmpSetting(const JWPD_SNMP_SETTINGS& s, std::u16string& text) {
  std::u16string read, write, user, password;
  if (!FieldText(s.readCommunity, read) || !FieldText(s.writeCommunity, write) || !FieldText(s.userName, user) ||
      !FieldText(s.password, password)) {
    return false;
  }
  text.clear();
  if (s.version == 1) {
    if (read.empty() || write.empty()) return false;
    Element(text, u"SNMPVersion", u"v1v2c");
    Element(text, u"ReadCommunity", read);
    Element(text, u"WriteCommunity", write);
    Element(text, u"UserName", u"");
    Element(text, u"Pass", u"");
    Element(text, u"Auth", u"Off");
    Element(text, u"Enc", u"Off");
    Element(text, u"AuthMode", u"MD5");
    Element(text, u"EncMode", u"DES");
  } else if (s.version == 2) {
    if (user.empty() || password.size() < 8 || s.authentication < 0 || s.authentication > 2 || s.encryption < 0 ||
        s.encryption > 2) {
      return false;
    }
    const std::u16string protectedPassword = ProtectPassword(password);
    if (protectedPassword.empty()) return false;
    const bool auth = s.authentication != 0;
    Element(text, u"SNMPVersion", u"v3");
    Element(text, u"ReadCommunity", u"");
    Element(text, u"WriteCommunity", u"");
    Element(text, u"UserName", user);
    Element(text, u"Pass", protectedPassword);
    Element(text, u"Auth", auth ? u"On" : u"Off");
    Element(text, u"Enc", auth && s.encryption != 0 ? u"On" : u"Off");
    Element(text, u"AuthMode", !auth || s.authentication == 1 ? u"MD5" : u"SHA1");
    Element(text, u"EncMode", !auth || s.encryption == 1 ? u"DES" : u"AES");
  } else {
    return false;
  }
  std::fill(password.begin(), password.end(), u'\0');
  return text.size() <= kMaxText;
}

void ParseSnmpSetting(const std::u16string* text, JWPD_SNMP_SETTINGS& s) {
  std::memset(&s, 0, sizeof s);
  s.version = 1;
  if (text == nullptr) {
    CopyField(s.readCommunity, u"public");
    CopyField(s.writeCommunity, u"public");
    return;
  }
  s.version = Find(*text, u"SNMPVersion") == u"v3" ? 2 : 1;
  CopyField(s.readCommunity, Find(*text, u"ReadCommunity"));
  CopyField(s.writeCommunity, Find(*text, u"WriteCommunity"));
  CopyField(s.userName, Find(*text, u"UserName"));
  std::u16string password = SnmpPasswordFromElement(Find(*text, u"Pass"));
  CopyField(s.password, password);
  std::fill(password.begin(), password.end(), u'\0');
  s.authentication = Find(*text, u"Auth") == u"Off" ? 0 : (Find(*text, u"AuthMode") == u"MD5" ? 1 : 2);
  s.encryption = Find(*text, u"Enc") == u"Off" ? 0 : (Find(*text, u"EncMode") == u"DES" ? 1 : 2);
}

}  // namespace qv::settings
