// Message queues per thread: sent messages (across threads the sender waits), posted
// messages, WM_PAINT and WM_TIMER made when asked for, the quit flag, and the modal idle hook.
#include <algorithm>
#include <cstring>

#include "platform/config.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// Moves messages between threads and hands them to window procedures. Each thread gets a
// ThreadQueue on first use, held in one registry; senders and posters append under the target
// queue's own lock and notify it. GetMessageW and PeekMessageW go through Take, which answers sent
// messages first and then looks for a posted message, the quit flag, a paint and a due timer;
// DispatchMessageW then calls the procedure. Procedures run with no queue lock held, since they
// may send, post or set timers themselves.
struct Queues {
  std::mutex lock;
  std::map<DWORD, std::unique_ptr<ThreadQueue>> byThread;
  IdleHook idle;
};

Queues& Q() {
  // Never deleted, so threads still running while the process exits do not find a destroyed
  // registry.
  static Queues* q = new Queues;
  return *q;
}

// Caches the registry entry so that only a thread's first call takes the registry lock. The
// entries are held by unique_ptr and not erased here, so the pointer stays good while the map
// grows.
thread_local ThreadQueue* t_queue = nullptr;
// A count and not a flag: a procedure answering another thread's message may itself wait in SendTo
// and answer a further one, and the inner return must not clear the outer state.
thread_local int t_inSendFromOther = 0;

// 0 and 0 mean no filter; otherwise both ends are included.
bool InFilter(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool WindowMatches(HWND want, HWND got) { return !want || want == got || IsChild(want, got); }

}  // namespace

ThreadQueue& CurrentQueue() {
  if (t_queue) return *t_queue;
  std::lock_guard<std::mutex> lock(Q().lock);
  auto& slot = Q().byThread[GetCurrentThreadId()];
  if (!slot) {
    slot = std::make_unique<ThreadQueue>();
    slot->thread = GetCurrentThreadId();
  }
  t_queue = slot.get();
  return *t_queue;
}

// Null for a thread that has not yet called CurrentQueue; senders and posters treat that as
// failure and do not create a queue for it.
ThreadQueue* QueueOf(DWORD thread) {
  std::lock_guard<std::mutex> lock(Q().lock);
  auto it = Q().byThread.find(thread);
  return it == Q().byThread.end() ? nullptr : it->second.get();
}

void Wake(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.m);
  q.cv.notify_all();
}

// Runs the messages other threads have sent to this queue, oldest first, including those that
// arrive meanwhile. Must be called on the queue's own thread, without its lock. Returns whether
// there were any.
bool ProcessSent(ThreadQueue& q) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      // The lock covers only the removal, so the procedure below can use this queue again.
      std::lock_guard<std::mutex> lock(q.m);
      if (q.sent.empty()) break;
      s = q.sent.front();
      q.sent.pop_front();
    }
    any = true;
    LRESULT r = 0;
    // The window may have been destroyed since the send; the sender is still answered, with 0, or
    // it would wait on.
    if (Window* w = Find(s->hwnd, false)) {
      ++t_inSendFromOther;
      r = CallProc(w, s->msg, s->wParam, s->lParam);
      --t_inSendFromOther;
    }
    if (s->from) {
      // The result is written under the sender's lock, the one it holds while testing done, so the
      // wake-up cannot fall between its test and its wait.
      std::lock_guard<std::mutex> lock(s->from->m);
      s->result = r;
      s->done = true;
      s->from->cv.notify_all();
    }
  }
  return any;
}

// Works on the calling thread's queue, so it has to run on the window's own thread. Messages
// already sent stay queued; ProcessSent answers them with 0 once the window is gone.
void DropWindowMessages(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 q.posted.end());
}

void KillWindowTimers(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
}

void SetIdleHook(IdleHook hook) {
  std::lock_guard<std::mutex> lock(Q().lock);
  Q().idle = std::move(hook);
}

bool HasIdleHook() {
  std::lock_guard<std::mutex> lock(Q().lock);
  return static_cast<bool>(Q().idle);
}

void RunIdleHook(HWND dialog) {
  // Called from a copy with the lock released: a hook that calls SetIdleHook or HasIdleHook would
  // otherwise block on the lock its own thread holds.
  IdleHook hook;
  {
    std::lock_guard<std::mutex> lock(Q().lock);
    hook = Q().idle;
  }
  if (hook) hook(dialog);
}

