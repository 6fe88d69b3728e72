// What the clip tests of a soft-font run read of each glyph, asked of the font manager once per
// font and glyph for the job instead of at every use: the ink width of its one-bit rendering (the
// clip rectangle's test of each kept character) and its advance (the run's width). A font is told
// by every font-record value its handle and its renderings are made from, so two font objects
// alike in them share their measures; a value read once is the value the font manager answers
// on every later call for the same font, character and rendering buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CApiObjects.h"

class Pcl5GlyphMeasures {
 public:
  // The measures of one font; valid until Clear.
  class Font {
   public:
    // The ink width of `c` rendered into a buffer of `bufferSize` bytes; `measure` gives it
    // the first time.
    template <typename Measure>
    LONG InkWidth(WCHAR c, DWORD bufferSize, Measure measure) {
      const uint64_t key = (static_cast<uint64_t>(bufferSize) << 16) | c;
      const auto at = ink_.find(key);
      if (at != ink_.end()) return at->second;
      const LONG w = measure();
      ink_.emplace(key, w);
      return w;
    }
    // The advance of `c`; `measure` gives it the first time.
    template <typename Measure>
    LONG Advance(WCHAR c, Measure measure) {
      const auto at = advance_.find(c);
      if (at != advance_.end()) return at->second;
      const LONG w = measure();
      advance_.emplace(c, w);
      return w;
    }

   private:
    std::unordered_map<uint64_t, LONG> ink_;
    std::unordered_map<WCHAR, LONG> advance_;
  };

  // The measures of the font the record describes (made empty the first time).
  Font& Of(const FONT_RECORD& f);
  void Clear() {
    fonts_.clear();
    last_ = nullptr;
  }

 private:
  struct Key {
    std::u16string face;
    FLOAT transform[6];
    LONG values[8];  // units per em, height, width, escapement, orientation, weight, device face, flags
    FLOAT pointSize;
    BYTE charSet, pitchAndFamily;
    bool operator==(const Key& o) const;
  };
  static Key KeyOf(const FONT_RECORD& f);
  struct Entry {
    Key key;
    Font font;
  };
  std::vector<std::unique_ptr<Entry>> fonts_;
  Entry* last_ = nullptr;
};
