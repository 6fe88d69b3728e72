// The stage of the preview benchmarks: a hidden owner window with the one child control a
// preview paints into, and a memory DC with a bitmap as the paint target of WM_PAINT.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_styles.h"

namespace qvbench {

class PreviewPaintStage {
 public:
  // A `width` x `height` control of id `controlId`, made with `module` (the library whose
  // resources the preview reads, or none).
  PreviewPaintStage(int controlId, int width, int height, HINSTANCE module = nullptr) {
    owner_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, width + 40, height + 50, nullptr, nullptr,
                             module, nullptr);
    CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, width, height, owner_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), module, nullptr);
    screen_ = GetDC(nullptr);
    target_ = CreateCompatibleDC(screen_);
    surface_ = CreateCompatibleBitmap(screen_, width + 40, height + 50);
    old_ = SelectObject(target_, surface_);
    paint_.hdc = target_;
  }
  ~PreviewPaintStage() {
    SelectObject(target_, old_);
    DeleteObject(surface_);
    DeleteDC(target_);
    ReleaseDC(nullptr, screen_);
    DestroyWindow(owner_);
  }
  PreviewPaintStage(const PreviewPaintStage&) = delete;
  PreviewPaintStage& operator=(const PreviewPaintStage&) = delete;

  HWND Owner() const { return owner_; }
  PAINTSTRUCT* Paint() { return &paint_; }

 private:
  HWND owner_ = nullptr;
  HDC screen_ = nullptr;
  HDC target_ = nullptr;
  HBITMAP surface_ = nullptr;
  HGDIOBJ old_ = nullptr;
  PAINTSTRUCT paint_{};
};

}  // namespace qvbench
