// Stand-in for the TQ3D library: every call is recorded as a line of text, read back by tests
// through TQ3Da_TestRecord, and GetBitmapStream draws a plain 24-bit BMP: a grey printer on
// black, the highlighted part marked in green. QV_TQ3D_DISPLAY in the environment is the
// display check's answer (1 when unset). Built also without the display check
// (QV_TQ3D_WITHOUT_CHECK), without GetCameraID (QV_TQ3D_WITHOUT_CAMERA_ID) or without SetAlert
// (QV_TQ3D_WITHOUT_ALERT), as older libraries are.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

// Calls from the host append lines to one process-wide log, while the highlighted part is the only
// other state carried from one call to a later one. SetHighlight stores that part and
// GetBitmapStream reads it, so the highlight must be set before the picture is fetched. A picture
// takes two calls, first with a null buffer for the size, then with the buffer. TestReset returns
// both globals to their starting values between cases.
#define TQ3D_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_record;
std::uint32_t g_highlight = 0;

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  // vsnprintf cuts longer text at 255 characters, so a long data path is shortened, but the
  // newline is still added and each call stays one line.
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_record += line;
  g_record += '\n';
}

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
// Bytes go out lowest first whatever the machine's order, and one at a time because BMP fields sit
// at unaligned offsets: 54 becomes 36 00 00 00 in hex.
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

#ifndef QV_TQ3D_WITHOUT_CHECK
TQ3D_EXPORT int TQ3Da_CheckDisplayDriver(const WCHAR*) {
  const char* answer = std::getenv("QV_TQ3D_DISPLAY");
  // Read again on every call, so a test can change the answer while the library stays loaded; text
  // that is not a number gives 0.
  const int result = answer != nullptr ? std::atoi(answer) : 1;
  Note("CheckDisplayDriver -> %d", result);
  return result;
}
#endif
TQ3D_EXPORT void TQ3Da_Create(void*, int, int, int, int, int, int, int) { Note("Create"); }
TQ3D_EXPORT void TQ3Da_SetPicture(HWND view, int family, int generation, DWORD options, int scheme) {
  Note("SetPicture %s %d %d 0x%x %d", view ? "view" : "0", family, generation, options, scheme);
}
TQ3D_EXPORT void TQ3Da_SetHighlight(HWND view, DWORD previous, DWORD part) {
  // One value serves all views; part 0 removes the green band.
  g_highlight = part;
  Note("SetHighlight %s 0x%x 0x%x", view ? "view" : "0", previous, part);
}
TQ3D_EXPORT void TQ3Da_SetColor(HWND view, int index, COLORREF color) {
  Note("SetColor %s %d 0x%06x", view ? "view" : "0", index, color);
}
TQ3D_EXPORT void TQ3Da_SetOption(HWND view, int option) { Note("SetOption %s %d", view ? "view" : "0", option); }
TQ3D_EXPORT void TQ3Da_ShowLeftSide(HWND view) { Note("ShowLeftSide %s", view ? "view" : "0"); }
TQ3D_EXPORT void TQ3Da_SetDistance(HWND view, float distance) {
  Note("SetDistance %s %.2f", view ? "view" : "0", static_cast<double>(distance));
}
TQ3D_EXPORT void TQ3Da_SetCamera(HWND view, float a, float b, float c) {
  Note("SetCamera %s %.2f %.0f %.0f", view ? "view" : "0", static_cast<double>(a), static_cast<double>(b),
       static_cast<double>(c));
}
TQ3D_EXPORT void TQ3Da_CreateBmp(int mode) { Note("CreateBmp %d", mode); }
TQ3D_EXPORT void TQ3Da_SetDataPath(HWND view, const char* path) {
  Note("SetDataPath %s %s", view ? "view" : "0", path ? path : "(null)");
}
#ifndef QV_TQ3D_WITHOUT_ALERT
TQ3D_EXPORT void TQ3Da_SetAlert(HWND dialog, int code) { Note("SetAlert %s %d", dialog ? "dialog" : "0", code); }
#endif
TQ3D_EXPORT void TQ3Da_SetMotionID(HWND view, int id) { Note("SetMotionID %s %d", view ? "view" : "0", id); }
TQ3D_EXPORT void TQ3Da_SetMotionIDS(HWND view, int first, int second) {
  Note("SetMotionIDS %s %d %d", view ? "view" : "0", first, second);
}
// Answers 0 whatever SetMotionID was given, and leaves no line in the record.
TQ3D_EXPORT int TQ3Da_GetMotionID(HWND) { return 0; }
#ifndef QV_TQ3D_WITHOUT_CAMERA_ID
TQ3D_EXPORT int TQ3Da_GetCameraID(HWND) { return 0; }
#endif
TQ3D_EXPORT void TQ3Da_SetCameraID(HWND view, int id) { Note("SetCameraID %s %d", view ? "view" : "0", id); }

