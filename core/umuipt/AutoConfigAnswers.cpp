/*
 * Turns three raw byte values into one AutoConfigAnswers. The result record is decoded first,
 * because its inputCount and outputCount say how many records the two tray lists must hold. The
 * first failure ends the work with false and a text that names the value concerned.
 */
#include "AutoConfigAnswers.h"

#include <cstring>

bool ReadAutoConfigResult(std::span<const BYTE> value, AUTOCONFIG_RESULT& result, std::string& error) {
  result = AUTOCONFIG_RESULT{};
  if (value.empty()) {
    error = "the result record \"ReturnVal\" is empty";
    return false;
  }
  std::memcpy(&result, value.data(), std::min(value.size(), sizeof result));
  return true;
}

bool ReadTrayList(std::span<const BYTE> value, size_t count, size_t entrySize, std::vector<std::string>& names,
                  std::string& error) {
  names.clear();
  // Dividing the length, rather than multiplying the count, keeps the check free of overflow, and
  // the zero test in front protects the division. With 352 bytes and 176-byte records a count of 2
  // passes and 3 fails.
  if (entrySize == 0 || count > value.size() / entrySize) {
    error = "the tray list holds " + std::to_string(value.size()) + " bytes, fewer than its " +
            std::to_string(count) + " records of " + std::to_string(entrySize) + " bytes";
    return false;
  }
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char* record = reinterpret_cast<const char*>(value.data() + i * entrySize);
    names.emplace_back(record, ::strnlen(record, entrySize));
  }
  return true;
}

bool ReadAutoConfigAnswers(std::span<const BYTE> returnVal, std::span<const BYTE> intray, std::span<const BYTE> outtray,
                           AutoConfigAnswers& answers, std::string& error) {
  answers = AutoConfigAnswers{};
  if (!ReadAutoConfigResult(returnVal, answers.result, error)) return false;
  if (!ReadTrayList(intray, answers.result.inputCount, kInputTrayEntrySize, answers.inputs, error)) {
    error = "\"IntrayVal\": " + error;
    return false;
  }
  if (!ReadTrayList(outtray, answers.result.outputCount, kOutputTrayEntrySize, answers.outputs, error)) {
    error = "\"OuttrayVal\": " + error;
    return false;
  }
  return true;
}
