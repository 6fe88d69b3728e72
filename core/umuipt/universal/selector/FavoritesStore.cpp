/*
 * Keeps the user's favorite printers as a tree under one HKEY_CURRENT_USER key. Each folder is a
 * sub-key such as 001_FavFolder, and the printers outside folders share the sub-key Default; both
 * kinds hold FolderName, numbered printer values and Total, the count that readers go by. Loading
 * turns the sub-keys into nodes, importing moves printers from a hand-over key below Default into
 * the tree, and saving rewrites the keys in tree order and drops the surplus ones last. Import
 * before saving: a tree without root printers makes a save delete Default, and the hand-over key
 * with it.
 */
#include "FavoritesStore.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "RecentPrinterList.h"
#include "ui/DialogUtil.h"
#include "platform/text.h"

namespace favorites {

namespace {

constexpr char16_t kFolderNameValue[] = u"FolderName";
constexpr char16_t kTotalValue[] = u"Total";
constexpr char16_t kRootKey[] = u"Default";
constexpr char16_t kHandOverKey[] = u"\\Default\\Unorganized";
// A stored record larger than this is not a printer of ours; it is left unread.
constexpr DWORD kMaxRecordBytes = 64 * 1024;
constexpr size_t kSubKeyChars = 520;

// Closes the key when the scope ends.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (m_h != nullptr) RegCloseKey(m_h);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // Call Open or Create once per object: a second handle would overwrite the first, which then is
  // not closed.
  bool Open(HKEY parent, const std::u16string& path, REGSAM access) {
    return RegOpenKeyExW(parent, path.c_str(), 0, access, &m_h) == ERROR_SUCCESS;
  }
  bool Create(HKEY parent, const std::u16string& path) {
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_h,
                           nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return m_h; }

 private:
  HKEY m_h = nullptr;
};

std::u16string NumberedName(int number, const char* suffix) {
  // Empty is the answer for a number that has no name, and the writers take it as a full store. 7
  // with _Printer gives 007_Printer.
  if (number < 1 || number > kMaxNumber) return {};
  char name[32];
  std::snprintf(name, sizeof name, "%03d%s", number, suffix);
  return qv::U16FromUtf8(name);
}

// A REG_SZ of at most `maxBytes`, cut at its first terminator; false when missing, of another
// type or larger.
bool ReadText(HKEY key, const char16_t* name, DWORD maxBytes, std::u16string* out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ || size > maxBytes) return false;
  // One character more than the stored size, zero-filled, so text stored without a terminator
  // still ends: 6 bytes give 4 characters, the last staying 0.
  std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
  DWORD cb = size;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &cb) != ERROR_SUCCESS) {
    return false;
  }
  buffer.resize(std::min<size_t>(cb / sizeof(char16_t), buffer.size()));
  *out = std::u16string(buffer.c_str());
  return true;
}

// "Total" as a signed number, 0 when missing; never more than a key can name.
int ReadTotal(HKEY key) {
  DWORD value = 0, cb = sizeof value, type = 0;
  if (RegQueryValueExW(key, kTotalValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb) != ERROR_SUCCESS ||
      cb != sizeof value) {
    return 0;
  }
  // 0xFFFFFFFF reads as -1 and becomes 0, and a huge count stops at kMaxNumber, which bounds the
  // loop in ReadPrinters.
  return std::clamp(static_cast<int>(static_cast<LONG>(value)), 0, kMaxNumber);
}

// The non-empty printer values 1 to Total of an open key, in order.
void ReadPrinters(HKEY key, std::vector<FavoriteNode>* into) {
  // Gaps are skipped without ending the list: with Total 3 and 002_Printer missing, printers 1 and
  // 3 are loaded, and the next save numbers them 1 and 2.
  const int total = ReadTotal(key);
  for (int k = 1; k <= total; ++k) {
    std::u16string record;
    if (ReadText(key, PrinterValueName(k).c_str(), kMaxRecordBytes, &record) && !record.empty()) {
      into->push_back(MakePrinter(record));
    }
  }
}

std::u16string Child(const std::u16string& path, const std::u16string& name) { return path + u"\\" + name; }

// The names of the key's sub-keys in the registry's order; `complete` false when the listing
// ended on an error (a name too long to read) rather than at its end.
std::vector<std::u16string> SubKeyNames(HKEY key, bool* complete) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[kSubKeyChars + 1] = {};
    // Set again on each round, since the call replaces it with the length of the name it returned.
    DWORD cch = kSubKeyChars;
    const LSTATUS listed = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (listed != ERROR_SUCCESS) {
      if (listed != ERROR_NO_MORE_ITEMS) *complete = false;
      return names;
    }
    names.emplace_back(name);
  }
}