TQ3D_EXPORT void TQ3Da_GetBitmapStream(int width, int height, BYTE* buffer, DWORD* count) {
  // Refused sizes return with neither a record line nor a change to count; the 4096 cap also keeps
  // the size within 32 bits.
  if (count == nullptr || width <= 0 || height <= 0 || width > 4096 || height > 4096) return;
  // BMP rows are padded to a multiple of 4 bytes: width 10 needs 30 bytes and gets 32.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t size = 54 + stride * static_cast<std::uint32_t>(height);
  if (buffer == nullptr) {
    Note("GetBitmapStream %d %d size", width, height);
    *count = size;
    return;
  }
  Note("GetBitmapStream %d %d", width, height);
  // A short buffer is left untouched, though the call is already recorded.
  if (*count < size) return;
  // Zeroing supplies the black background, the row padding and the header fields not set below,
  // such as no compression.
  std::memset(buffer, 0, size);
  buffer[0] = 'B';
  buffer[1] = 'M';
  Put32(buffer + 2, size);
  Put32(buffer + 10, 54);
  Put32(buffer + 14, 40);
  Put32(buffer + 18, static_cast<std::uint32_t>(width));
  Put32(buffer + 22, static_cast<std::uint32_t>(height));
  Put16(buffer + 26, 1);
  Put16(buffer + 28, 24);
  Put32(buffer + 34, stride * static_cast<std::uint32_t>(height));
  // The printer: a grey body in the middle third; the highlighted part: a green band below it.
  for (int y = 0; y < height; ++y) {
    // A positive height means rows are stored bottom up, so y 0, the top, goes last.
    unsigned char* row = buffer + 54 + static_cast<std::uint32_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      // At 120 x 100 the body covers x 21 to 99 and y 26 to 59, the band x 31 to 89 and y 60 to
      // 74, so they never overlap.
      const bool body = x > width / 6 && x < width * 5 / 6 && y > height / 4 && y < height * 3 / 5;
      const bool part = g_highlight != 0 && x > width / 4 && x < width * 3 / 4 && y >= height * 3 / 5 && y < height * 3 / 4;
      unsigned char* p = row + 3 * x;
      if (body) p[0] = p[1] = p[2] = 200;
      if (part) {
        // Byte order is blue, green, red.
        p[0] = 0x19;
        p[1] = 0xE1;
        p[2] = 0x19;
      }
    }
  }
}

// For tests: what was called, in order, and which file this is.
TQ3D_EXPORT const char* TQ3Da_TestRecord() { return g_record.c_str(); }
TQ3D_EXPORT void TQ3Da_TestReset() {
  // This invalidates a pointer got from TestRecord, as any later recorded call may; copy the text
  // first.
  g_record.clear();
  g_highlight = 0;
}
TQ3D_EXPORT const char* TQ3Da_TestName() { return QV_TQ3D_NAME; }
