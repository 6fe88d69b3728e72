#include "PrologEpilogPageRules.h"

#include <cstring>

#include "fm/PageList.h"

namespace qv::prologepilog {

std::vector<std::string> ChosenPaths(const char* buffer, size_t cch) {
  std::vector<std::string> parts;
  if (buffer == nullptr) return parts;
  size_t i = 0;
  while (i < cch && buffer[i] != 0) {
    const size_t start = i;
    while (i < cch && buffer[i] != 0) ++i;
    parts.emplace_back(buffer + start, i - start);
    ++i;
  }
  if (parts.size() <= 1) return parts;
  std::string folder = parts.front();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::vector<std::string> paths;
  for (size_t k = 1; k < parts.size(); ++k) paths.push_back(folder + parts[k]);
  return paths;
}

ADD_PLAN PlanAdd(int count, size_t chosen) {
  const size_t room = count >= kMaxEntries ? 0 : static_cast<size_t>(kMaxEntries - (count < 0 ? 0 : count));
  ADD_PLAN plan;
  plan.accepted = chosen < room ? chosen : room;
  plan.limited = plan.accepted < chosen;
  return plan;
}

LONG ShownInsertPoint(BYTE pdlCode, LONG point) {
  if ((point == PROLOG_POINT_PAGE_START || point == PROLOG_POINT_PAGE_END) && !TakesPagePoints(pdlCode)) {
    return PROLOG_POINT_NONE;
  }
  return point;
}

bool FeatureAllowed(BYTE pdlCode, bool manualDuplexModel, DWORD duplexWord) {
  if (pdlCode > 3) return false;
  return !(manualDuplexModel && (duplexWord & 0x2u) != 0);
}

bool IsEntryPageListAccepted(const PROLOG_EPILOG_ENTRY* e, BYTE pdlCode) {
  if (e == nullptr || !TakesPagePoints(pdlCode)) return true;
  if (e->nInsertPoint != PROLOG_POINT_PAGE_START && e->nInsertPoint != PROLOG_POINT_PAGE_END) return true;
  if (e->nPageChoice != PAGE_CHOICE_LIST) return true;
  char text[PROLOG_EPILOG_RANGE_SIZE + 1] = {};
  std::memcpy(text, e->szPageRange, PROLOG_EPILOG_RANGE_SIZE);
  return qv::fm::IsPrintablePageList(text);
}

std::vector<std::string> EditorArguments(const char* visual, const char* editor, const std::string& listed,
                                         const std::string& opened) {
  if (listed.empty() || listed.size() > kMaxEditPath || opened.empty()) return {};
  const char* command = visual != nullptr && *visual != 0 ? visual : editor;
  std::vector<std::string> argv;
  for (const char* c = command; c != nullptr && *c != 0;) {
    while (*c == ' ' || *c == '\t') ++c;
    const char* start = c;
    while (*c != 0 && *c != ' ' && *c != '\t') ++c;
    if (c > start) argv.emplace_back(start, c);
  }
  if (argv.empty()) return {};
  argv.push_back(opened);
  return argv;
}

}  // namespace qv::prologepilog
