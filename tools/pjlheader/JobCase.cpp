/*
 * Turns a JSON description of a print job into a JOB_CASE, checking each value before it is
 * stored. ReadJobCase parses the text and goes through the root object's members in order, one
 * branch per key. The "main" and "setup" blocks pass through ReadFields to ReadField, which checks
 * a field's place and width as well as its value. Failure is a false return and stops the reading
 * at the first fault; Integer and ReadClock leave the wording of the error to their callers.
 */
#include "JobCase.h"

#include <cstdint>
#include <cstdio>

#include "main_private_data.h"
#include "platform/devmode.h"
#include "printer_setup.h"

namespace qv::pjl {

namespace {

// Both bounds are inclusive, and `out` is written only on success.
bool Integer(const JsonValue& v, int64_t low, int64_t high, int64_t& out) {
  if (v.kind != JsonValue::KIND::Number || !v.integral || v.integer < low || v.integer > high) return false;
  out = v.integer;
  return true;
}

// "436:16", "8:32", "193:8" or "96:text:32", inside a block of `size` bytes from `first` on.
bool ReadField(const std::string& key, const JsonValue& v, DWORD first, DWORD size, BLOCK_FIELD& f, std::string& error) {
  unsigned offset = 0, width = 0;
  int used = 0;
  // Sets the message and returns false, so that each check can refuse in one return statement.
  const auto bad = [&](const std::string& why) {
    error = "\"" + key + "\": " + why;
    return false;
  };
  // %n stores how many characters were consumed and is not counted in sscanf's result. Comparing
  // it with the key's length refuses trailing text: "8:32x" converts both numbers but stops at 4
  // of 5 characters.
  if (std::sscanf(key.c_str(), "%u:text:%u%n", &offset, &width, &used) == 2 && used == static_cast<int>(key.size())) {
    if (v.kind != JsonValue::KIND::String) return bad("a text field takes a string");
    if (width == 0) return bad("a text field has a size");
    // A field of 32 bytes takes at most 31 bytes of text, leaving one for the terminator.
    if (v.text.size() >= width) return bad("the text does not fit its field with its terminator");
    f.size = width;
    f.text = v.text;
  } else if (std::sscanf(key.c_str(), "%u:%u%n", &offset, &width, &used) == 2 && used == static_cast<int>(key.size()) &&
             (width == 8 || width == 16 || width == 32)) {
    f.bits = static_cast<int>(width);
    // The range joins the signed and unsigned ones, so either spelling of a bit pattern is taken:
    // for 8 bits it is -128 to 255.
    const int64_t low = -(int64_t{1} << (width - 1)), high = (int64_t{1} << width) - 1;
    if (!Integer(v, low, high, f.value)) return bad("the value is not a whole number that fits " + std::to_string(width) + " bits");
    // From here on the width is in bytes, as it already is for a text field, so one bounds check
    // serves both forms.
    width /= 8;
  } else {
    return bad("a field is OFFSET:BITS (8, 16, 32) or OFFSET:text:SIZE");
  }
  if (offset < first) return bad("the block's header is not a setting");
  // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids the
  // overflow that offset + width could have. In a block of 20 bytes, "18:32" needs 4 bytes where 2
  // are left and is refused.
  if (offset > size || width > size - offset) return bad("the field lies outside the block");
  f.offset = offset;
  return true;
}

// A null `block` counts as one without fields. Fields read before a bad one stay in `out`, so the
// list is of use only after true.
bool ReadFields(const JsonValue* block, const char* name, DWORD first, DWORD size, std::vector<BLOCK_FIELD>& out,
                std::string& error) {
  if (block == nullptr) return true;
  if (block->kind != JsonValue::KIND::Object) {
    error = std::string("\"") + name + "\" is an object of fields";
    return false;
  }
  for (const auto& m : block->members) {
    const std::string& key = m.key;
    const JsonValue& v = m.value;
    BLOCK_FIELD f;
    if (!ReadField(key, v, first, size, f, error)) {
      error = std::string(name) + " " + error;
      return false;
    }
    out.push_back(std::move(f));
  }
  return true;
}

// "YYYY-MM-DD HH:MM:SS[.mmm]"
bool ReadClock(const std::string& text, SYSTEMTIME& t) {
  unsigned y, mo, d, h, mi, s, ms = 0;
  int used = 0;
  // Without a fraction the text must end where this scan does; otherwise the rest must be a point
  // and up to three digits, again with nothing after them.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return false;
  if (static_cast<size_t>(used) != text.size()) {
    int more = 0;
    if (std::sscanf(text.c_str() + used, ".%3u%n", &ms, &more) != 1 || static_cast<size_t>(used + more) != text.size()) {
      return false;
    }
  }
  // February has 29 here; the leap year test below takes that day away from other years. 1900
  // divides by 100 but not by 400 and is refused, 2000 is taken.
  static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays, so a month of 0 or 13 never reaches the table.
  if (y < 1601 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || s > 59) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return false;
  // The third member is the day of the week, which is left 0 and not worked out from the date.
  t = SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                 static_cast<WORD>(mi), static_cast<WORD>(s), static_cast<WORD>(ms)};
  return true;
}

}  // namespace

