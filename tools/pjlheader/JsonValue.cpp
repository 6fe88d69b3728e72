#include "JsonValue.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace qv::pjl {

namespace {

constexpr std::size_t kMaxInput = 1u << 20;
constexpr std::size_t kMaxDepth = 32;

// Builds the value tree from nlohmann-json's SAX events, so that keys keep the order written, a
// repeated key and a nesting past the limit are refused where they stand, and numbers keep
// whether they were written as integers.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(JsonValue& root) : root_(root) {}
  const std::string& Error() const { return error_; }

  bool null() override { return Put(JsonValue{}); }
  bool boolean(bool b) override {
    JsonValue v;
    v.kind = JsonValue::KIND::Bool;
    v.boolean = b;
    return Put(std::move(v));
  }
  bool number_integer(number_integer_t n) override { return Number(static_cast<double>(n), true, n); }
  bool number_unsigned(number_unsigned_t n) override {
    return Number(static_cast<double>(n), n <= static_cast<number_unsigned_t>(INT64_MAX), static_cast<int64_t>(n));
  }
  bool number_float(number_float_t f, const string_t&) override { return Number(f, false, 0); }
  bool string(string_t& s) override {
    JsonValue v;
    v.kind = JsonValue::KIND::String;
    v.text = std::move(s);
    return Put(std::move(v));
  }
  bool binary(binary_t&) override { return Fail("binary data is not JSON"); }
  bool start_object(std::size_t) override { return Open(JsonValue::KIND::Object); }
  bool key(string_t& k) override {
    JsonValue* object = open_.back();
    if (object->Find(k) != nullptr) return Fail("the key \"" + k + "\" is given twice");
    object->members.push_back(JsonMember{std::move(k), JsonValue{}});
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::KIND::Array); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    // The library's own words, without its "[json.exception...] parse error at ...:" prefix.
    std::string what = e.what();
    const std::size_t colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    at_ = position > 0 ? position - 1 : 0;
    return Fail(what);
  }

 private:
  // Where the next value goes: the root, the array's next item or the object's last key.
  JsonValue* Slot() {
    if (open_.empty()) return &root_;
    JsonValue* parent = open_.back();
    if (parent->kind == JsonValue::KIND::Array) {
      parent->items.emplace_back();
      return &parent->items.back();
    }
    return &parent->members.back().value;
  }
  bool Put(JsonValue&& v) {
    *Slot() = std::move(v);
    return true;
  }
  bool Number(double value, bool integer, int64_t n) {
    JsonValue v;
    v.kind = JsonValue::KIND::Number;
    v.number = value;
    if (integer && std::fabs(value) < 9.2e18) {
      v.integral = true;
      v.integer = n;
    }
    return Put(std::move(v));
  }
  bool Open(JsonValue::KIND kind) {
    if (open_.size() >= kMaxDepth) return Fail("nested deeper than 32 levels");
    JsonValue* v = Slot();
    v->kind = kind;
    open_.push_back(v);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = (at_ != std::string::npos ? "offset " + std::to_string(at_) + ": " : "") + what;
    return false;
  }

  JsonValue& root_;
  // The arrays and objects being filled, innermost last: pointers stay valid because a value is
  // only added to the innermost one.
  std::vector<JsonValue*> open_;
  std::size_t at_ = std::string::npos;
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
  out = JsonValue{};
  if (input.size() > kMaxInput) {
    error = "offset 0: the description is larger than 1 MiB";
    return false;
  }
  Builder builder(out);
  if (nlohmann::json::sax_parse(input, &builder, nlohmann::json::input_format_t::json, true)) return true;
  error = builder.Error().empty() ? "not JSON" : builder.Error();
  out = JsonValue{};
  return false;
}

}  // namespace qv::pjl
