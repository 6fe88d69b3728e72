// The favourite printers of one queue, kept per user under
// HKEY_CURRENT_USER "SOFTWARE\Zezuzir Adur\<printer key name>\Favorite Printers":
//
//   001_FavFolder, 002_FavFolder ...  one key a folder, numbered in the root's order
//   Default                          the printers standing directly under the root
//   Default\Unorganized              printers handed over by other programs; read once, then gone
//
// Each of these keys holds "FolderName" (REG_SZ; "Default" in Default), "Total" (REG_DWORD) and
// the printers 001_Printer ... as printer record texts (REG_SZ). What makes a key hold root
// printers is its "FolderName" being exactly "Default", not its name.
//
// The stored values are outside input: a key that cannot be read, a missing name, a count out
// of range or an empty value never fails a load. A save writes in place and removes what the
// tree no longer holds only after everything else was written, so a save that fails half way
// leaves every stored printer readable.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CApiPrinterData.h"
#include "DeviceDetails.h"
#include "platform/registry.h"
#include "platform/types.h"

namespace favorites {

inline constexpr int kMaxNumber = 999;  // folders, and printers in one key: names carry three digits
inline constexpr size_t kMaxNameChars = 259;
inline constexpr char16_t kRootFolderName[] = u"Default";

// One child of the root: a folder with its printers, or a printer standing under the root.
struct FavoriteNode {
  bool folder = false;
  std::u16string label;   // the folder's name, or the printer's label in the tree
  std::u16string record;  // a printer's stored record text (empty for a folder)
  std::vector<FavoriteNode> printers;  // a folder's printers, in order

  bool operator==(const FavoriteNode&) const = default;
};
using FavoriteTree = std::vector<FavoriteNode>;

// "\\srv\Office" gives ",,srv,Office": every backslash the registry name keeps becomes a comma.
std::string PrinterKeyName(std::string registryPrinterName);
// The favourites key of the queue, for reading and for writing alike: the full printer name in
// the dialog's code page, through the printer data's registry name.
std::u16string FavoritesKeyPath(CApiPrinterData* pd, UINT codePage);
// "007_FavFolder" / u"042_Printer" for 1 to 999; empty for numbers without a three-digit name.
std::u16string FolderKeyName(int number);
std::u16string PrinterValueName(int number);

// The seven stored fields of a record (status empty).
DeviceDetails RecordDetails(std::u16string_view record);
// A printer's label: its NickName, else its Model.
std::u16string PrinterLabel(std::u16string_view record);
// The text stored for a printer: its stored fields with the label as NickName.
std::u16string BuildRecordText(std::u16string_view label, std::u16string_view storedRecord);
FavoriteNode MakePrinter(std::u16string_view record);

struct LoadResult {
  FavoriteTree tree;
  // False when a key could not be opened: the tree lacks what it held, so saving it back would
  // lose that, and the caller must not save.
  bool complete = true;
};
// Reads the favourites key, creating it when missing. Keys in the order the registry lists them.
LoadResult LoadFavoriteTree(const std::u16string& keyPath);
// Appends the handed-over printers under the root and removes the hand-over key. False when
// there was nothing to take (no key, or a "Total" of 0 or less).
bool ImportUnorganized(const std::u16string& keyPath, FavoriteTree& tree);
// Writes the tree over the stored favourites. False when a write failed (a "Total" among them)
// or the tree held more than can be named; what was stored before then stays as well.
// Every value goes through `setValue` (RegSetValueExW unless a test says otherwise).
using ValueSetter = std::function<LSTATUS(HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD bytes)>;
bool SaveFavoriteTree(const std::u16string& keyPath, const FavoriteTree& tree, const ValueSetter& setValue = {});

}  // namespace favorites