const std::vector<DEVMODE_FIELD>& DevModeFields() {
  static const std::vector<DEVMODE_FIELD> fields = {
      {"dmFields", offsetof(DEVMODEW, dmFields), 32},          {"dmOrientation", offsetof(DEVMODEW, dmOrientation), 16},
      {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), 16},    {"dmCopies", offsetof(DEVMODEW, dmCopies), 16},
      {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), 16},
      {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), 16},
      {"dmColor", offsetof(DEVMODEW, dmColor), 16},            {"dmDuplex", offsetof(DEVMODEW, dmDuplex), 16},
      {"dmYResolution", offsetof(DEVMODEW, dmYResolution), 16}, {"dmCollate", offsetof(DEVMODEW, dmCollate), 16},
      {"dmMediaType", offsetof(DEVMODEW, dmMediaType), 32},
  };
  return fields;
}

// `out` is reset once the root is known to be an object, so keys left out keep JOB_CASE's
// defaults. After a later failure it holds what was read up to then.
bool ReadJobCase(std::string_view json, JOB_CASE& out, std::string& error) {
  JsonValue root;
  if (!ParseJson(json, root, error)) return false;
  if (root.kind != JsonValue::KIND::Object) {
    error = "the description is one JSON object";
    return false;
  }
  out = JOB_CASE{};
  for (const auto& m : root.members) {
    const std::string& key = m.key;
    const JsonValue& v = m.value;
    const auto text = [&](std::string& to) {
      if (v.kind != JsonValue::KIND::String) {
        error = "\"" + key + "\" takes a string";
        return false;
      }
      to = v.text;
      return true;
    };
    if (key == "printer") {
      if (!text(out.printer)) return false;
      if (out.printer.empty() || out.printer.size() > 220) {
        error = "\"printer\" names an installed printer";
        return false;
      }
    } else if (key == "document") {
      if (!text(out.document)) return false;
      // size() counts bytes, so the limit is 381 bytes.
      if (out.document.size() > 127 * 3) {
        error = "\"document\" is longer than a document name can be";
        return false;
      }
    } else if (key == "header") {
      std::string h;
      if (!text(h)) return false;
      if (h != "full" && h != "short") {
        error = "\"header\" is \"full\" or \"short\"";
        return false;
      }
      out.shortHeader = h == "short";
    } else if (key == "language") {
      std::string l;
      if (!text(l)) return false;
      static const std::pair<const char*, int> kLanguages[] = {{"pclxl", 0}, {"pcl5c", 1}, {"pcl5e", 2}, {"pdf", 7}};
      bool found = false;
      for (const auto& [name, code] : kLanguages) {
        if (l == name) {
          out.language = code;
          found = true;
        }
      }
      if (!found) {
        error = "\"language\" is pclxl, pcl5c, pcl5e or pdf";
        return false;
      }
    } else if (key == "clock") {
      std::string c;
      if (!text(c)) return false;
      if (!ReadClock(c, out.clock)) {
        error = "\"clock\" is a local time \"YYYY-MM-DD HH:MM:SS[.mmm]\"";
        return false;
      }
      out.hasClock = true;
    } else if (key == "trailer") {
      if (v.kind != JsonValue::KIND::Bool) {
        error = "\"trailer\" is true or false";
        return false;
      }
      out.trailer = v.boolean;
    } else if (key == "base" || key == "devmode") {
      if (v.kind != JsonValue::KIND::Object) {
        error = "\"" + key + "\" is an object of values";
        return false;
      }
      for (const auto& member : v.members) {
        const std::string& name = member.key;
        const JsonValue& value = member.value;
        int64_t n = 0;
        // Signed and unsigned spellings are both taken and meet in the cast to LONG: -1 and
        // 4294967295 store the same value.
        if (!Integer(value, INT32_MIN, UINT32_MAX, n)) {
          error = key + " \"" + name + "\": a whole number of 32 bits";
          return false;
        }
        // Only devmode names are checked against the table; names under "base" are passed on as
        // given.
        if (key == "devmode") {
          bool known = false;
          for (const auto& f : DevModeFields()) known = known || name == f.name;
          if (!known) {
            error = "devmode \"" + name + "\": not a field this tool sets";
            return false;
          }
          out.devmode.emplace_back(name, static_cast<LONG>(n));
        } else {
          out.base.emplace_back(name, static_cast<LONG>(n));
        }
      }
    } else if (key == "main") {
      // Offsets below 16 belong to this block's header and are refused; for "setup" the limit is
      // 8.
      if (!ReadFields(&v, "main", 16, sizeof(MAIN_PRIVATE_DATA), out.main, error)) return false;
    } else if (key == "setup") {
      if (!ReadFields(&v, "setup", 8, PRINTER_SETUP_SIZE, out.setup, error)) return false;
    } else if (key == "handover") {
      if (v.kind != JsonValue::KIND::Object) {
        error = "\"handover\" is an object of values";
        return false;
      }
      for (const auto& member : v.members) {
        const std::string& name = member.key;
        const JsonValue& value = member.value;
        HAND_OVER h;
        h.name = name;
        int64_t n = 0;
        if (value.kind == JsonValue::KIND::String) {
          h.text = value.text;
        } else if (Integer(value, 0, UINT32_MAX, n)) {
          // isNumber tells which of `text` and `number` was filled. Unlike "base" values, a
          // negative number is refused.
          h.isNumber = true;
          h.number = static_cast<DWORD>(n);
        } else {
          error = "handover \"" + name + "\": a string or a whole number";
          return false;
        }
        out.handover.push_back(std::move(h));
      }
    } else {
      // Refusing unknown keys makes a misspelt one an error instead of a setting silently left at
      // its default.
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace qv::pjl