void AdvanceClock(DWORD ms) {
  auto& cfg = Config();
  // The first call pins the clock to the present, and later calls add to that: two calls with 500
  // put it 1000 ms past the start.
  if (!cfg.fixedTime) cfg.fixedTime = std::chrono::system_clock::now();
  *cfg.fixedTime += std::chrono::milliseconds(ms);
  std::lock_guard<std::mutex> lock(Q().lock);
  // Sleeping threads have to look at their timers again. The registry lock is taken before a
  // queue's lock here; taking them the other way round elsewhere could deadlock.
  for (auto& [id, q] : Q().byThread) Wake(*q);
}

// ---- procedures and the character sets -----------------------------------------------------

namespace {

// SendMessageA holds the same list for the opposite conversion. A message added to only one of
// them would reach an ANSI procedure with wide text, or a wide one with ANSI text.
bool IsTextIn(UINT msg) {
  return msg == WM_SETTEXT || msg == CB_ADDSTRING || msg == CB_INSERTSTRING || msg == CB_FINDSTRING ||
         msg == CB_FINDSTRINGEXACT || msg == CB_SELECTSTRING || msg == LB_ADDSTRING || msg == LB_INSERTSTRING ||
         msg == LB_FINDSTRING || msg == LB_FINDSTRINGEXACT || msg == LB_SELECTSTRING || msg == EM_REPLACESEL;
}

}  // namespace

// An ANSI procedure gets ANSI texts for the messages that carry them in; the wide texts a
// window hands back are converted on the way out by the A senders.
LRESULT CallProcAs(WNDPROC proc, bool ansi, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  // Values below 0x10000 are numbers or atoms in place of a pointer and go through unchanged.
  if (ansi && IsTextIn(msg) && lParam && !IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(lParam))) {
    // The converted text lives only until the procedure returns, so a procedure that wants to keep
    // it must copy it.
    const std::string a = qv::CodePageFromU16(CP_ACP, FromPtr(reinterpret_cast<LPCWSTR>(lParam)));
    return proc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(a.c_str()));
  }
  if (ansi && msg == WM_GETTEXT && lParam && wParam > 0) {
    // wParam counts characters, and one may take two bytes in the code page. For wParam 10 the
    // procedure may fill 20 bytes; the widened text is then cut to 9 characters plus the
    // terminator.
    std::string a(static_cast<size_t>(wParam) * 2 + 1, '\0');
    proc(hwnd, msg, wParam * 2, reinterpret_cast<LPARAM>(a.data()));
    a.resize(std::strlen(a.c_str()));
    std::u16string w = qv::U16FromCodePage(CP_ACP, a);
    const size_t n = std::min(w.size(), static_cast<size_t>(wParam) - 1);
    auto* out = reinterpret_cast<WCHAR*>(lParam);
    std::copy(w.begin(), w.begin() + static_cast<long>(n), out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
  }
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProcAs(w->proc, w->ansiProc, w->hwnd, msg, wParam, lParam);
}

}  // namespace qv::platform::ui

using namespace qv::platform::ui;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProcAs(proc, IsAnsiProc(proc), hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

namespace {

LRESULT SendTo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool* timedOut) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // On its own thread the message goes straight to the procedure; queueing it would make the
  // thread wait for itself.
  if (w->thread == GetCurrentThreadId()) return CallProc(w, msg, wParam, lParam);
  ThreadQueue* target = QueueOf(w->thread);
  if (!target) return 0;
  ThreadQueue& me = CurrentQueue();
  // Shared, because after a timeout the sender leaves while the receiver may still be working on
  // the message.
  auto s = std::make_shared<SentMessage>();
  *s = SentMessage{hwnd, msg, wParam, lParam, 0, false, &me};
  {
    std::lock_guard<std::mutex> lock(target->m);
    target->sent.push_back(s);
    target->cv.notify_all();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // While it waits, this thread answers what others send to it.
    ProcessSent(me);
    std::unique_lock<std::mutex> lock(me.m);
    // Tested under this queue's lock, which ProcessSent also takes to set done.
    if (s->done) return s->result;
    // A message that came in after ProcessSent returned is answered before sleeping; otherwise two
    // threads sending to each other could both wait forever.
    if (!me.sent.empty()) continue;
    if (timeoutMs == INFINITE) {
      me.cv.wait(lock);
    } else if (me.cv.wait_until(lock, deadline) == std::cv_status::timeout && !s->done) {
      // Too late: the answer, if it comes, goes nowhere.
      s->from = nullptr;
      if (timedOut) *timedOut = true;
      // This lock is released before the target's is taken: two threads timing out on each other
      // would otherwise each hold one lock and want the other.
      lock.unlock();
      std::lock_guard<std::mutex> tl(target->m);
      auto& v = target->sent;
      // If the receiver has not started on the message, it never will; if it has already taken it,
      // there is nothing to remove.
      v.erase(std::remove(v.begin(), v.end(), s), v.end());
      return 0;
    }
  }
}

