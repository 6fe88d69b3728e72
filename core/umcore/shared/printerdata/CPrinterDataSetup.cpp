// The setup block: read (with the settings-lock migration), replaced and saved, as a per-user
// copy when the printer data is read-only for this user.
#include <cstring>

#include "CPrinterData.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kSetupSize = sizeof(PRINTER_SETUP_BLOCK);
constexpr DWORD kSetupVersion = 288;
constexpr DWORD kLockMigrated = 1u << 22;
constexpr DWORD kLockSecurityGroup = 1u << 18;
constexpr size_t kGuiLockWordOffset = 1920;
constexpr DWORD kGuiLockMigratedBit = 1u << 6;

}  // namespace

bool CPrinterData::UsesPerUserCopy() { return !m_bShared && IsPrinterDataReadOnly(); }

bool CPrinterData::ReadStoredSetup(std::vector<BYTE>& block) {
  const bool perUser = UsesPerUserCopy();
  DWORD cb = 0;
  if (perUser) {
    if (!GetUserReg("Setup", nullptr, &cb) || cb == 0) return false;
  } else {
    GetPrinterRegData("Setup", nullptr, &cb);
    if (cb == 0) return false;
  }
  block.assign(cb, 0);
  const bool ok = perUser ? GetUserReg("Setup", block.data(), &cb) : GetPrinterRegData("Setup", block.data(), &cb);
  if (!ok || cb != block.size()) {
    block.clear();
    return false;
  }
  return true;
}

PRINTER_SETUP_BLOCK* CPrinterData::GetPrinterSetup() {
  try {
    if (!m_setup.empty()) return reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
    std::vector<BYTE> block;
    if (!ReadStoredSetup(block)) return nullptr;  // the default block is not built here yet
    DWORD size = 0, version = 0;
    if (block.size() >= 8) {
      std::memcpy(&size, block.data(), 4);
      std::memcpy(&version, block.data() + 4, 4);
    }
    // Only a block of the current layout is used; another size or version needs the upgrade,
    // and is never read beyond its stored length.
    if (block.size() != kSetupSize || size != kSetupSize || version != kSetupVersion) return nullptr;
    m_setup = std::move(block);
    auto* setup = reinterpret_cast<PRINTER_SETUP_BLOCK*>(m_setup.data());
    if ((setup->lockFlags & kLockMigrated) == 0) {
      setup->lockFlags |= kLockMigrated;
      if (IsGuiLockSet()) {
        setup->lockFlags |= kLockSecurityGroup;
        DWORD word;
        std::memcpy(&word, m_setup.data() + kGuiLockWordOffset, 4);
        word |= kGuiLockMigratedBit;
        std::memcpy(m_setup.data() + kGuiLockWordOffset, &word, 4);
      }
      SavePrinterSetup();
    }
    return setup;
  } catch (...) {
    return nullptr;
  }
}

bool CPrinterData::SetPrinterSetup(const PRINTER_SETUP_BLOCK* pBlock) {
  if (pBlock == nullptr || m_setup.size() != kSetupSize) return false;
  std::memcpy(m_setup.data(), pBlock, kSetupSize);
  return true;
}

bool CPrinterData::SavePrinterSetup() {
  if (m_setup.size() != kSetupSize || !m_bAllowSave) return false;
  if (UsesPerUserCopy()) return SetUserReg("Setup", m_setup.data(), REG_BINARY, kSetupSize);
  return SetPrinterRegData("Setup", REG_BINARY, m_setup.data(), kSetupSize);
}
