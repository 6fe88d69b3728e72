// PngPicture: a PNG picture of a dialog, decoded from resource data into 32-bit pixels with the
// dialog's transparency applied: the key colour of a true-colour picture, a palette index of a
// paletted one and the picture's own alpha all leave the background showing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

struct PngPicture {
  static constexpr int kMaxSide = 1024;  // pixels; a dialog picture is far smaller

  int width = 0;
  int height = 0;
  // Rows top-down, each pixel blue, green, red, alpha (0: transparent).
  std::vector<BYTE> pixels;
  // A paletted picture also keeps its own form: one palette index a pixel (rows top-down) and
  // its colour table; both are empty for every other kind.
  std::vector<BYTE> indices;
  std::vector<RGBQUAD> palette;

  // False with the reason for data that is not a whole PNG picture (or one larger than
  // kMaxSide a side); the picture is then left empty. keyIndex -1: no transparent index.
  bool Decode(const BYTE* data, size_t size, COLORREF keyColour, int keyIndex, std::string* error);

  // Draws the picture over what the context holds at x, y, stretched to cx by cy.
  bool Draw(HDC hdc, int x, int y, int cx, int cy) const;
};