LSTATUS SetText(const ValueSetter& set, HKEY key, const std::u16string& name, const std::u16string& text) {
  // The byte count of a REG_SZ includes the terminator: two characters make 6 bytes.
  return set(key, name.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// One key of printers written in place: its name, its printers, then "Total"; the values it
// held beyond them go only when all of that was written.
bool WriteKey(const ValueSetter& set, const std::u16string& path, const std::u16string& folderName,
              const std::vector<FavoriteNode>& printers) {
  Key key;
  if (!key.Create(HKEY_CURRENT_USER, path)) return false;
  bool ok = SetText(set, key.get(), kFolderNameValue, folderName) == ERROR_SUCCESS;
  std::set<std::u16string> kept = {kFolderNameValue, kTotalValue};
  DWORD written = 0;
  for (const FavoriteNode& printer : printers) {
    const std::u16string name = PrinterValueName(static_cast<int>(written) + 1);
    if (name.empty()) {
      ok = false;  // no three-digit name is left in this key
      break;
    }
    // The stored text is rebuilt from the node's current label and the fields RecordDetails reads,
    // so a changed label is passed on and other fields of the old record are not.
    if (SetText(set, key.get(), name, BuildRecordText(printer.label, printer.record)) != ERROR_SUCCESS) {
      ok = false;
      break;
    }
    kept.insert(name);
    ++written;
  }
  // Written even after a failed printer, as the count that did get through: if the third of five
  // fails, Total is 2 and older values beyond it stay in the key, unread.
  if (set(key.get(), kTotalValue, REG_DWORD, reinterpret_cast<const BYTE*>(&written), sizeof written) !=
      ERROR_SUCCESS) {
    ok = false;
  }
  if (!ok) return false;
  // Names are collected first and deleted afterwards, because deleting a value during the
  // enumeration shifts the indexes of the rest.
  std::vector<std::u16string> stale;
  for (DWORD i = 0;; ++i) {
    WCHAR name[kSubKeyChars + 1] = {};
    DWORD cch = kSubKeyChars;
    if (RegEnumValueW(key.get(), i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (kept.count(name) == 0) stale.emplace_back(name);
  }
  for (const std::u16string& name : stale) RegDeleteValueW(key.get(), name.c_str());
  return true;
}

}  // namespace

std::string PrinterKeyName(std::string registryPrinterName) {
  // A backslash would split the name into nested registry keys: \\server\printer becomes
  // ,,server,printer.
  std::replace(registryPrinterName.begin(), registryPrinterName.end(), '\\', ',');
  return registryPrinterName;
}

// The registry name lookup takes ANSI text, so the wide printer name goes through the code page
// and the finished path is widened again. The path is relative to HKEY_CURRENT_USER, and empty
// without printer data.
std::u16string FavoritesKeyPath(CApiPrinterData* pd, UINT codePage) {
  if (pd == nullptr) return {};
  DialogUtil util(pd, codePage);
  std::vector<char> ansi(DialogUtil::kMaxAnsiText, '\0');
  const WCHAR* full = pd->GetFullPrinterName();
  util.ToAnsi(ansi.data(), ansi.size(), full != nullptr ? full : u"", false);
  const std::string name = PrinterKeyName(pd->GetRegistryPrinterName(ansi.data()));
  const std::string path = "SOFTWARE\\Zezuzir Adur\\" + name + "\\Favorite Printers";
  std::vector<WCHAR> wide(path.size() + 1, u'\0');
  // ToWide stops at its 400 characters; a longer name keeps its bytes as they are.
  if (path.size() < DialogUtil::kMaxWideText) return util.ToWide(wide.data(), wide.size(), path.c_str(), false);
  return std::u16string(path.begin(), path.end());
}

std::u16string FolderKeyName(int number) { return NumberedName(number, "_FavFolder"); }
std::u16string PrinterValueName(int number) { return NumberedName(number, "_Printer"); }

std::u16string PrinterLabel(std::u16string_view record) {
  std::u16string label = ReadPrinterRecordField(record, u"NickName");
  return label.empty() ? ReadPrinterRecordField(record, u"Model") : label;
}

DeviceDetails RecordDetails(std::u16string_view record) {
  DeviceDetails d;
  d.model = ReadPrinterRecordField(record, u"Model");
  d.ipAddress = ReadPrinterRecordField(record, u"IP");
  d.hostName = ReadPrinterRecordField(record, u"Host");
  d.contact = ReadPrinterRecordField(record, u"Contact");
  d.location = ReadPrinterRecordField(record, u"Location");
  d.serial = ReadPrinterRecordField(record, u"Serial");
  d.type = ReadPrinterRecordField(record, u"Type");
  return d;
}

std::u16string BuildRecordText(std::u16string_view label, std::u16string_view storedRecord) {
  return FormatPrinterRecord(label, RecordDetails(storedRecord));
}

FavoriteNode MakePrinter(std::u16string_view record) {
  FavoriteNode node;
  node.label = PrinterLabel(record);
  node.record = std::u16string(record);
  return node;
}

// result.complete turns false when the listing breaks off or a sub-key cannot be opened. Check it
// before saving: SaveFavoriteTree removes the sub-keys the tree does not hold, so folders that
// were not read would be lost.
LoadResult LoadFavoriteTree(const std::u16string& keyPath) {
  LoadResult result;
  Key favorites;
  if (!favorites.Open(HKEY_CURRENT_USER, keyPath, KEY_READ)) {
    Key made;
    made.Create(HKEY_CURRENT_USER, keyPath);
    return result;
  }
  for (const std::u16string& name : SubKeyNames(favorites.get(), &result.complete)) {
    Key sub;
    if (!sub.Open(favorites.get(), name, KEY_READ)) {
      result.complete = false;
      break;
    }
    std::u16string folderName;
    if (!ReadText(sub.get(), kFolderNameValue, kMaxRecordBytes, &folderName)) continue;
    // A name longer than a label can be is cut, not dropped with the folder's printers.
    if (folderName.size() > kMaxNameChars) folderName.resize(kMaxNameChars);
    // The root is recognised by its FolderName text, not by the key name Default; its printers go
    // straight into the tree and make no folder node.
    if (folderName == kRootFolderName) {
      ReadPrinters(sub.get(), &result.tree);
    } else {
      FavoriteNode folder;
      folder.folder = true;
      folder.label = folderName;
      ReadPrinters(sub.get(), &folder.printers);
      result.tree.push_back(std::move(folder));
    }
  }
  return result;
}

// On true, the hand-over printers that could be read were appended to the tree and their key
// deleted, so they exist only in memory until the caller saves the tree.
bool ImportUnorganized(const std::u16string& keyPath, FavoriteTree& tree) {
  const std::u16string path = keyPath + kHandOverKey;
  {
    // The inner scope closes this handle before the key is deleted.
    Key handOver;
    if (!handOver.Open(HKEY_CURRENT_USER, path, KEY_READ)) return false;
    if (ReadTotal(handOver.get()) <= 0) return false;
    ReadPrinters(handOver.get(), &tree);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  return true;
}

bool SaveFavoriteTree(const std::u16string& keyPath, const FavoriteTree& tree, const ValueSetter& setValue) {
  // Only value writes go through the setter; keys are created and deleted directly. An empty
  // setter means RegSetValueExW.
  const ValueSetter set = setValue ? setValue : [](HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD bytes) {
    return RegSetValueExW(key, name, 0, type, data, bytes);
  };
  Key favorites;
  if (!favorites.Create(HKEY_CURRENT_USER, keyPath)) return false;
  bool ok = true;
  std::set<std::u16string> written;
  std::vector<FavoriteNode> rootPrinters;
  int folderNumber = 0;
  for (const FavoriteNode& node : tree) {
    if (!node.folder) {
      rootPrinters.push_back(node);
      continue;
    }
    // Folders are renumbered in tree order on each save. When the second of three is gone, the
    // third is written to 002_FavFolder and 003_FavFolder becomes surplus, to be removed at the
    // end.
    const std::u16string name = FolderKeyName(++folderNumber);
    // A failed folder does not stop the others from being written, but it does prevent the removal
    // of surplus keys below.
    if (name.empty() || !WriteKey(set, Child(keyPath, name), node.label, node.printers)) {
      ok = false;
      continue;
    }
    written.insert(name);
  }
  if (!rootPrinters.empty()) {
    if (WriteKey(set, Child(keyPath, kRootKey), kRootFolderName, rootPrinters)) {
      written.insert(kRootKey);
    } else {
      ok = false;
    }
  }
  if (!ok) return false;
  // Last: the keys the tree no longer holds (sub-key names compare as the registry does).
  bool listed = true;
  for (const std::u16string& name : SubKeyNames(favorites.get(), &listed)) {
    const bool kept = std::any_of(written.begin(), written.end(),
                                  [&](const std::u16string& w) { return qv::EqualsIgnoreCase(w, name); });
    if (kept) continue;
    RegDeleteTreeW(favorites.get(), name.c_str());
    RegDeleteKeyW(favorites.get(), name.c_str());
  }
  return true;
}

}  // namespace favorites
