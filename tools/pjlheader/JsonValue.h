// The job descriptions of pjlheader as a value tree, read by nlohmann-json (strict RFC 8259 and
// UTF-8). Input that is not JSON, repeats a key, nests deeper than 32 levels or is larger than
// 1 MiB is refused with a message and its byte offset.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pjl {

struct JsonMember;

struct JsonValue {
  enum class KIND { Null, Bool, Number, String, Array, Object };
  KIND kind = KIND::Null;
  bool boolean = false;
  double number = 0;
  bool integral = false;  // the number was written without fraction or exponent
  int64_t integer = 0;    // its value when integral and within 64 bits
  std::string text;       // UTF-8
  std::vector<JsonValue> items;
  // Keys in the order written; a repeated key is refused by the reader.
  std::vector<JsonMember> members;

  const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// False with `error` ("offset N: what") for anything that is not one JSON value.
bool ParseJson(std::string_view input, JsonValue& out, std::string& error);

}  // namespace qv::pjl
