// A printer-interface library for the calibration tests: its one export answers the manager-code
// prompt as the environment value QV_SWTEST_PROMPT says ("RESULT" or "RESULT:CODE").
#include <cstdlib>
#include <cstring>
#include <string>

class CApiPrinterData;

extern "C" __attribute__((visibility("default"))) int OnManageCodeDlgForCal(void*, CApiPrinterData*, char* codeOut) {
  const char* answer = std::getenv("QV_SWTEST_PROMPT");
  if (answer == nullptr) return 0;
  const std::string a = answer;
  const size_t colon = a.find(':');
  if (colon != std::string::npos && codeOut != nullptr) {
    const std::string code = a.substr(colon + 1, 9);
    std::memset(codeOut, 0, 10);
    std::memcpy(codeOut, code.data(), code.size());
  }
  return std::atoi(a.substr(0, colon).c_str());
}
