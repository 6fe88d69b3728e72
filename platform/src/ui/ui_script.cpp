// The window-system script: parsing and running each step in the waiting modal loop.
#include "platform/ui_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <thread>

#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "ui_internal.h"

namespace qv::platform::ui {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a line into words; a double-quoted word may hold spaces. False for an open quote.
bool Words(std::string_view line, std::vector<std::string>& out, std::string& error) {
  // Words are appended without clearing out first, so callers pass an empty vector. A pair of
  // quotes with nothing between gives an empty word, which is how a step can name an empty text.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Inside quotes a backslash escapes only a quote or another backslash; before other
        // characters it is kept, so "C:\temp" needs no doubling. A path that ends in a backslash
        // must double that one, or the closing quote is taken as text.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.push_back(line[i + 1]);
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          w.push_back(line[i++]);
        }
      }
      if (!closed) return error = "a quote is not closed", false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w.push_back(line[i++]);
    }
    out.push_back(std::move(w));
  }
  return true;
}

// The text after the command word: one quoted word, or the rest of the line as written.
std::string Rest(std::string_view line, size_t skipWords, std::string& error, bool& ok) {
  std::vector<std::string> words;
  ok = Words(line, words, error);
  if (!ok) return {};
  size_t i = 0;
  // Steps over words in the raw line, since the lengths of the parsed words no longer match it
  // once quotes and escapes are taken out.
  for (size_t w = 0; w < skipWords; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') i += (line[i] == '\\' && i + 1 < line.size()) ? 2 : 1;
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string_view rest = line.substr(std::min(i, line.size()));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  // A rest that starts with a quote must be exactly one quoted word: type "a b" gives a b, while
  // type "a" b fails. Without a leading quote the rest is taken as it stands, closed inner quotes
  // and spaces included.
  if (!rest.empty() && rest.front() == '"') {
    std::vector<std::string> one;
    if (!Words(rest, one, error) || one.size() != 1) {
      ok = false;
      if (error.empty()) error = "more than one quoted text";
      return {};
    }
    return one[0];
  }
  return std::string(rest);
}

// Reads a decimal number with an optional minus, or a 0x hexadecimal one, and the whole text must
// be used up. The size is limited to 0x7FFFFFFF, so later casts to int cannot overflow. -5 gives
// -5 and 0x10 gives 16; 0x, +5, -0x10 and 12a fail with v unchanged.
bool Number(const std::string& s, long long& v) {
  if (s.empty()) return false;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const char* b = s.data() + (hex ? 2 : 0);
  const char* e = s.data() + s.size();
  bool neg = false;
  if (!hex && *b == '-') neg = true, ++b;
  unsigned long long u = 0;
  const auto r = std::from_chars(b, e, u, hex ? 16 : 10);
  if (r.ec != std::errc() || r.ptr != e || u > 0x7FFFFFFFull) return false;
  v = neg ? -static_cast<long long>(u) : static_cast<long long>(u);
  return true;
}

struct KeyName {
  const char* name;
  BYTE vk;
};
constexpr KeyName kKeys[] = {{"enter", VK_RETURN}, {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
                             {"tab", VK_TAB},      {"space", VK_SPACE},   {"up", VK_UP},         {"down", VK_DOWN},
                             {"left", VK_LEFT},    {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
                             {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"delete", VK_DELETE}, {"backspace", VK_BACK}};

// Peels modifiers off the front at each plus, then matches what is left as the key. Ctrl+Shift+F5
// is lowered, sets kControl and kShift, and f5 becomes VK_F1 + 4. vk is written only on success,
// while modifiers may hold a part of the text even on failure.
bool ParseKey(const std::string& text, BYTE& vk, UINT& modifiers) {
  modifiers = 0;
  std::string rest = Lower(text);
  for (;;) {
    const size_t plus = rest.find('+');
    // A plus at the very end is no separator: "ctrl+" leaves the loop whole and then matches no
    // key.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "shift") modifiers |= kShift;
    else if (mod == "ctrl" || mod == "control") modifiers |= kControl;
    else if (mod == "alt") modifiers |= kAlt;
    else return false;
    rest = rest.substr(plus + 1);
  }
  for (const auto& k : kKeys)
    if (rest == k.name) return vk = k.vk, true;
  // Needs two characters, so a plain f falls through to the letter case below.
  if (rest.size() >= 2 && rest[0] == 'f') {
    long long n = 0;
    if (Number(rest.substr(1), n) && n >= 1 && n <= 12) return vk = static_cast<BYTE>(VK_F1 + n - 1), true;
  }
  // The virtual key codes of letters and digits equal their upper-case ASCII codes, so a gives
  // 0x41.
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0])))
    return vk = static_cast<BYTE>(std::toupper(static_cast<unsigned char>(rest[0]))), true;
  return false;
}

