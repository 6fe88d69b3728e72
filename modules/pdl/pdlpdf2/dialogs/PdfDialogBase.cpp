/*
 * Supplies texts, message boxes, byte-limited edits and language choice to the dialogs built on
 * this class. GetDialogText and MessageBoxById both draw on the one handler that Texts() makes and
 * keeps. Language queries prefer the setup block's override and fall back to the printer data.
 * SetupCopy is the read side of the block and EditSetup the write side.
 */
#include "PdfDialogBase.h"

#include <cstring>
#include <string>

#include "CApiPrinterData.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "printerdata/UiCodePage.h"

BYTE g_PrintAndSaveChecked = 0;
BYTE g_SecurityChecked = 0;

namespace {

constexpr char16_t kModuleFile[] = u"QWPD31RT.dll";

}  // namespace

PdfDialogBase::AlignedSetup PdfDialogBase::SetupCopy() const {
  AlignedSetup copy{};
  if (m_pSetup != nullptr) std::memcpy(&copy.block, static_cast<const void*>(m_pSetup), sizeof copy.block);
  return copy;
}

CResourceHandler* PdfDialogBase::Texts() {
  // A missing printer is not remembered, so a later call tries again. Once made, the handler keeps
  // the path and language it was built with.
  if (m_texts != nullptr) return m_texts.get();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return nullptr;
  const WCHAR* dir = pd->GetDriverDirectory();
  std::u16string path = dir != nullptr ? std::u16string(dir) : std::u16string();
  path += kModuleFile;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE fixed = setup != nullptr ? setup->uiLanguageFixed : 0;
  const WORD language = setup != nullptr ? static_cast<WORD>(setup->uiLanguage & 0xFFFF) : 0;
  m_texts = std::make_unique<CResourceHandler>(path, fixed, language, AnsiMode() ? 1 : 0);
  return m_texts.get();
}

void PdfDialogBase::GetDialogText(WORD textId, WCHAR* pBuffer, DWORD size) {
  if (pBuffer == nullptr || size == 0) return;
  // Terminated first, so the caller gets an empty string when there is no handler.
  pBuffer[0] = 0;
  if (CResourceHandler* texts = Texts(); texts != nullptr) texts->LoadString(textId, pBuffer, size, nullptr, false);
}

int PdfDialogBase::MessageBoxById(HWND hDlg, WORD textId, WORD captionId, UINT type) {
  WCHAR text[kMessageChars] = {};
  WCHAR caption[kMessageChars] = {};
  GetDialogText(textId, text, kMessageChars);
  GetDialogText(captionId, caption, kMessageChars);
  return MessageBoxW(hDlg, text, caption, type);
}

void PdfDialogBase::CutEditToBytes(HWND hDlg, int id, std::size_t maxBytes, UINT codePage) {
  std::u16string text(DialogUtil::kMaxWideText, u'\0');
  text.resize(GetDlgItemTextW(hDlg, id, text.data(), static_cast<int>(text.size())));
  const auto bytes = [codePage](const std::u16string& t) {
    return codePage != 0 ? qv::CodePageFromU16(codePage, t).size() : t.size();
  };
  if (bytes(text) <= maxBytes) return;
  // Whole characters only: a double-byte character is not split.
  while (!text.empty() && bytes(text) > maxBytes) text.pop_back();
  // SetDlgItemTextW raises EN_CHANGE before it returns; the flag must be up by then or the handler
  // would start another cut.
  m_cutting = true;
  SetDlgItemTextW(hDlg, id, text.c_str());
  m_cutting = false;
  // Setting the text sends the caret to the start; equal ends place it after the last character.
  SendMessageW(GetDlgItem(hDlg, id), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
}

WORD PdfDialogBase::DialogLanguage() const {
  if (m_pSetup != nullptr && m_pSetup->uiLanguageFixed == 1) return static_cast<WORD>(m_pSetup->uiLanguage & 0xFFFF);
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetUserLanguage() : 9;
}

bool PdfDialogBase::RightToLeftLanguage(WORD language) { return UiLanguageIsRightToLeft(language); }

bool PdfDialogBase::SegoeUILanguage() {
  if (!DialogUtil::IsVistaOrLater()) return false;
  CApiPrinterData* pd = PrinterData();
  const WORD user = pd != nullptr ? pd->GetUserLanguage() : 9;
  // The low byte picks the language and the full id excludes variants: 0x040C passes case 12,
  // 0x0C0C does not.
  switch (user & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return user != 0x0C0C;
    case 22: return user != 0x0816;
    default: return false;
  }
}
