// The default-folder text of the "Save to File Settings" dialog: how a typed folder is tidied
// when the edit loses the focus, the part of it that must exist already (its root), and the
// code page the dialog converts its texts with. Pure functions over the text.
#pragma once

#include <string>

#include "platform/types.h"

// Doubled backslashes lose one (but a leading "\\" stays), a trailing backslash is added, and a
// drive without a backslash after its colon gets one ("C:out" becomes "C:\out\"). Empty stays
// empty.
std::u16string NormaliseFolderText(const std::u16string& text);

// "\\server\share" of a network folder, "C:" of a drive folder, or the whole text when it has
// no colon.
std::u16string FolderRootText(const std::u16string& folder);

// The code page of the dialog's texts for the user-interface language (0 when the system's
// ANSI code page stands).
UINT FolderDialogCodePage(WORD language);