// Argument limits, tested only in the last branch of ParseScript. Commands with a free text are
// checked in branches of their own, but must still be listed here to be known at all.
struct CommandShape {
  const char* name;
  size_t minArgs;
  size_t maxArgs;  // counted in words; the free texts are taken whole
};
constexpr CommandShape kShapes[] = {{"click", 1, 1}, {"type", 1, 1},  {"key", 1, 1},  {"select", 2, 2},  {"press", 1, 1},
                                    {"page", 1, 1},  {"file", 1, 1},  {"wait", 1, 1}, {"expect", 3, 3}, {"sleep", 1, 1}, {"toggle", 2, 2},
                                    {"drag", 2, 2},  {"rclick", 1, 2}, {"await", 3, 3}, {"fits", 0, 0}};

// A place for the mouse: a control id, or "ID/ITEM" for an item of it.
struct Place {
  std::string id;
  std::string item;  // empty: the control's centre
};

// Cuts at the first slash, so 5/a/b means item a/b of control 5. A word without a slash has an
// empty item.
Place SplitPlace(const std::string& word) {
  const size_t slash = word.find('/');
  if (slash == std::string::npos) return {word, {}};
  return {word.substr(0, slash), word.substr(slash + 1)};
}

}  // namespace

// Makes one step of each line that is neither blank nor a comment, and stops at the first bad line
// with its number in error. On failure steps still holds the lines before it. The checks made here
// let Run read numbers and keys without testing them again.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  int lineNo = 0;
  size_t start = 0;
  // The <= lets an empty last piece be read: when the text ends in a newline, start equals its
  // size once more and find gives npos. The breaks on end == text.size() are what end the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (lineNo > 100000) return error = "the script is too long", false;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
    line.remove_prefix(lead);
    if (line.empty() || line[0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    std::vector<std::string> words;
    std::string why;
    if (!Words(line, words, why)) return fail(why);
    ScriptStep step;
    step.line = lineNo;
    // words cannot be empty here, because the trimmed line holds at least one character that is
    // not blank.
    step.command = Lower(words[0]);
    const CommandShape* shape = nullptr;
    for (const auto& s : kShapes)
      if (step.command == s.name) shape = &s;
    if (!shape) return fail("unknown command \"" + words[0] + "\"");
    bool ok = true;
    // Commands whose last argument is a free text take the rest of the line.
    if (step.command == "type" || step.command == "file" || step.command == "wait" || step.command == "press") {
      std::string t = Rest(line, 1, why, ok);
      if (!ok) return fail(why);
      if (t.empty()) return fail(step.command + " needs a text");
      step.args = {t};
    } else if (step.command == "select" || step.command == "toggle" || step.command == "expect" ||
               step.command == "await") {
      const bool check = step.command == "expect" || step.command == "await";
      // The number of words before the free text, with the command counted: expect 12 text Hello
      // world gives 12 and text, then Hello world from Rest(line, 3).
      const size_t fixed = check ? 3 : 2;
      if (words.size() < fixed + 1) return fail(step.command + " needs more arguments");
      step.args.assign(words.begin() + 1, words.begin() + static_cast<long>(fixed));
      std::string t = Rest(line, fixed, why, ok);
      if (!ok) return fail(why);
      if (!check) {
        step.args.resize(1);
        step.args.push_back(Rest(line, 2, why, ok));
        if (step.args[1].empty()) return fail(step.command + " needs an item");
      } else {
        step.args.push_back(t);
      }
    } else if (step.command == "rclick" && words.size() > 2) {
      // The item's text may hold spaces, so it is the rest of the line and not just the third
      // word.
      step.args = {words[1], Rest(line, 2, why, ok)};
      if (!ok) return fail(why);
    } else {
      if (words.size() - 1 < shape->minArgs || words.size() - 1 > shape->maxArgs)
        return fail(step.command + " takes " + std::to_string(shape->minArgs) + " argument" + (shape->minArgs == 1 ? "" : "s"));
      step.args.assign(words.begin() + 1, words.end());
    }
    long long n = 0;
    // press is not in this list, because an argument that is no number is taken as the button's
    // caption.
    if ((step.command == "click" || step.command == "select" || step.command == "toggle" || step.command == "expect" ||
         step.command == "await") &&
        !Number(step.args[0], n))
      return fail("\"" + step.args[0] + "\" is not a control id");
    if (step.command == "drag") {
      for (const std::string& w : step.args) {
        const Place p = SplitPlace(w);
        if (!Number(p.id, n)) return fail("\"" + p.id + "\" is not a control id");
        // 12/ is refused, since an empty item would mean the control's centre to Locate.
        if (w.find('/') != std::string::npos && p.item.empty()) return fail("\"" + w + "\" names no item after the /");
      }
    }
    if (step.command == "rclick" && !Number(step.args[0], n)) return fail("\"" + step.args[0] + "\" is not a control id");
    if (step.command == "page" && (!Number(step.args[0], n) || n < 1 || n > 100)) return fail("page takes a number from 1");
    if (step.command == "sleep" && (!Number(step.args[0], n) || n < 0 || n > 3600000)) return fail("sleep takes milliseconds");
    BYTE vk = 0;
    UINT mods = 0;
    if (step.command == "key" && !ParseKey(step.args[0], vk, mods)) return fail("unknown key \"" + step.args[0] + "\"");
    if (step.command == "expect" || step.command == "await") {
      const std::string what = Lower(step.args[1]);
      if (what != "checked" && what != "text" && what != "enabled" && what != "count" && what != "drawn")
        return fail(step.command + " checks checked, text, enabled, drawn or count");
      // Stored in lower case because Check compares it with lower-case names.
      step.args[1] = what;
      // An empty value has a meaning for text alone: it checks that the control shows nothing.
      if (what != "text" && step.args[2].empty()) return fail(step.command + " needs a value");
      if (what == "count" && (!Number(step.args[2], n) || n < 0)) return fail("a count is a number");
    }
    steps.push_back(std::move(step));
    if (end == text.size()) break;
  }
  return true;
}

