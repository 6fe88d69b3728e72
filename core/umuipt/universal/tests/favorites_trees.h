// Favourites trees for the tests: printer records, folders, the shape of a tree as one line
// ("[Office: a b] c": a folder with two printers, then a root printer), and stored values
// written by hand.
#pragma once

#include <string>
#include <vector>

#include "FavoritesStore.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace favoritestest {

using favorites::FavoriteNode;
using favorites::FavoriteTree;

inline std::u16string Record(const std::u16string& nick, const std::u16string& model, const std::u16string& ip = u"10.0.0.1") {
  return u"<NickName>" + nick + u"</NickName><Model>" + model + u"</Model><IP>" + ip +
         u"</IP><Host>h</Host><Contact></Contact><Location>L</Location><Serial>S1</Serial><Type>Duplex</Type>";
}

inline FavoriteNode Printer(const std::u16string& nick, const std::u16string& model = u"QW 7655C") {
  return favorites::MakePrinter(Record(nick, model));
}

inline FavoriteNode Folder(const std::u16string& name, std::vector<FavoriteNode> printers = {}) {
  FavoriteNode f;
  f.folder = true;
  f.label = name;
  f.printers = std::move(printers);
  return f;
}

inline std::string Shape(const FavoriteTree& tree) {
  std::string out;
  for (const FavoriteNode& n : tree) {
    if (!out.empty()) out += ' ';
    if (!n.folder) {
      out += qv::Utf8FromU16(n.label);
      continue;
    }
    out += "[" + qv::Utf8FromU16(n.label) + ":";
    for (const FavoriteNode& p : n.printers) out += " " + qv::Utf8FromU16(p.label);
    out += "]";
  }
  return out;
}

// A REG_SZ and a "Total" in a key of HKEY_CURRENT_USER, the key made when missing.
inline void PutValue(const std::u16string& path, const std::u16string& name, DWORD type, const void* data, DWORD bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
}
inline void PutText(const std::u16string& path, const std::u16string& name, const std::u16string& text) {
  PutValue(path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}
inline void PutTotal(const std::u16string& path, DWORD total) { PutValue(path, u"Total", REG_DWORD, &total, sizeof total); }

}  // namespace favoritestest