std::u16string ToWide(LPARAM lParam) {
  return qv::U16FromCodePage(CP_ACP, reinterpret_cast<LPCSTR>(lParam));
}

bool IsTextOut(UINT msg) { return msg == WM_GETTEXT || msg == CB_GETLBTEXT || msg == LB_GETTEXT; }

}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendTo(hwnd, msg, wParam, lParam, INFINITE, nullptr);
}

// Texts going in are widened; texts coming back are narrowed into the caller's buffer.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool textIn = msg == WM_SETTEXT || msg == CB_ADDSTRING || msg == CB_INSERTSTRING || msg == CB_FINDSTRING ||
                      msg == CB_FINDSTRINGEXACT || msg == CB_SELECTSTRING || msg == LB_ADDSTRING ||
                      msg == LB_INSERTSTRING || msg == LB_FINDSTRING || msg == LB_FINDSTRINGEXACT ||
                      msg == LB_SELECTSTRING || msg == EM_REPLACESEL;
  if (textIn && lParam) {
    const std::u16string w = ToWide(lParam);
    return SendMessageW(hwnd, msg, wParam, reinterpret_cast<LPARAM>(w.c_str()));
  }
  if (IsTextOut(msg) && lParam) {
    std::u16string buf;
    if (msg == WM_GETTEXT) {
      // Asks for the full length first, so that the cut to the caller's size is made on the
      // narrowed text and not on the wide one.
      buf.assign(static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
      SendMessageW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    } else {
      const UINT lenMsg = msg == CB_GETLBTEXT ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
      const LRESULT n = SendMessageW(hwnd, lenMsg, wParam, 0);
      // A negative length is the control's error, such as a bad index, and is passed on with the
      // caller's buffer untouched.
      if (n < 0) return n;
      buf.assign(static_cast<size_t>(n) + 1, u'\0');
      SendMessageW(hwnd, msg, wParam, reinterpret_cast<LPARAM>(buf.data()));
    }
    buf.resize(std::char_traits<char16_t>::length(buf.c_str()));
    std::string a = qv::CodePageFromU16(CP_ACP, buf);
    auto* out = reinterpret_cast<char*>(lParam);
    size_t n = a.size();
    if (msg == WM_GETTEXT) {
      if (wParam == 0) return 0;
      // wParam is the buffer size with the terminator: "Hello" into 4 bytes gives "Hel", a zero
      // and a return of 3. The list and combo messages carry no size, so there the caller's buffer
      // must hold the whole text.
      n = std::min(n, static_cast<size_t>(wParam) - 1);
    }
    std::memcpy(out, a.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
  }
  if (msg == WM_GETTEXTLENGTH) {
    std::string a(static_cast<size_t>(SendMessageA(hwnd, WM_GETTEXT, 0x10000, 0)), '\0');
    std::u16string buf(static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    SendMessageW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(std::char_traits<char16_t>::length(buf.c_str()));
    return static_cast<LRESULT>(qv::CodePageFromU16(CP_ACP, buf).size());
  }
  return SendMessageW(hwnd, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
  bool timedOut = false;
  if (!Find(hwnd)) return 0;
  const LRESULT r = SendTo(hwnd, msg, wParam, lParam, timeout, &timedOut);
  // A real answer may also be 0, so the timeout is told by its own flag and not by the result.
  if (timedOut) return SetLastError(ERROR_TIMEOUT), 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->thread == GetCurrentThreadId()) {
    CallProc(w, msg, wParam, lParam);
    return TRUE;
  }
  return PostMessageW(hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() { return t_inSendFromOther > 0; }
BOOL ReplyMessage(LRESULT) { return FALSE; }

namespace {

BOOL PostTo(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), POINT{0, 0}};
  // The cursor position is taken when the message is posted, not when it is read, which is what
  // GetMessagePos later reports.
  GetCursorPos(&m.pt);
  std::lock_guard<std::mutex> lock(q.m);
  q.posted.push_back(m);
  q.cv.notify_all();
  return TRUE;
}

}  // namespace

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread's own queue and has only the message
  // loop to handle it.
  if (!hwnd) return PostTo(CurrentQueue(), nullptr, msg, wParam, lParam);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  ThreadQueue* q = QueueOf(w->thread);
  if (!q) return FALSE;
  return PostTo(*q, hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessageW(hwnd, msg, wParam, lParam); }

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue* q = QueueOf(threadId);
  if (!q) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return PostTo(*q, nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  // A flag and not a queued message, so what is already posted is delivered first. A second call
  // before it is read only replaces the exit code.
  q.quit = true;
  q.quitCode = exitCode;
  q.cv.notify_all();
}

namespace {

// One look at the queue in Windows' order. False when nothing matched.
bool Take(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  ThreadQueue& q = CurrentQueue();
  // Sent messages are answered on each look, even when the filter matches nothing, so a sender
  // does not depend on what this thread asks for.
  ProcessSent(q);
  {
    std::lock_guard<std::mutex> lock(q.m);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!InFilter(it->message, lo, hi) || !WindowMatches(hwnd, it->hwnd)) continue;
      *out = *it;
      if (remove) q.posted.erase(it);
      q.last = *out;
      if (remove && out->message >= WM_KEYFIRST && out->message <= WM_KEYLAST) {
        const BYTE vk = static_cast<BYTE>(out->wParam);
        const bool down = out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN;
        const bool up = out->message == WM_KEYUP || out->message == WM_SYSKEYUP;
        if (down) {
          // The low bit is the toggle and flips only when the key was up. From 0x00, down gives
          // 0x81, a repeat leaves 0x81, up gives 0x01, and the next down gives 0x80. A peek
          // without removal changes nothing, so a key is not counted twice.
          if (!(q.keys[vk] & 0x80)) q.keys[vk] ^= 0x01;
          q.keys[vk] |= 0x80;
        } else if (up) {
          q.keys[vk] &= static_cast<BYTE>(~0x80);
        }
      }
      return true;
    }
    // The window filter is not applied to WM_QUIT, only the message range; a loop that asks for
    // other messages leaves the flag set for a later one.
    if (q.quit && InFilter(WM_QUIT, lo, hi)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, POINT{0, 0}};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (InFilter(WM_PAINT, lo, hi)) {
    // Nothing is removed for a paint: the window is offered again until it is validated, even with
    // PM_REMOVE.
    if (HWND p = NextWindowToPaint(GetCurrentThreadId()); p && WindowMatches(hwnd, p)) {
      *out = MSG{p, WM_PAINT, 0, 0, 0, POINT{0, 0}};
      return true;
    }
  }
  if (InFilter(WM_TIMER, lo, hi)) {
    const auto now = qv::platform::Now();
    std::lock_guard<std::mutex> lock(q.m);
    for (auto& t : q.timers) {
      // Timers bound to a window the caller did not ask for stay due and come with a later look.
      if (t.due > now || !WindowMatches(hwnd, t.hwnd)) continue;
      *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, POINT{0, 0}};
      // Counted from now and not from the old due time, so missed ticks do not pile up: a 100 ms
      // timer first read 350 ms late gives one message and is next due 100 ms after that.
      if (remove) t.due = now + std::chrono::milliseconds(std::max<UINT>(t.elapse, 10));
      return true;
    }
  }
  return false;
}

void WaitForAnything() {
  ThreadQueue& q = CurrentQueue();
  std::unique_lock<std::mutex> lock(q.m);
  // Tested under the lock that posters and senders hold, so a message arriving just before the
  // wait is not missed.
  if (!q.posted.empty() || !q.sent.empty() || q.quit) return;
  // Painting and timers are not in the queue: look again after a while.
  q.cv.wait_for(lock, std::chrono::milliseconds(q.timers.empty() ? 200 : 5));
}

// After the context-help button, the next click inside that window asks for help on the
// control under it (WM_HELP, which climbs to the dialog) instead of acting; the button
// release goes too. A click elsewhere leaves help mode.
bool HelpModeClick(const MSG& m) {
  ThreadQueue& q = CurrentQueue();
  // The release belongs to the click that asked for help; passed on, it would reach a control that
  // never saw the button go down.
  if (q.helpSwallowUp && (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP)) {
    q.helpSwallowUp = false;
    return true;
  }
  if (!q.helpMode || (m.message != WM_LBUTTONDOWN && m.message != WM_NCLBUTTONDOWN && m.message != WM_RBUTTONDOWN))
    return false;
  HWND mode = q.helpMode;
  // Cleared before the click is judged, so a right click, a click on the frame or one in another
  // top-level window also ends help mode and then acts as usual.
  q.helpMode = nullptr;
  if (m.message != WM_LBUTTONDOWN || RootOf(m.hwnd) != mode) return false;
  q.helpSwallowUp = true;
  Window* w = Find(m.hwnd, false);
  POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  ClientToScreen(m.hwnd, &pt);
  HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(w ? w->id : 0), m.hwnd, w ? w->helpId : 0, pt};
  SendMessageW(m.hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
  return true;
}

}  // namespace

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  if (!msg) return FALSE;
  return Take(msg, hwnd, lo, hi, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT flags) { return PeekMessageW(msg, hwnd, lo, hi, flags); }

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
  if (!msg) return -1;
  // -1 is an error, not the end of the loop, and is nonzero: a caller that tests only for nonzero
  // would go on.
  if (hwnd && !Find(hwnd)) return -1;
  while (!Take(msg, hwnd, lo, hi, true)) WaitForAnything();
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi) { return GetMessageW(msg, hwnd, lo, hi); }

