/*
 * Works on folder text alone, without touching the file system, to tidy it, take its root and
 * choose its code page.
 */
#include "PdfFolderText.h"

#include "printerdata/UiCodePage.h"

std::u16string NormaliseFolderText(const std::u16string& text) {
  if (text.empty()) return text;
  std::u16string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A run of backslashes shrinks to its last one, while index 0 is exempt: three at the start
    // leave two.
    if (i != 0 && text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') continue;
    out.push_back(text[i]);
  }
  if (out.back() != u'\\') out.push_back(u'\\');
  // "C:out" is "C:out\" by now, so index 2 holds 'o' and the backslash goes in there.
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
  // Bulgarian and Romanian take the system's code page in this dialog.
  const BYTE primary = static_cast<BYTE>(language & 0xFF);
  return primary == 2 || primary == 24 ? 0 : UiLanguageCodePage(language);
}
