// The kept data of pictures sent before: found by the digest of what they are made of, and
// held within their budget, the least recently drawn let go first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedPictures.h"

namespace {

CEncodedPictures::Key KeyOf(CEncodedPictures& pictures, const std::string& what) {
  CEncodedPictures::Digest digest(pictures);
  digest.Add(what.data(), what.size());
  CEncodedPictures::Key key{};
  EXPECT_TRUE(digest.Finish(key));
  return key;
}

CEncodedPictures::Picture PictureOf(std::size_t bytes, BYTE fill) {
  CEncodedPictures::Picture p;
  p.blocks.push_back({2, 0, 10, std::vector<BYTE>(bytes, fill)});
  p.colour = CEncodedPictures::Colour::Yes;
  return p;
}

TEST(EncodedPictures, DigestsTellContentsApart) {
  CEncodedPictures pictures(1000);
  // SHA-256("abc"), FIPS 180-2 appendix B.1.
  const CEncodedPictures::Key abc = KeyOf(pictures, "abc");
  EXPECT_EQ(abc[0], 0xBA);
  EXPECT_EQ(abc[31], 0xAD);
  CEncodedPictures::Digest pieces(pictures);
  pieces.Add("a", 1);
  pieces.Add("bc", 2);
  CEncodedPictures::Key joined{};
  ASSERT_TRUE(pieces.Finish(joined));
  EXPECT_EQ(joined, abc) << "pieces hash as their joined bytes";
  EXPECT_NE(KeyOf(pictures, "abd"), abc);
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