BOOL WaitMessage() {
  MSG m;
  // One bounded wait, so it may return with nothing to read; callers have to look again.
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) WaitForAnything();
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A thread timer (no window) has only its procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    // The timer's procedure takes the place of the window procedure, which does not see this
    // WM_TIMER.
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  if (HelpModeClick(*msg)) return 0;
  const LRESULT r = CallProc(w, msg->message, msg->wParam, msg->lParam);
  // Looked up again because the procedure may have destroyed the window, which would leave w
  // dangling.
  if (msg->message == WM_PAINT && (w = Find(msg->hwnd, false)) && w->needPaint) {
    // A procedure that did not validate is not asked again and again.
    ValidateRect(msg->hwnd, nullptr);
  }
  return r;
}

LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }

// last is set only when Take finds a posted message, even by a peek that leaves it in the queue;
// paints, timers and WM_QUIT leave the earlier time and position in place.
LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue().last.time); }

DWORD GetMessagePos() {
  const POINT p = CurrentQueue().last.pt;
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex lock;
  static std::vector<std::u16string> names;
  if (!name || !*name) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  std::lock_guard<std::mutex> l(lock);
  const std::u16string n = FromPtr(name);
  // Names differing only in case share an id. The list only grows, so an id stays valid: the first
  // name gets 0xC000, the second 0xC001.
  for (size_t i = 0; i < names.size(); ++i)
    if (CompareNoCase(names[i], n) == 0) return static_cast<UINT>(0xC000 + i);
  names.push_back(n);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

// ---- timers --------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // A timer is kept in the queue of the calling thread, and a window's messages are read by its
    // own thread, so a timer set from elsewhere would not reach it.
    if (w->thread != GetCurrentThreadId()) return SetLastError(ERROR_ACCESS_DENIED), 0;
  }
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  if (!hwnd) {
    static UINT_PTR next = 0x7F00;
    // The caller's id is ignored for a thread timer; the new one is returned and is what KillTimer
    // needs.
    id = ++next;
  }
  const auto due = qv::platform::Now() + std::chrono::milliseconds(std::max<UINT>(elapse, 10));
  for (auto& t : q.timers)
    if (t.hwnd == hwnd && t.id == id) {
      // Setting the same window and id again restarts the timer with the new interval and
      // procedure instead of adding a second one.
      t = Timer{hwnd, id, elapse, proc, due};
      return hwnd ? 1 : id;
    }
  q.timers.push_back(Timer{hwnd, id, elapse, proc, due});
  // 0 would read as failure, so a window timer with id 0 returns 1, but it is stored under 0 and
  // has to be killed with 0.
  return hwnd ? (id ? id : 1) : id;
}

// Looks only at the calling thread's timers and returns FALSE when none matched. SetTimer's ticks
// are made in Take and not queued, so no late one remains to be read afterwards.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  const size_t before = q.timers.size();
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                 q.timers.end());
  return q.timers.size() != before;
}
