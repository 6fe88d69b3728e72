#include "JsonValue.h"

#include <cmath>
#include <cstdlib>

namespace qv::pjl {

namespace {

constexpr std::size_t kMaxInput = 1u << 20;
constexpr int kMaxDepth = 32;

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool Document(JsonValue& out) {
    if (in_.size() > kMaxInput) return Fail("the description is larger than 1 MiB");
    Space();
    if (!Value(out, 0)) return false;
    Space();
    if (at_ != in_.size()) return Fail("text after the value");
    return true;
  }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = "offset " + std::to_string(at_) + ": " + what;
    return false;
  }
  void Space() {
    while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\n' || in_[at_] == '\r')) ++at_;
  }
  bool Literal(std::string_view word) {
    if (in_.substr(at_, word.size()) != word) return Fail("unknown word");
    at_ += word.size();
    return true;
  }
  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return Fail("nested deeper than 32 levels");
    if (at_ >= in_.size()) return Fail("the text ends where a value should be");
    const char c = in_[at_];
    switch (c) {
      case '{': return Object(v, depth);
      case '[': return Array(v, depth);
      case '"': v.kind = JsonValue::KIND::String; return String(v.text);
      case 't': v.kind = JsonValue::KIND::Bool; v.boolean = true; return Literal("true");
      case 'f': v.kind = JsonValue::KIND::Bool; v.boolean = false; return Literal("false");
      case 'n': v.kind = JsonValue::KIND::Null; return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
        return Fail("unexpected character");
    }
  }
  bool Object(JsonValue& v, int depth) {
    v.kind = JsonValue::KIND::Object;
    ++at_;
    Space();
    if (at_ < in_.size() && in_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      Space();
      if (at_ >= in_.size() || in_[at_] != '"') return Fail("a key in double quotes expected");
      std::string key;
      if (!String(key)) return false;
      if (v.Find(key) != nullptr) return Fail("the key \"" + key + "\" is given twice");
      Space();
      if (at_ >= in_.size() || in_[at_] != ':') return Fail("':' expected");
      ++at_;
      Space();
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      v.members.push_back(JsonMember{std::move(key), std::move(item)});
      Space();
      if (at_ < in_.size() && in_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < in_.size() && in_[at_] == '}') {
        ++at_;
        return true;
      }
      return Fail("',' or '}' expected");
    }
  }
  bool Array(JsonValue& v, int depth) {
    v.kind = JsonValue::KIND::Array;
    ++at_;
    Space();
    if (at_ < in_.size() && in_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      Space();
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      Space();
      if (at_ < in_.size() && in_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < in_.size() && in_[at_] == ']') {
        ++at_;
        return true;
      }
      return Fail("',' or ']' expected");
    }
  }
  bool Hex4(unsigned& out) {
    if (in_.size() - at_ < 4) return Fail("a \\u escape needs four hexadecimal digits");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = in_[at_++];
      out <<= 4;
      if (h >= '0' && h <= '9') out |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') out |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') out |= static_cast<unsigned>(h - 'A' + 10);
      else return Fail("a \\u escape needs four hexadecimal digits");
    }
    return true;
  }
  static void Utf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool String(std::string& out) {
    ++at_;
    for (;;) {
      if (at_ >= in_.size()) return Fail("the text ends inside a string");
      const auto c = static_cast<unsigned char>(in_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return Fail("a control character inside a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      if (++at_ >= in_.size()) return Fail("the text ends inside an escape");
      const char e = in_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (in_.substr(at_, 2) != "\\u") return Fail("a lone high surrogate");
            at_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("a lone low surrogate");
          }
          Utf8(out, cp);
          break;
        }
        default: return Fail("unknown escape");
      }
    }
  }
  bool Number(JsonValue& v) {
    const std::size_t start = at_;
    bool integral = true;
    if (in_[at_] == '-') ++at_;
    if (at_ >= in_.size() || !(in_[at_] >= '0' && in_[at_] <= '9')) return Fail("a digit expected");
    if (in_[at_] == '0') {
      ++at_;
    } else {
      while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
    }
    if (at_ < in_.size() && in_[at_] == '.') {
      integral = false;
      ++at_;
      if (at_ >= in_.size() || !(in_[at_] >= '0' && in_[at_] <= '9')) return Fail("a digit expected after '.'");
      while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
    }
    if (at_ < in_.size() && (in_[at_] == 'e' || in_[at_] == 'E')) {
      integral = false;
      ++at_;
      if (at_ < in_.size() && (in_[at_] == '+' || in_[at_] == '-')) ++at_;
      if (at_ >= in_.size() || !(in_[at_] >= '0' && in_[at_] <= '9')) return Fail("a digit expected in the exponent");
      while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
    }
    const std::string text(in_.substr(start, at_ - start));
    v.kind = JsonValue::KIND::Number;
    v.number = std::strtod(text.c_str(), nullptr);
    v.integral = false;
    if (integral && std::fabs(v.number) < 9.2e18) {
      v.integral = true;
      v.integer = std::strtoll(text.c_str(), nullptr, 10);
    }
    return true;
  }

  std::string_view in_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& m : members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

bool ParseJson(std::string_view input, JsonValue& out, std::string& error) {
  Reader r(input);
  out = JsonValue{};
  if (r.Document(out)) return true;
  error = r.Error();
  return false;
}

}  // namespace qv::pjl
