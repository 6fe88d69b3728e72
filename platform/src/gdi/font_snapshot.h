// What fontconfig answered about this machine's fonts, kept between processes in a file of the
// store's folder: starting fontconfig (it reads its whole configuration) and matching the faces
// of a document cost a one-page job more than drawing its page. The answers are taken only
// while nothing fontconfig read is changed: its library version and the environment it read,
// its configuration files and their folders, the font folders it scanned (modification time,
// size and inode of each, or that it is absent), as fontconfig itself checks its caches. New
// answers are written when the process ends, with what fontconfig read to find them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gdi/font_face.h"

typedef struct _FcConfig FcConfig;

namespace qv::platform::gdi {

class FontSnapshot {
 public:
  // The process's snapshot, read (and checked) on first use.
  static FontSnapshot& Process();

  // A kept answer; false when none is kept for key.
  bool Match(const std::string& key, std::optional<FontChoice>& choice);
  bool FamilyNames(std::set<std::u16string>& names);
  bool FamilyFaces(const std::u16string& foldedName, std::vector<InstalledFace>& faces);
  bool AllFaces(std::vector<InstalledFace>& faces);

  // Answers fontconfig (config) gave in this process, written at its end.
  void KeepMatch(FcConfig* config, const std::string& key, const std::optional<FontChoice>& choice);
  void KeepFamilyNames(FcConfig* config, const std::set<std::u16string>& names);
  void KeepFamilyFaces(FcConfig* config, const std::u16string& foldedName, const std::vector<InstalledFace>& faces);
  void KeepAllFaces(FcConfig* config, const std::vector<InstalledFace>& faces);

  // Writes the snapshot when it has new answers (the process's one does at exit).
  void Save();
  // The process's file: in the store's folder.
  static std::string File();

  // A snapshot of its own in `file`, read on first use (for tests).
  explicit FontSnapshot(std::string file);

 private:
  void Load();
  void Changed(FcConfig* config);

  std::string file_;
  std::mutex mutex_;
  bool loaded_ = false;
  bool dirty_ = false;
  FcConfig* config_ = nullptr;  // set once fontconfig answered here
  std::map<std::string, std::optional<FontChoice>> matches_;
  std::optional<std::set<std::u16string>> familyNames_;
  std::map<std::u16string, std::vector<InstalledFace>> familyFaces_;
  std::optional<std::vector<InstalledFace>> allFaces_;
};

}  // namespace qv::platform::gdi
