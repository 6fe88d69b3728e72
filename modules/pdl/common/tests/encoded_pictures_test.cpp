// The kept data of pictures sent before: found by the digest of what they are made of, and
// held within their budget, the least recently drawn let go first.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "EncodedPictures.h"

namespace {

CEncodedPictures::Key KeyOf(CEncodedPictures& pictures, const std::string& what) {
  CEncodedPictures::Digest digest(pictures);
  digest.Add(what.data(), what.size());
  return digest.Finish();
}

CEncodedPictures::Picture PictureOf(std::size_t bytes, BYTE fill) {
  CEncodedPictures::Picture p;
  p.blocks.push_back({2, 0, 10, std::vector<BYTE>(bytes, fill)});
  p.colour = CEncodedPictures::Colour::Yes;
  return p;
}

// Contents that differ by a byte, by its place, by trailing zeros or by two blocks changing
// places (pictures whose rows repeat) have digests of their own; the pieces of one content,
// however cut, have one.
TEST(EncodedPictures, DigestsTellContentsApart) {
  CEncodedPictures pictures(1000);
  std::string base(5000, '\0');
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<char>((i * 7 + i / 64) & 0xFF);
  std::string swapped = base;  // two 16-byte blocks 4 KiB apart exchanged
  std::swap_ranges(swapped.begin() + 64, swapped.begin() + 80, swapped.begin() + 64 + 4096);
  std::string flipped = base;
  flipped[4321] ^= 1;
  std::string shifted = "\x01" + base.substr(0, base.size() - 1);
  const std::vector<std::string> contents = {base, swapped, flipped, shifted, base + std::string(1, '\0'),
                                             base + std::string(64, '\0'), base.substr(0, 4999), "", std::string(1, '\0')};
  std::set<CEncodedPictures::Key> keys;
  for (const std::string& c : contents) keys.insert(KeyOf(pictures, c));
  EXPECT_EQ(keys.size(), contents.size());
  for (const std::size_t cut : {0, 1, 63, 64, 65, 1000, 4999, 5000}) {
    CEncodedPictures::Digest pieces(pictures);
    pieces.Add(base.data(), cut);
    pieces.Add(base.data() + cut, base.size() - cut);
    EXPECT_EQ(pieces.Finish(), KeyOf(pictures, base)) << "cut at " << cut;
  }
  // Keys of their own: another cache gives the same content another digest.
  CEncodedPictures other(1000);
  EXPECT_NE(KeyOf(other, base), KeyOf(pictures, base));
}

TEST(EncodedPictures, KeptWithinTheBudgetLeastRecentlyDrawnFirstOut) {
  const std::size_t block = 300;
  const std::size_t each = PictureOf(block, 0).Bytes();
  CEncodedPictures pictures(3 * each);
  const auto a = KeyOf(pictures, "a"), b = KeyOf(pictures, "b"), c = KeyOf(pictures, "c"), d = KeyOf(pictures, "d");
  pictures.Keep(a, PictureOf(block, 1));
  pictures.Keep(b, PictureOf(block, 2));
  pictures.Keep(c, PictureOf(block, 3));
  EXPECT_EQ(pictures.HeldBytes(), 3 * each);
  ASSERT_NE(pictures.Find(a), nullptr);  // a is now the most recently drawn
  pictures.Keep(d, PictureOf(block, 4));
  EXPECT_EQ(pictures.Find(b), nullptr) << "b was drawn least recently";
  ASSERT_NE(pictures.Find(a), nullptr);
  EXPECT_EQ(pictures.Find(a)->blocks[0].bytes[0], 1);
  EXPECT_EQ(pictures.Find(a)->colour, CEncodedPictures::Colour::Yes);
  EXPECT_NE(pictures.Find(c), nullptr);
  EXPECT_NE(pictures.Find(d), nullptr);
  EXPECT_LE(pictures.HeldBytes(), pictures.Budget());

  pictures.Keep(a, PictureOf(block, 9));
  EXPECT_EQ(pictures.Find(a)->blocks[0].bytes[0], 9) << "kept again under its key: replaced";
  EXPECT_EQ(pictures.HeldBytes(), 3 * each);

  pictures.Keep(b, PictureOf(4 * block, 5));
  EXPECT_EQ(pictures.Find(b), nullptr) << "larger than the whole budget: not kept";
  EXPECT_NE(pictures.Find(a), nullptr) << "and nothing let go for it";
}

}  // namespace
