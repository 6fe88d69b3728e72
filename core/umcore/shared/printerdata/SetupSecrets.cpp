#include "SetupSecrets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/memory.h"
#include "platform/protect.h"
#include "printer_setup.h"

namespace qv::printerdata {
namespace {

struct SecretField {
  size_t offset;
  size_t size;
};

constexpr SecretField kSecrets[] = {
    {offsetof(PRINTER_SETUP_BLOCK, userLoginPassword), sizeof(PRINTER_SETUP_BLOCK::userLoginPassword)},
    {offsetof(PRINTER_SETUP_BLOCK, longUserLoginPassword), sizeof(PRINTER_SETUP_BLOCK::longUserLoginPassword)},
    {offsetof(PRINTER_SETUP_BLOCK, promptLoginPassword), sizeof(PRINTER_SETUP_BLOCK::promptLoginPassword)},
    {offsetof(PRINTER_SETUP_BLOCK, pdfPassword1), sizeof(PRINTER_SETUP_BLOCK::pdfPassword1)},
    {offsetof(PRINTER_SETUP_BLOCK, pdfPassword2), sizeof(PRINTER_SETUP_BLOCK::pdfPassword2)},
};

// Fields that hold a settings-lock password in memory only: stored empty and not sealed either,
// since the password's one stored form is its protected printer-data value.
constexpr SecretField kNeverStored[] = {
    {offsetof(PRINTER_SETUP_BLOCK, szLockPassword), sizeof(PRINTER_SETUP_BLOCK::szLockPassword)},
    {offsetof(PRINTER_SETUP_BLOCK, szLockPasswordEntered), sizeof(PRINTER_SETUP_BLOCK::szLockPasswordEntered)},
};

constexpr size_t SealedSize() {
  size_t n = 0;
  for (const SecretField& f : kSecrets) n += f.size;
  return n;
}

// Binds a sealed value to this use: it unseals as nothing else.
BYTE kEntropy[] = {'S', 'e', 't', 'u', 'p', 'S', 'e', 'c', 'r', 'e', 't', 's'};

// The PDF password fields hold a protected binary form in which any byte, zero included, may
// occur anywhere: a field is empty only when every byte is zero, and it is kept whole.
bool IsEmpty(const BYTE* field, size_t size) {
  for (size_t k = 0; k < size; ++k) {
    if (field[k] != 0) return false;
  }
  return true;
}

void Wipe(std::vector<BYTE>& v) {
  std::fill(v.begin(), v.end(), BYTE{0});
  v.clear();
}

}  // namespace

bool IsSetupSecret(size_t offset, size_t size) {
  for (const SecretField& f : kSecrets) {
    if (offset < f.offset + f.size && f.offset < offset + size) return true;
  }
  for (const SecretField& f : kNeverStored) {
    if (offset < f.offset + f.size && f.offset < offset + size) return true;
  }
  return false;
}

bool SealSetupSecrets(std::span<const BYTE> block, std::vector<BYTE>& stored, std::vector<BYTE>& sealed,
                      bool forEveryUser) {
  stored.assign(block.begin(), block.end());
  sealed.clear();
  for (const SecretField& f : kNeverStored) {
    if (f.offset + f.size <= stored.size()) std::memset(stored.data() + f.offset, 0, f.size);
  }
  std::vector<BYTE> plain(SealedSize(), 0);
  bool any = false;
  size_t at = 0;
  for (const SecretField& f : kSecrets) {
    if (f.offset + f.size <= stored.size()) {
      BYTE* field = stored.data() + f.offset;
      if (!IsEmpty(field, f.size)) {
        std::memcpy(plain.data() + at, field, f.size);
        any = true;
      }
      std::memset(field, 0, f.size);
    }
    at += f.size;
  }
  if (!any) return true;
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB entropy{sizeof kEntropy, kEntropy};
  DATA_BLOB out{};
  const bool ok = CryptProtectData(&in, u"printer setup passwords", &entropy, nullptr, nullptr,
                                   CRYPTPROTECT_UI_FORBIDDEN | (forEveryUser ? CRYPTPROTECT_LOCAL_MACHINE : 0),
                                   &out) != FALSE;
  Wipe(plain);
  if (!ok) return false;
  sealed.assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool KeepUnopenedSecrets(std::span<const BYTE> storedSealed, std::span<const BYTE> newSealed) {
  if (!newSealed.empty() || storedSealed.empty()) return false;
  std::vector<BYTE> copy(storedSealed.begin(), storedSealed.end());
  DATA_BLOB in{static_cast<DWORD>(copy.size()), copy.data()};
  DATA_BLOB entropy{sizeof kEntropy, kEntropy};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return true;
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return false;
}

void RestoreSetupSecrets(std::span<BYTE> block, std::span<const BYTE> sealed) {
  if (sealed.empty()) return;
  std::vector<BYTE> copy(sealed.begin(), sealed.end());
  DATA_BLOB in{static_cast<DWORD>(copy.size()), copy.data()};
  DATA_BLOB entropy{sizeof kEntropy, kEntropy};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return;
  std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  if (plain.size() == SealedSize()) {
    size_t at = 0;
    for (const SecretField& f : kSecrets) {
      // A field that is not empty was stored in clear by an older writer: it is the newer value.
      if (f.offset + f.size <= block.size() && IsEmpty(block.data() + f.offset, f.size)) {
        std::memcpy(block.data() + f.offset, plain.data() + at, f.size);
      }
      at += f.size;
    }
  }
  Wipe(plain);
}

}  // namespace qv::printerdata
