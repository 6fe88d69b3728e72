// What the list and box dialogs share: the model's switches and the setup block's job-retention
// bit, texts, and the file dialogs of the list files with their questions and messages.
#pragma once

#include <string>
#include <string_view>

#include "BaseDlg.h"
#include "CApiPrinterData.h"
#include "lists/ListText.h"
#include "platform/types.h"
#include "platform/window.h"
#include "printer_setup.h"

namespace fsmain::boxes {

bool HasModelSwitch(const BYTE* baseFeatures, std::string_view key);
// Bit 0x20 of the setup block's installed options: job retention available.
void SetJobRetention(PRINTER_SETUP_BLOCK* setup, bool on);

// A text of the printer's tables; empty when it has none.
std::u16string Text(CApiPrinterData* pd, WORD id);
// The header lines of an exported CSV list: the driver's name and its version text.
qv::lists::ListCsvHeader CsvHeader(CApiPrinterData* pd);

// True when the name's extension is "csv" in any letter case.
bool IsCsvName(std::u16string_view path);

// The list-file dialogs of one list: the binary file's type text and its patterns as shown
// ("*.qvu") and as matched ("*.qvu"); the CSV type comes first and is the default.
struct ListFileKind {
  WORD typeTextId;
  const char16_t* shownPatterns;
  const char16_t* patterns;
};

// The open dialog; false after Cancel. The file and its folder must exist.
bool AskImportFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, std::u16string* path);
// The save dialog, then the question before an existing file is replaced; false after Cancel
// of either.
bool AskExportFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, std::u16string* path);
// True when the file can be opened for reading with nobody else writing it.
bool CanOpenForReading(const std::u16string& path);

// The messages of the list-file exchange, captioned with the file dialog's title.
inline constexpr WORD kCannotOpenText = 1788;
inline constexpr WORD kInvalidFileText = 1789;
inline constexpr WORD kReplaceFileText = 1790;
inline constexpr WORD kExportFailedText = 1792;
void ShowFileMessage(CApiPrinterData* pd, HWND owner, WORD textId, WORD captionId);

// The whole exchange of one list file. Import: the open dialog, the message when the file
// cannot be opened or `read` (given the path and whether it is a CSV name) refuses it.
// Export: the save dialog with its question, then `write`, and the message when it fails;
// true when written. `fileDialogOpen` is set while a file dialog is up.
using ListFileReader = bool (*)(void* context, const WCHAR* path, bool csv);
enum class ImportResult { kNotChosen, kCannotOpen, kInvalid, kRead };
ImportResult ImportListFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, bool* fileDialogOpen,
                    ListFileReader read, void* context);
bool ExportListFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, bool* fileDialogOpen,
                    ListFileReader write, void* context);

// BaseDlg::FitControlToText that only ever widens: its estimate runs short for some fonts,
// and a label cut to its first word reads wrong.
void WidenToText(BaseDlg& dlg, HWND hDlg, int id, int extra);

// A control's text (up to 159 characters).
std::u16string ControlText(HWND hDlg, int id);
// The value of the leading digits as the C library reads them, held at 100000 beyond.
unsigned LeadingDigits(std::u16string_view text);
// Cuts the field's text at its first character outside 7-bit ASCII, the caret at the cut;
// the text that stays.
std::u16string KeepAsciiPrefix(HWND hDlg, int id);

}  // namespace fsmain::boxes

namespace fsmain::boxes {

// The box list's three columns (number, name, user name) with the given widths.
void AddBoxColumns(HWND list, CApiPrinterData* pd, const int (&widths)[3]);
// Appends or inserts (at `index`) one box row: its number with the image, its name and user
// name; `param` is the item data. The position of the new item, -1 on failure.
int InsertBoxRow(HWND list, int index, const std::u16string& number, const std::u16string& name,
                 const std::u16string& user, int image, LPARAM param);
std::u16string ItemText(HWND list, int item, int column);
// Makes `item` the one selected and focused item.
void SelectOnly(HWND list, int item);

}  // namespace fsmain::boxes