// Shared by the run and by each callback queued in Start, so it outlives the ScriptRun while
// callbacks are still held. Callbacks use references into steps, so the list must not change once
// Start has been called.
struct ScriptRun::State {
  std::vector<ScriptStep> steps;
  std::function<void(const ScriptStep&, HWND)> after;
  // One past the index of the last step begun, which Finish reads as the index of the first step
  // not reached.
  size_t ran = 0;
  bool failed = false;
  std::string error;
};

namespace {

// The result says whether the word was understood, and v its meaning; v is untouched for other
// words.
bool Truth(const std::string& s, bool& v) {
  const std::string l = Lower(s);
  if (l == "1" || l == "true" || l == "yes" || l == "checked") return v = true, true;
  if (l == "0" || l == "false" || l == "no" || l == "unchecked") return v = false, true;
  return false;
}

HWND Control(HWND window, const std::string& id, std::string& why) {
  long long n = 0;
  // The result is not tested, because ParseScript has refused ids that are no number.
  Number(id, n);
  // Pages of one dialog may use the same ids: the control shown wins over hidden ones.
  HWND c = nullptr;
  for (HWND k : FindWindows(window, WindowQuery{{}, std::nullopt, static_cast<int>(n), false})) {
    // The first match is kept as a fallback, so a hidden control is still found when none is
    // shown. Steps that point the mouse at a control test IsShown themselves.
    if (c == nullptr) c = k;
    if (IsShown(k)) {
      c = k;
      break;
    }
  }
  // Else a control of a shown window the waiting one owns, as the panel beside a sheet.
  if (!c) {
    for (HWND top : TopLevelWindows()) {
      if (IsWindowVisible(top) && GetWindow(top, GW_OWNER) == window &&
          (c = FindById(top, static_cast<int>(n))) != nullptr)
        break;
    }
  }
  if (!c) why = "no control " + id + " in \"" + Utf8FromU16(TextOf(window)) + "\"";
  return c;
}

// The control of a place and the point of its item (none for the control's centre); the
// control must be shown and enabled.
bool Locate(HWND window, const Place& place, HWND& h, std::optional<POINT>& at, std::string& why) {
  h = Control(window, place.id, why);
  if (!h) return false;
  if (!IsShown(h) || !IsWindowEnabled(h)) return why = "control " + place.id + " is hidden or disabled", false;
  // at is written only for a named item, so callers pass it in empty to mean the centre.
  if (place.item.empty()) return true;
  at = ItemPoint(h, U16FromUtf8(place.item));
  if (!at) return why = "no item " + place.item + " in control " + place.id, false;
  return true;
}

// An expect step's check of a control; false with what it shows instead.
bool Check(const ScriptStep& s, HWND window, std::string& why) {
  // await calls this again and again; each failure assigns why afresh, so the reason left is the
  // latest one.
  HWND h = Control(window, s.args[0], why);
  if (!h) return false;
  const std::string& what = s.args[1];
  const std::string& value = s.args[2];
  if (what == "count") {
    // A ComboBoxEx32 wraps the combo box that holds the items, and the message gives that inner
    // one.
    if (ClassOf(h) == u"ComboBoxEx32") h = reinterpret_cast<HWND>(SendMessageW(h, CBEM_GETCOMBOCONTROL, 0, 0));
    const size_t have = ItemTexts(h).size();
    if (std::to_string(have) != value) return why = "control " + s.args[0] + " holds " + std::to_string(have) + " items", false;
    return true;
  }
  if (what == "text") {
    // A tab strip's text is its chosen tab's.
    std::u16string shown = TextOf(h);
    if (CompareNoCase(ClassOf(h), u"SysTabControl32") == 0) {
      const std::vector<std::u16string> tabs = ItemTexts(h);
      const int at = SelectionOf(h);
      shown = at >= 0 && static_cast<size_t>(at) < tabs.size() ? tabs[static_cast<size_t>(at)] : std::u16string();
    }
    const std::string have = Utf8FromU16(shown);
    if (have != value) return why = "control " + s.args[0] + " shows \"" + have + "\"", false;
    return true;
  }
  bool want = false;
  long long n = 0;
  // A number from 0 to 2 is compared with the raw check state, so checked 2 asks for the third
  // state, BST_INDETERMINATE. Words such as true go on to the test further down, where the third
  // state counts as not checked.
  if (what == "checked" && Number(value, n) && n >= 0 && n <= 2) {
    if (CheckStateOf(h) != static_cast<UINT>(n)) return why = "control " + s.args[0] + " has check state " + std::to_string(CheckStateOf(h)), false;
    return true;
  }
  if (!Truth(value, want)) return why = "\"" + value + "\" is neither true nor false", false;
  if (what == "drawn") {
    const bool have = IsShown(h) && ShowsAsDrawn(h);
    if (have != want) return why = "control " + s.args[0] + (have ? " shows as it draws itself" : " does not show as it draws itself"), false;
    return true;
  }
  // Only checked and enabled are left by now, as the parser lets no other name through.
  const bool have = what == "checked" ? CheckStateOf(h) == BST_CHECKED : IsWindowEnabled(h) != FALSE;
  if (have != want) return why = "control " + s.args[0] + " is " + (have ? "" : "not ") + what, false;
  return true;
}

constexpr int kAwaitMs = 10000;

// Runs one step in the window that waits; false with the reason.
bool Run(const ScriptStep& s, HWND window, std::string& why) {
  // A chain of commands in which each branch returns. A new command needs a row in kShapes, its
  // argument checks in ParseScript and a branch here.
  const std::string& c = s.command;
  if (c == "click") {
    HWND h = Control(window, s.args[0], why);
    if (!h) return false;
    if (!IsShown(h) || !IsWindowEnabled(h)) return why = "control " + s.args[0] + " is hidden or disabled", false;
    if (!Click(h)) return why = "the click on control " + s.args[0] + " reached no window", false;
    return true;
  }
  if (c == "type") {
    // Typing goes to the focus and not to the waiting window, so the focus must already be in the
    // right control.
    HWND focus = GetFocus();
    if (!focus) return why = "no window has the focus", false;
    TypeText(focus, U16FromUtf8(s.args[0]));
    return true;
  }
  if (c == "key") {
    BYTE vk = 0;
    UINT mods = 0;
    ParseKey(s.args[0], vk, mods);
    PressKey(vk, mods);
    return true;
  }
  if (c == "select") {
    HWND h = Control(window, s.args[0], why);
    if (!h) return false;
    if (ClassOf(h) == u"ComboBoxEx32") h = reinterpret_cast<HWND>(SendMessageW(h, CBEM_GETCOMBOCONTROL, 0, 0));
    long long n = 0;
    // An item that Number accepts is passed as a number and not as a text: select 12 3 calls
    // Select with 3, and select 12 Blue calls SelectText.
    const bool ok = Number(s.args[1], n) ? Select(h, static_cast<int>(n)) : SelectText(h, U16FromUtf8(s.args[1]));
    if (!ok) why = "no item " + s.args[1] + " in control " + s.args[0];
    return ok;
  }
  if (c == "toggle") {
    HWND h = Control(window, s.args[0], why);
    if (!h) return false;
    if (!IsShown(h) || !IsWindowEnabled(h)) return why = "control " + s.args[0] + " is hidden or disabled", false;
    if (!ClickItemCheckBox(h, U16FromUtf8(s.args[1])))
      return why = "no check box of item " + s.args[1] + " in control " + s.args[0], false;
    return true;
  }
  if (c == "drag") {
    HWND from = nullptr, to = nullptr;
    std::optional<POINT> fromAt, toAt;
    // Both ends are located before the mouse is used, so a bad target leaves the source untouched.
    if (!Locate(window, SplitPlace(s.args[0]), from, fromAt, why) || !Locate(window, SplitPlace(s.args[1]), to, toAt, why))
      return false;
    if (!Drag(from, fromAt, to, toAt)) return why = "the drag from " + s.args[0] + " reached no window", false;
    return true;
  }
  if (c == "rclick") {
    HWND h = nullptr;
    std::optional<POINT> at;
    if (!Locate(window, Place{s.args[0], s.args.size() > 1 ? s.args[1] : std::string()}, h, at, why)) return false;
    if (!Click(h, at, MouseButton::kRight)) return why = "the right click on control " + s.args[0] + " reached no window", false;
    return true;
  }
  if (c == "press") {
    long long n = 0;
    HWND b = nullptr;
    // A number is taken as a control id, so a button whose caption is a number can be pressed only
    // by its id.
    if (Number(s.args[0], n)) {
      b = FindById(window, static_cast<int>(n));
    } else {
      for (HWND k : FindWindows(window, WindowQuery{u"Button", U16FromUtf8(s.args[0]), std::nullopt, true})) b = b ? b : k;
    }
    if (!b) return why = "no button " + s.args[0], false;
    if (!PressButton(b)) return why = "button " + s.args[0] + " is disabled", false;
    return true;
  }
  if (c == "page") {
    long long n = 0;
    Number(s.args[0], n);
    // The sheet is the top-level window above the one waiting; its tab control tells a property
    // sheet from other dialogs.
    HWND sheet = GetAncestor(window, GA_ROOT);
    if (!GetDlgItem(sheet, kSheetTabId)) return why = "the window waiting is no property sheet", false;
    // The script counts pages from 1 and PSM_SETCURSEL from 0, so page 1 sends 0.
    if (!SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(n - 1), 0)) return why = "page " + s.args[0] + " cannot be shown", false;
    return true;
  }
  if (c == "file") {
    HWND edit = FindById(window, kFileNameEditId);
    if (!edit) return why = "the window waiting is no file dialog", false;
    SetWindowTextW(edit, U16FromUtf8(s.args[0]).c_str());
    return PressButton(GetDlgItem(window, IDOK));
  }
  if (c == "wait") {
    const std::u16string want = U16FromUtf8(s.args[0]), have = TextOf(GetAncestor(window, GA_ROOT));
    if (have != want) return why = "the window waiting is \"" + Utf8FromU16(have) + "\"", false;
    return true;
  }
  if (c == "expect") return Check(s, window, why);
  if (c == "fits") {
    // The waiting window and the shown windows it owns, as the panel beside a sheet.
    const HWND root = GetAncestor(window, GA_ROOT);
    std::vector<HWND> windows{root};
    for (HWND top : TopLevelWindows())
      if (top != root && IsWindowVisible(top) && GetWindow(top, GW_OWNER) == root) windows.push_back(top);
    // Gathers the cut texts of all these windows before failing, so one run shows the whole list.
    // An entry reads: control 5 item 2 column 1 "Name" needs 80x16, has 60x16. Without an item,
    // the word header takes the place of column.
    std::string cut;
    for (HWND w : windows) {
      for (const CutText& t : FindCutTexts(w)) {
        cut += (cut.empty() ? " control " : "; control ") + std::to_string(t.id);
        if (t.item >= 0) cut += " item " + std::to_string(t.item);
        if (t.subItem >= 0) cut += (t.item >= 0 ? " column " : " header ") + std::to_string(t.subItem);
        cut += " \"" + Utf8FromU16(t.text) + "\" needs " + std::to_string(t.needed.cx) + "x" + std::to_string(t.needed.cy) +
               ", has " + std::to_string(t.room.cx) + "x" + std::to_string(t.room.cy);
      }
    }
    if (!cut.empty()) return why = "texts cut in \"" + Utf8FromU16(TextOf(root)) + "\":" + cut, false;
    return true;
  }
  if (c == "await") {
    // What another thread or the network brings (rows of a search, a status): the thread's
    // messages are handled while waiting, for at most kAwaitMs of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAwaitMs);
    for (;;) {
      // Pumping before the check lets messages already queued take effect. The deadline is tested
      // after the check, so at least one check is made.
      Pump();
      if (Check(s, window, why)) return true;
      if (std::chrono::steady_clock::now() >= deadline) return why += " after " + std::to_string(kAwaitMs) + " ms", false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (c == "sleep") {
    long long n = 0;
    Number(s.args[0], n);
    // The clock is advanced instead of the thread waiting, and Pump then handles the messages this
    // brings.
    AdvanceClock(static_cast<DWORD>(n));
    Pump();
    return true;
  }
  return why = "unknown command", false;
}

}  // namespace

ScriptRun::ScriptRun(std::vector<ScriptStep> steps) : state_(std::make_shared<State>()) { state_->steps = std::move(steps); }
ScriptRun::~ScriptRun() = default;

void ScriptRun::OnStep(std::function<void(const ScriptStep&, HWND)> after) { state_->after = std::move(after); }

// Queues one WhenModal callback for each step, in script order. Each holds the state through a
// shared pointer of its own and the step's index by value.
void ScriptRun::Start() {
  for (size_t i = 0; i < state_->steps.size(); ++i) {
    std::shared_ptr<State> st = state_;
    WhenModal([st, i](HWND window) {
      if (st->failed) {
        // The run stopped: the loops still open end as cancelled.
        EndDialog(window, IDCANCEL);
        return;
      }
      const ScriptStep& s = st->steps[i];
      // Set before Run: if the step opens a window whose loop runs later steps, writing it
      // afterwards would turn the count back.
      st->ran = i + 1;
      std::string why;
      if (!Run(s, window, why)) {
        st->failed = true;
        st->error = "line " + std::to_string(s.line) + ": " + s.command + ": " + why;
        // The failing step may already have closed the window.
        if (IsWindow(window)) EndDialog(window, IDCANCEL);
        return;
      }
      // Called only after a step that succeeded. If the step closed its window, the modal window
      // now on top is passed instead.
      if (st->after) st->after(s, IsWindow(window) ? window : TopModalWindow());
    });
  }
}

// A failed step is reported before steps that were not reached, because a failure leaves the later
// steps undone too.
bool ScriptRun::Finish(std::string& error) {
  ResetModalScript();
  if (state_->failed) return error = state_->error, false;
  if (state_->ran < state_->steps.size()) {
    // With five steps and ran at 3, steps 0 to 2 were begun and steps[3] is the one named.
    const ScriptStep& s = state_->steps[state_->ran];
    error = "line " + std::to_string(s.line) + ": " + s.command + ": no window was waiting for this step";
    return false;
  }
  return true;
}

}  // namespace qv::platform::ui
