#include "journal/JournalCapture.h"

#include <mutex>
#include <set>

namespace {

// The first journal of the process to capture into a file starts it; later ones (the devices
// a page's reset makes for the same job) go on after what is there.
const char* OpenMode(const std::string& path) {
  static std::mutex lock;
  static std::set<std::string> started;
  std::lock_guard guard(lock);
  return started.insert(path).second ? "wb" : "ab";
}

}  // namespace

CJournalFileCapture::CJournalFileCapture(const std::string& path) : m_file(std::fopen(path.c_str(), OpenMode(path))) {}

CJournalFileCapture::~CJournalFileCapture() {
  if (m_file) std::fclose(m_file);
}

DWORD CJournalFileCapture::TakePiece(const BYTE* pData, DWORD cbData) {
  if (!m_file) return 0;
  const BYTE len[4] = {static_cast<BYTE>(cbData), static_cast<BYTE>(cbData >> 8), static_cast<BYTE>(cbData >> 16),
                       static_cast<BYTE>(cbData >> 24)};
  if (std::fwrite(len, 1, 4, m_file) != 4 || (cbData && std::fwrite(pData, 1, cbData, m_file) != cbData)) return 0;
  std::fflush(m_file);
  return cbData;
}
