// A deliverable's resource sources (data/resources/<DELIVERABLE>/) compiled into resources:
//
//   dialogs/<name>.dlg      templates in the text form of DialogText.h; the file's templates
//                           carry its name and their own languages
//   strings/<name>.txt      text tables ("STRINGS"), see TextTables.h
//   pngs/<name>.png         PNG pictures ("PNGS")
//   bitmaps/<name>.bmp      BMP files, kept as packed DIBs (RT_BITMAP)
//   icons/<name>.ico        ICO files, kept as an icon group (RT_GROUP_ICON) and its images
//                           (RT_ICON, numbered from 1 across the module)
//   xml/<name>.xml          XML layouts ("XML")
//   manifests/<name>.manifest  assembly manifests (RT_MANIFEST), kept as they are
//
// A name is a number from 1 to 65535 or a name of letters, digits and underscores (kept in
// upper case); any file but a template may add its language, "<name>.<language>.<ext>", else
// it is 1033. Other files in the folder itself (a README) are left alone.
#pragma once

#include <string>
#include <vector>

#include "platform/resource_formats.h"

namespace rctool {

// False with every problem found, each "path: reason".
bool CompileFolder(const std::string& dir, std::vector<qv::platform::ResourceBlob>& out,
                   std::vector<std::string>& problems);

}  // namespace rctool
