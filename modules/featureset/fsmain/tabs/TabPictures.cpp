// CAPIMainControlSet's pictures: "PNGS" images of the resource library drawn into controls,
// each decoded once per tab, and bitmaps drawn with a transparent colour.
#include <algorithm>

#include "CAPIMainControlSet.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

// Draws PNG resources into controls' device contexts and keeps each decoded picture in m_pictures
// under its module and id. DrawPngImage and DrawPngButton differ only in how they find the target
// rectangle; both end in DrawPicture, which picks the module, asks Picture for the decoded image
// and draws it unscaled. A missing context, control or picture gives false before anything is
// drawn.
HMODULE WindowModule(HWND hWnd) {
  return hWnd != nullptr ? reinterpret_cast<HMODULE>(GetWindowLongPtrW(hWnd, GWLP_HINSTANCE)) : nullptr;
}

// The offset that centres a picture along one side: at least 1 from the edge.
LONG CentreOffset(LONG control, int picture) {
  // A 100 pixel control and an 80 pixel picture give 10; a difference of 1, 0 or less gives 1, so
  // a picture larger than its control runs over the far edge and never starts at a negative
  // offset.
  const LONG difference = control - picture;
  return difference > 1 ? difference / 2 : 1;
}

}  // namespace

// The returned pointer refers to the entry inside m_pictures, so the caller must not delete it.
// Null means that the picture was not found or could not be decoded.
const PngPicture* CAPIMainControlSet::Picture(HMODULE hModule, WORD id) {
  const auto key = std::make_pair(hModule, id);
  auto found = m_pictures.find(key);
  if (found == m_pictures.end()) {
    PngPicture picture;
    HRSRC info = hModule != nullptr ? FindResourceW(hModule, MAKEINTRESOURCEW(id), u"PNGS") : nullptr;
    HGLOBAL data = info != nullptr ? LoadResource(hModule, info) : nullptr;
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    if (bytes != nullptr &&
        !picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(hModule, info), DialogUtil::kPngKeyColour, 0,
                        nullptr)) {
      // Drops whatever a failed decode left behind, so that the width test at the end sees an
      // empty picture.
      picture = PngPicture{};
    }
    // Failures are stored too: a missing resource costs one search, and later calls for the same
    // key answer null from the map.
    found = m_pictures.emplace(key, std::move(picture)).first;
  }
  return found->second.width > 0 ? &found->second : nullptr;
}

bool CAPIMainControlSet::DrawPicture(HWND hWnd, HDC* phdc, WORD imageId, RECT target, bool centred) {
  if (phdc == nullptr || *phdc == nullptr) return false;
  const PngPicture* picture = Picture(m_hResModule != nullptr ? m_hResModule : WindowModule(hWnd), imageId);
  if (picture == nullptr) return false;
  LONG dx = 0, dy = 0;
  if (centred) {
    dx = CentreOffset(target.right - target.left, picture->width);
    // The top offset is capped at 7: a 20 pixel picture in a 40 pixel control would be centred at
    // 10 but is drawn at 7. The left offset has no such cap.
    dy = std::min<LONG>(CentreOffset(target.bottom - target.top, picture->height), 7);
  }
  return picture->Draw(*phdc, target.left + dx, target.top + dy, picture->width, picture->height);
}

bool CAPIMainControlSet::DrawPngImage(HWND hWnd, HWND hControl, HDC* phdc, WORD imageId, bool /*flag*/, bool centred) {
  RECT r{};
  if (hControl == nullptr || !GetWindowRect(hControl, &r)) return false;
  // The control's own context: its rectangle starts at its client origin.
  const RECT target{0, 0, r.right - r.left, r.bottom - r.top};
  return DrawPicture(hWnd, phdc, imageId, target, centred);
}

bool CAPIMainControlSet::DrawPngButton(HWND hWnd, HDC* phdc, WORD imageId, int controlId, bool /*flag*/, bool centred) {
  RECT target{};
  // The rectangle keeps its own left and top here, so the context must use the coordinates
  // GetControlRect reports, not the control's own.
  if (!DialogUtil::GetControlRect(hWnd, controlId, &target)) return false;
  return DrawPicture(hWnd, phdc, imageId, target, centred);
}

bool CAPIMainControlSet::DrawTransparentBitmap(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop) {
  return DialogUtil::DrawTransparentBitmap(hWnd, hdc, pDraw, rop);
}
