#include "resources/icons.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/errors.h"
#include "resources/dib_bitmaps.h"
#include "resources/module_resources.h"

namespace qv::platform::detail {
namespace {

constexpr DWORD kIconVersion = 0x00030000;

// An icon's pictures: 32-bit colour rows and 1-bit AND-mask rows, both bottom-up DIBs.
struct Icon {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> color;
  std::vector<BYTE> mask;
  bool shared = false;
};

constexpr RGBQUAD kMaskColors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

struct SharedKey {
  HMODULE module;
  ResourceId name;
  int cx;
  int cy;
  friend bool operator<(const SharedKey& a, const SharedKey& b) {
    if (a.module != b.module) return a.module < b.module;
    if (auto c = a.name <=> b.name; c != 0) return c < 0;
    return std::tie(a.cx, a.cy) < std::tie(b.cx, b.cy);
  }
};

struct IconTable {
  std::mutex lock;
  std::uintptr_t next = 0x10000;
  std::map<std::uintptr_t, Icon> icons;
  std::map<SharedKey, HICON> shared;
};

IconTable& Table() {
  static IconTable t;
  return t;
}

HICON Register(Icon icon) {
  IconTable& t = Table();
  std::lock_guard lock(t.lock);
  const std::uintptr_t h = t.next;
  t.next += 4;
  t.icons.emplace(h, std::move(icon));
  return reinterpret_cast<HICON>(h);
}

// The icon behind a handle, the table's lock held; null with ERROR_INVALID_HANDLE.
Icon* FindIcon(IconTable& t, HICON h) {
  auto it = t.icons.find(reinterpret_cast<std::uintptr_t>(h));
  if (it != t.icons.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

int EntrySide(BYTE b) { return b == 0 ? 256 : b; }

}  // namespace

std::size_t BestIconEntry(const std::vector<GRPICONDIRENTRY>& entries, int cx, int cy) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const GRPICONDIRENTRY& a = entries[i];
    const GRPICONDIRENTRY& b = entries[best];
    const int da = std::abs(EntrySide(a.bWidth) - cx) + std::abs(EntrySide(a.bHeight) - cy);
    const int db = std::abs(EntrySide(b.bWidth) - cx) + std::abs(EntrySide(b.bHeight) - cy);
    if (da < db || (da == db && a.wBitCount > b.wBitCount && a.wBitCount <= 32)) best = i;
  }
  return best;
}

HICON LoadIconResource(HMODULE module, LPCWSTR name, int cx, int cy, UINT flags) {
  ResourceId key;
  if (!ResourceIdFromArgument(name, key)) key = ResourceId{};
  const int wantX = cx ? cx : kDefaultIconSize;
  const int wantY = cy ? cy : kDefaultIconSize;
  const int sizeX = cx ? cx : (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : 0;
  const int sizeY = cy ? cy : (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : 0;
  const SharedKey sharedKey{module, key, sizeX, sizeY};
  if (flags & LR_SHARED) {
    IconTable& t = Table();
    std::lock_guard lock(t.lock);
    auto it = t.shared.find(sharedKey);
    if (it != t.shared.end()) return it->second;
  }
  FoundResource group;
  if (!FindResourceBytes(module, RT_GROUP_ICON, name, 0, group)) return nullptr;
  std::vector<GRPICONDIRENTRY> entries;
  if (!CheckIconGroup(group.bytes, entries, nullptr)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const GRPICONDIRENTRY& pick = entries[BestIconEntry(entries, wantX, wantY)];
  FoundResource image;
  if (!FindResourceBytes(module, RT_ICON, MAKEINTRESOURCEW(pick.nId), group.entry->language, image)) return nullptr;
  HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.bytes.data()), static_cast<DWORD>(image.bytes.size()),
                                        TRUE, kIconVersion, sizeX, sizeY, 0);
  if (!icon || !(flags & LR_SHARED)) return icon;
  IconTable& t = Table();
  std::lock_guard lock(t.lock);
  auto [it, added] = t.shared.emplace(sharedKey, icon);
  if (added) {
    t.icons[reinterpret_cast<std::uintptr_t>(icon)].shared = true;
    return icon;
  }
  t.icons.erase(reinterpret_cast<std::uintptr_t>(icon));  // another thread loaded it first
  return it->second;
}

void DropSharedIcons(HMODULE module) {
  IconTable& t = Table();
  std::lock_guard lock(t.lock);
  for (auto it = t.shared.begin(); it != t.shared.end();) {
    if (it->first.module == module) {
      t.icons.erase(reinterpret_cast<std::uintptr_t>(it->second));
      it = t.shared.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qv::platform::detail

using qv::platform::detail::DibInfo;

HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer, int cxDesired, int cyDesired,
                               UINT) {
  try {
    if (!presbits || !fIcon || dwVer != qv::platform::detail::kIconVersion || cxDesired < 0 || cyDesired < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const std::span<const BYTE> image(presbits, dwResSize);
    qv::platform::PackedDibLayout layout;
    if (!qv::platform::CheckIconImage(image, layout, nullptr)) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    const LONG width = cxDesired ? cxDesired : layout.width;
    const LONG height = cyDesired ? cyDesired : layout.height;
    DibInfo colorSource(image, layout);
    DibInfo maskSource(layout.width, layout.height, 1, qv::platform::detail::kMaskColors);

    HBITMAP color = qv::platform::detail::DibSectionStretched(DibInfo(width, height, 32, {}), colorSource.Info(),
                                                              image.data() + layout.bitsOffset);
    HBITMAP mask = qv::platform::detail::DibSectionStretched(
        DibInfo(width, height, 1, qv::platform::detail::kMaskColors), maskSource.Info(),
        image.data() + layout.maskOffset);
    qv::platform::detail::Icon icon;
    icon.width = width;
    icon.height = height;
    if (color && mask) {
      icon.color = qv::platform::detail::DibSectionBits(color);
      icon.mask = qv::platform::detail::DibSectionBits(mask);
      // Same size and depth: the colour rows as they are, alpha included.
      if (layout.bitCount == 32 && width == layout.width && height == layout.height &&
          icon.color.size() == layout.bitsSize)
        std::memcpy(icon.color.data(), image.data() + layout.bitsOffset, layout.bitsSize);
    }
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    if (icon.color.empty() || icon.mask.empty()) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    return qv::platform::detail::Register(std::move(icon));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT) {
  try {
    if (!presbits || !fIcon) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    GRPICONDIR dir;
    std::memcpy(&dir, presbits, sizeof dir);
    const std::size_t size = sizeof dir + std::size_t{dir.idCount} * sizeof(GRPICONDIRENTRY);
    std::vector<GRPICONDIRENTRY> entries;
    if (!qv::platform::CheckIconGroup(std::span<const BYTE>(presbits, size), entries, nullptr)) {
      SetLastError(ERROR_INVALID_DATA);
      return 0;
    }
    const int cx = cxDesired ? cxDesired : kDefaultIconSize;
    const int cy = cyDesired ? cyDesired : kDefaultIconSize;
    return entries[qv::platform::detail::BestIconEntry(entries, cx, cy)].nId;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  try {
    if (!piconinfo) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    qv::platform::detail::Icon icon;
    {
      auto& t = qv::platform::detail::Table();
      std::lock_guard lock(t.lock);
      const qv::platform::detail::Icon* found = qv::platform::detail::FindIcon(t, hIcon);
      if (!found) return FALSE;
      icon = *found;
    }
    HBITMAP color = qv::platform::detail::DibSectionCopy(DibInfo(icon.width, icon.height, 32, {}), icon.color.data());
    HBITMAP mask = qv::platform::detail::DibSectionCopy(
        DibInfo(icon.width, icon.height, 1, qv::platform::detail::kMaskColors), icon.mask.data());
    if (!color || !mask) {
      if (color) DeleteObject(color);
      if (mask) DeleteObject(mask);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    *piconinfo = ICONINFO{TRUE, static_cast<DWORD>(icon.width / 2), static_cast<DWORD>(icon.height / 2), mask, color};
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL DestroyIcon(HICON hIcon) {
  auto& t = qv::platform::detail::Table();
  std::lock_guard lock(t.lock);
  const qv::platform::detail::Icon* icon = qv::platform::detail::FindIcon(t, hIcon);
  if (!icon) return FALSE;
  if (!icon->shared) t.icons.erase(reinterpret_cast<std::uintptr_t>(hIcon));
  return TRUE;
}
