#include "PdfFolderText.h"

std::u16string NormaliseFolderText(const std::u16string& text) {
  if (text.empty()) return text;
  std::u16string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 0 && text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') continue;
    out.push_back(text[i]);
  }
  if (out.back() != u'\\') out.push_back(u'\\');
  if (out.size() >= 2 && out[1] == u':' && (out.size() < 3 || out[2] != u'\\')) out.insert(2, 1, u'\\');
  return out;
}

std::u16string FolderRootText(const std::u16string& folder) {
  if (folder.rfind(u"\\\\", 0) == 0) {
    const std::size_t server = folder.find(u'\\', 2);
    if (server == std::u16string::npos) return folder;
    const std::size_t share = folder.find(u'\\', server + 1);
    return share == std::u16string::npos ? folder : folder.substr(0, share);
  }
  const std::size_t colon = folder.find(u':');
  return colon == std::u16string::npos ? folder : folder.substr(0, colon + 1);
}

UINT FolderDialogCodePage(WORD language) {
  switch (language & 0xFF) {
    case 1: case 41: return 1256;
    case 5: case 14: case 21: return 1250;
    case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: return 1252;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 25: return 1251;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 192: return 936;
    case 193: return 950;
    default: return 0;
  }
}
