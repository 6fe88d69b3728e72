#include "ListSecrets.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"
#include "platform/protect.h"

namespace qv::lists {
namespace {

void PutText(std::vector<BYTE>& out, const std::string& text) {
  const WORD n = static_cast<WORD>(std::min<size_t>(text.size(), 0xFFFF));
  out.push_back(static_cast<BYTE>(n & 0xFF));
  out.push_back(static_cast<BYTE>(n >> 8));
  out.insert(out.end(), text.begin(), text.begin() + n);
}

bool TakeText(std::span<const BYTE> in, size_t* at, std::string* text) {
  if (in.size() - *at < 2) return false;
  const size_t n = in[*at] | (in[*at + 1] << 8);
  *at += 2;
  if (in.size() - *at < n) return false;
  text->assign(reinterpret_cast<const char*>(in.data() + *at), n);
  *at += n;
  return true;
}

std::vector<BYTE> Entropy(const char* purpose) {
  const std::string p = std::string("list secrets:") + (purpose ? purpose : "");
  return std::vector<BYTE>(p.begin(), p.end());
}

void Wipe(std::vector<BYTE>& v) {
  std::fill(v.begin(), v.end(), BYTE{0});
  v.clear();
}

}  // namespace

void WipeText(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

bool SealListSecrets(const std::vector<KeyedSecret>& secrets, const char* purpose, std::vector<BYTE>& sealed) {
  sealed.clear();
  std::vector<BYTE> plain;
  bool any = false;
  for (const KeyedSecret& s : secrets) {
    if (s.secret.empty()) continue;
    PutText(plain, s.key);
    PutText(plain, s.secret);
    any = true;
  }
  if (!any) return true;
  std::vector<BYTE> entropy = Entropy(purpose);
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB ent{static_cast<DWORD>(entropy.size()), entropy.data()};
  DATA_BLOB out{};
  const bool ok = CryptProtectData(&in, u"list passwords", &ent, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out) != FALSE;
  Wipe(plain);
  if (!ok) return false;
  sealed.assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

std::vector<KeyedSecret> UnsealListSecrets(std::span<const BYTE> sealed, const char* purpose) {
  std::vector<KeyedSecret> result;
  if (sealed.empty()) return result;
  std::vector<BYTE> copy(sealed.begin(), sealed.end());
  std::vector<BYTE> entropy = Entropy(purpose);
  DATA_BLOB in{static_cast<DWORD>(copy.size()), copy.data()};
  DATA_BLOB ent{static_cast<DWORD>(entropy.size()), entropy.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &ent, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return result;
  std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  size_t at = 0;
  while (at < plain.size()) {
    KeyedSecret s;
    if (!TakeText(plain, &at, &s.key) || !TakeText(plain, &at, &s.secret)) {
      for (KeyedSecret& r : result) WipeText(r.secret);
      result.clear();
      break;
    }
    result.push_back(std::move(s));
  }
  Wipe(plain);
  return result;
}

}  // namespace qv::lists
