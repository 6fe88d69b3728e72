/*
 * Finds the measure cache that belongs to a font record. The record is turned into a key of plain
 * values, which is compared with the entry used last and then with each stored one. A new entry
 * with no measures is added when none matches.
 */
#include "Pcl5GlyphMeasures.h"

#include <cstring>

bool Pcl5GlyphMeasures::Key::operator==(const Key& o) const {
  // Bitwise for the reals: a font is the same one only with the very same transform.
  return face == o.face && std::memcmp(transform, o.transform, sizeof transform) == 0 &&
         std::memcmp(values, o.values, sizeof values) == 0 && std::memcmp(&pointSize, &o.pointSize, sizeof pointSize) == 0 &&
         charSet == o.charSet && pitchAndFamily == o.pitchAndFamily;
}

Pcl5GlyphMeasures::Key Pcl5GlyphMeasures::KeyOf(const FONT_RECORD& f) {
  Key k{};
  // A null name gives an empty face. A name is cut at 256 characters, so longer ones that agree
  // that far count as the same face.
  for (size_t i = 0; f.pszFaceName != nullptr && f.pszFaceName[i] != 0 && i < 256; ++i) k.face.push_back(f.pszFaceName[i]);
  const FLOAT t[6] = {f.eM11, f.eM12, f.eM21, f.eM22, f.eDx, f.eDy};
  std::memcpy(k.transform, t, sizeof t);
  const LONG v[8] = {f.lUnitsPerEm,  f.lHeight, f.lWidth, f.lEscapement, f.lOrientation, f.lWeight,
                     static_cast<LONG>(f.dwDeviceFace), static_cast<LONG>(f.flFlags)};
  std::memcpy(k.values, v, sizeof v);
  k.pointSize = f.ePointSize;
  k.charSet = f.bCharSet;
  k.pitchAndFamily = f.bPitchAndFamily;
  return k;
}

Pcl5GlyphMeasures::Font& Pcl5GlyphMeasures::Of(const FONT_RECORD& f) {
  Key k = KeyOf(f);
  if (last_ != nullptr && last_->key == k) return last_->font;
  for (const std::unique_ptr<Entry>& e : fonts_) {
    if (e->key == k) {
      last_ = e.get();
      return e->font;
    }
  }
  // Entries are held by pointer, so last_ and the Font references already handed out stay valid
  // when the vector grows.
  fonts_.push_back(std::make_unique<Entry>(Entry{std::move(k), {}}));
  last_ = fonts_.back().get();
  return last_->font;
}
