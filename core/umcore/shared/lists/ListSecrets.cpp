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

StoredSecrets::~StoredSecrets() {
  for (KeyedSecret& s : secrets) WipeText(s.secret);
}

const std::string* StoredSecrets::Find(const std::string& key) const {
  for (const KeyedSecret& s : secrets) {
    if (s.key == key) return &s.secret;
  }
  return nullptr;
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
  const bool ok = CryptProtectData(&in, u"list passwords", &ent, nullptr, nullptr,
                                   CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE, &out) != FALSE;
  Wipe(plain);
  if (!ok) return false;
  sealed.assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool UnsealListSecrets(std::span<const BYTE> sealed, const char* purpose, std::vector<KeyedSecret>& result) {
  for (KeyedSecret& r : result) WipeText(r.secret);
  result.clear();
  if (sealed.empty()) return false;
  std::vector<BYTE> copy(sealed.begin(), sealed.end());
  std::vector<BYTE> entropy = Entropy(purpose);
  DATA_BLOB in{static_cast<DWORD>(copy.size()), copy.data()};
  DATA_BLOB ent{static_cast<DWORD>(entropy.size()), entropy.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &ent, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  size_t at = 0;
  bool ok = true;
  while (at < plain.size()) {
    KeyedSecret s;
    if (!TakeText(plain, &at, &s.key) || !TakeText(plain, &at, &s.secret)) {
      WipeText(s.secret);
      for (KeyedSecret& r : result) WipeText(r.secret);
      result.clear();
      ok = false;
      break;
    }
    result.push_back(std::move(s));
  }
  Wipe(plain);
  return ok;
}

StoredSecrets ReadListSecrets(ListValueStore& store, const ListSecretValues& values) {
  StoredSecrets out;
  std::vector<BYTE> sealed;
  if (store.Get(values.shared, sealed) && !UnsealListSecrets(sealed, values.shared, out.secrets)) out.unknown = true;
  if (!store.Get(values.perUser, sealed)) return out;
  std::vector<KeyedSecret> own;
  if (!UnsealListSecrets(sealed, values.perUser, own)) {
    out.unknown = true;
    return out;
  }
  // The saving user's own passwords: those the shared value lacks join it, and the older value
  // goes once the shared one holds them. A shared value that did not open is not overwritten.
  for (KeyedSecret& s : own) {
    if (out.Find(s.key) == nullptr) out.secrets.push_back(std::move(s));
  }
  for (KeyedSecret& s : own) WipeText(s.secret);
  if (!out.unknown) WriteListSecrets(store, values, out.secrets, false);
  return out;
}

bool WriteListSecrets(ListValueStore& store, const ListSecretValues& values, const std::vector<KeyedSecret>& secrets,
                      bool keepPerUser) {
  std::vector<BYTE> sealed;
  if (!SealListSecrets(secrets, values.shared, sealed)) return false;
  const bool ok = sealed.empty() ? store.Remove(values.shared)
                                 : store.Set(values.shared, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
  if (ok && !keepPerUser) store.Remove(values.perUser);
  return ok;
}

}  // namespace qv::lists
