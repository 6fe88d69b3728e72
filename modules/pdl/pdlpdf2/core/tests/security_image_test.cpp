// The security handler's entries and keys (MD5 against RFC 1321's examples, RC4 against its
// published test vector, Perms decrypted with libcrypto-backed platform calls), the per-object
// encryption lengths, image conversion (and the room its rows take) and resource registration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PdfHash.h"
#include "PdfSettings.h"
#include "pdf_test_support.h"

namespace {

using pdftest::RecordingJob;

// Two lowercase digits for each byte, the form in which the known answers are given.
std::string Hex(const BYTE* b, std::size_t n) {
  std::string s;
  char d[3];
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(d, 3, "%02x", b[k]);
    s += d;
  }
  return s;
}

TEST(PdfSecurity, Md5AndRc4KnownAnswers) {
  struct Case {
    std::string in;
    const char* md5;
  } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
               {"abc", "900150983cd24fb0d6963f7d28e17f72"}};
  BYTE digest[16];
  PdfMd5(reinterpret_cast<const BYTE*>("abc"), 3, digest);
  EXPECT_EQ(Hex(digest, 16), cases[1].md5);
  PdfMd5(reinterpret_cast<const BYTE*>(""), 0, digest);
  EXPECT_EQ(Hex(digest, 16), cases[0].md5);
  // 80 bytes are more than one 64-byte MD5 block, so this input also tests carrying the state from
  // block to block.
  const std::string numbers = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  PdfMd5(reinterpret_cast<const BYTE*>(numbers.data()), 80, digest);
  EXPECT_EQ(Hex(digest, 16), "57edf4a22be3c955ac49da2e2107b67a") << "RFC 1321 A.5";
  // A null pointer is refused even with length 0, whereas the empty string above is a valid input.
  EXPECT_FALSE(PdfMd5(nullptr, 0, digest));
  const BYTE key[] = {'K', 'e', 'y'};
  BYTE out[9];
  Rc4Crypt(key, 3, reinterpret_cast<const BYTE*>("Plaintext"), 9, out);
  EXPECT_EQ(Hex(out, 9), "bbf316e8d940af0ad3");
}

// Each setup level must give its V and R entries, key length in bytes and method. The unknown
// level 9 falls back to the entries of level 1.
TEST(PdfSecurity, LevelsGiveTheirEntries) {
  const BYTE id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Case {
    WORD level;
    BYTE v, r;
    DWORD keyLength, method;
  } cases[] = {{1, 1, 2, 5, 0x101}, {2, 2, 3, 16, 0x101}, {3, 4, 4, 16, 0x201}, {5, 5, 5, 32, 0x202}, {9, 1, 2, 5, 0x101}};
  for (const Case& c : cases) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    CStdEncrypt encrypt(&writer, 3);
    ASSERT_TRUE(encrypt.SetSecurity(c.level, 192, "", "", id)) << c.level;
    BYTE key[32];
    EXPECT_EQ(encrypt.GetFileKey(key, sizeof key), c.keyLength);
    EXPECT_EQ(encrypt.GetV(), c.v);
    EXPECT_EQ(encrypt.GetR(), c.r);
    EXPECT_EQ(encrypt.GetMethod(), c.method);
    // 192 is 0xC0; with the required high bits set it becomes 0xFFFFF0C0, which is -3904 as a
    // signed number.
    EXPECT_EQ(encrypt.GetP(), -3904) << "192 with the bits the standard requires set";
    if (c.level == 1) {
      BYTE pad[32], u[32];
      // An empty password pads to the whole padding string. At this level U is that string
      // encrypted with the 5-byte file key, so it can be recomputed here.
      CStdEncrypt::PadPassword("", pad);
      Rc4Crypt(key, 5, pad, 32, u);
      EXPECT_EQ(std::memcmp(u, encrypt.GetU(), 32), 0) << "U is RC4 of the padding";
    }
    if (c.level == 5) {
      BYTE plain[16];
      CPdfCrypto crypto;
      crypto.LoadLibrary();
      // The platform offers no decryption: encrypt the expected block and compare.
      BYTE expected[16] = {0xC0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'T', 'a', 'd', 'b', 'q', 'v', 'p', 'd'};
      // Perms is a single block encrypted in ECB mode with the file key, so one call reproduces
      // it.
      AES_ECB_Cipher(&crypto, key, 32, expected, 16, plain);
      EXPECT_EQ(std::memcmp(plain, encrypt.GetPerms(), 16), 0);
    }
    encrypt.WriteObjectInfo();
    writer.FlushBuffer();
    const std::string text = job.Text();
    // Crypt filters appear from V 4 on, and the OE entry only with V 5.
    EXPECT_EQ(text.find("/CF<<") != std::string::npos, c.v >= 4) << c.level;
    EXPECT_EQ(text.find("/OE(") != std::string::npos, c.v == 5) << c.level;
  }
}

// At level 2 only the first 16 bytes of U are computed from the password and id; the rest is
// filler. Equal inputs must therefore agree in the first half and differ in the second. No writer
// is needed, as nothing is written.
TEST(PdfSecurity, RandomPartsDifferBetweenDocuments) {
  const BYTE id[16] = {};
  CStdEncrypt a(nullptr, 1), b(nullptr, 1);
  a.SetSecurity(2, -4, "o", "u", id);
  b.SetSecurity(2, -4, "o", "u", id);
  EXPECT_EQ(std::memcmp(a.GetU(), b.GetU(), 16), 0);
  EXPECT_NE(std::memcmp(a.GetU() + 16, b.GetU() + 16, 16), 0);
}

// RC4 keeps the length. AES pads 100 bytes to 112 and puts a 16-byte initialization vector in
// front, which gives 128. The length FinalizeStream reports must equal what EncryptObjectData
// produces, or the stream's Length entry would be wrong.
TEST(PdfSecurity, EncryptedLengthsAndStoredPasswords) {
  struct Case {
    DWORD method;
    DWORD length;
  } cases[] = {{PDF_CRYPT_RC4, 100}, {PDF_CRYPT_AESV2, 128}, {PDF_CRYPT_AESV3, 128}};
  for (const Case& c : cases) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    BYTE key[32] = {7};
    writer.SetEncryptionKey(key, c.method == PDF_CRYPT_AESV3 ? 32 : 16);
    writer.SetEncryptionMethod(c.method);
    CContent stream(&writer, 4);
    stream.WriteStream(std::string(100, 'a').c_str());
    EXPECT_EQ(stream.FinalizeStream(nullptr), c.length);
    std::vector<BYTE> out;
    EXPECT_EQ(writer.EncryptObjectData(4, 0, stream.GetContent().Data(), 100, out), c.length);
    // Object number 0 is never a real object, and encrypting for it yields nothing.
    EXPECT_EQ(writer.EncryptObjectData(0, 0, stream.GetContent().Data(), 100, out), 0u);
  }
  PRINTER_SETUP_BLOCK setup{};
  PdfSettings::SetDefaults(setup);
  EXPECT_EQ(PdfSettings::PdfOptionFlags(setup), 5);
  EXPECT_EQ(PdfSettings::PdfEncryptionLevel(setup), 1);
  EXPECT_EQ(PdfSettings::PdfSaveOptions(setup), 0x100u);
  std::string read;
  ASSERT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(setup), "open sesame"));
  // The comparison covers 11 characters, the length of the password.
  EXPECT_NE(std::string(PdfSettings::PdfUserPassword(setup), 11), "open sesame") << "stored protected";
  EXPECT_TRUE(PdfSettings::ReadPassword(PdfSettings::PdfUserPassword(setup), read));
  EXPECT_EQ(read, "open sesame");
  std::strcpy(PdfSettings::PdfOwnerPassword(setup), "plainold");
  EXPECT_TRUE(PdfSettings::ReadPassword(PdfSettings::PdfOwnerPassword(setup), read));
  EXPECT_EQ(read, "plainold") << "an earlier version's plain text";
  EXPECT_FALSE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(setup), std::string(17, 'x')));
  // All 32 bytes are filled, so the field is neither a stored password nor terminated plain text,
  // and reading it must fail.
  std::memset(PdfSettings::PdfOwnerPassword(setup), 0x9C, 32);
  EXPECT_FALSE(PdfSettings::ReadPassword(PdfSettings::PdfOwnerPassword(setup), read)) << "neither form";
}

TEST(PdfImage, ConversionColourAndDictionary) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 1;
  h.biBitCount = 16;
  // Two little-endian pixels of 5 bits per colour: 0x7FFF is white and 0x7C00 pure red, so the
  // rows become 255 255 255 and 255 0 0.
  const BYTE px16[4] = {0xFF, 0x7F, 0x00, 0x7C};
  CImage i16(&writer, 5);
  EXPECT_EQ(i16.SetImage(&h, px16, 4, nullptr), PDF_PROCSET_IMAGEC);
  const ReAllocBuffer& c16 = i16.GetContent();
  EXPECT_EQ(std::vector<BYTE>(c16.Data(), c16.Data() + c16.Used()), (std::vector<BYTE>{255, 255, 255, 255, 0, 0}));
  EXPECT_TRUE(i16.IsColor());
  // Two 16-bit pixels fill one row of 4 bytes, so 3 bytes are too few and the image is refused.
  EXPECT_EQ(i16.SetImage(&h, px16, 3, nullptr), 0u) << "bits that do not cover the rows";
  h.biBitCount = 24;
  // Two pixels with equal components and two bytes of row padding. The format is a colour one, but
  // the content counts as grey.
  const BYTE grey[8] = {9, 9, 9, 200, 200, 200, 0, 0};
  CImage g(&writer, 6);
  g.SetImage(&h, grey, 8, nullptr);
  EXPECT_FALSE(g.IsColor());
  h.biBitCount = 8;
  h.biWidth = 3;
  std::vector<RGBQUAD> palette(256, RGBQUAD{1, 2, 3, 0});
  CImage i8(&writer, 7);
  IMAGE_PARAMS params{};
  params.flags = IMAGE_DECODE;
  // The second decode value stays 0, so the array is written as [1 0], which reverses the index
  // range.
  params.decode[0] = 1;
  i8.SetImageParams(params);
  const BYTE px8[4] = {1, 2, 3, 0};
  EXPECT_EQ(i8.SetImage(&h, px8, 4, palette.data()), PDF_PROCSET_IMAGEI);
  ASSERT_TRUE(i8.NeedsColorTable());
  i8.CreateColorTable(8);
  i8.WriteObjectInfo();
  i8.WriteColorTable();
  writer.FlushBuffer();
  const std::string text = job.Text();
  // Listed in decoding order: the data was run-length encoded first and then deflated.
  EXPECT_NE(text.find("/Filter[/FlateDecode/RunLengthDecode]"), std::string::npos);
  EXPECT_NE(text.find("/ColorSpace[/Indexed/DeviceRGB 255 8 0 R]/Decode[1 0]/Width 3/Height 1/Type/XObject"),
            std::string::npos);
  // 256 palette entries of three bytes make 768; the fourth byte of RGBQUAD is not written.
  EXPECT_NE(text.find("8 0 obj\r<</Length 768>>"), std::string::npos);
  h.biWidth = 0;
  EXPECT_EQ(i8.SetImage(&h, px8, 4, nullptr), 0u);
  EXPECT_EQ(i8.SetImage(nullptr, px8, 4, nullptr), 0u);
  CResource resources(&writer, 9);
  EXPECT_NE(resources.GetAccessPointer(1, 7, PDF_RES_IMAGE), nullptr);
  EXPECT_NE(resources.GetAccessPointer(1, 7, PDF_RES_IMAGE), nullptr);
  // A resource kind the list does not know gives null instead of an entry.
  EXPECT_EQ(resources.GetAccessPointer(1, 7, 6), nullptr);
  DWORD count = 0;
  resources.GetResourceList(PDF_RES_IMAGE, &count);
  EXPECT_EQ(count, 1u) << "the same image registered twice is one entry";
}

// A picture's converted rows are held in the room they need, taken at once: grown row by row
// the stream doubled past them (a full-page picture of 11.6 MB held 16 MB).
TEST(PdfImage, AConvertedPictureIsHeldInTheRoomItNeeds) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1000;
  h.biHeight = 700;
  h.biBitCount = 24;
  const std::vector<BYTE> bits(3000u * 700u, 0x40);
  CImage picture(&writer, 5);
  EXPECT_EQ(picture.SetImage(&h, bits.data(), bits.size(), nullptr), PDF_PROCSET_IMAGEC);
  const ReAllocBuffer& c = picture.GetContent();
  EXPECT_EQ(c.Used(), 3000u * 700u);
  // The rows take 2,100,000 bytes, just over 32 blocks, so 33 are enough and less than one block
  // stays free. Doubling from a single block would have ended at 64.
  EXPECT_LT(c.FreeSpace(), ReAllocBuffer::kBlock);
  ReAllocBuffer buffer;
  // One byte more than three blocks rounds up to four. The second request fits in the free space
  // and must leave the allocation alone.
  EXPECT_TRUE(buffer.Reserve(3 * ReAllocBuffer::kBlock + 1));
  EXPECT_EQ(buffer.Blocks(), 4u);
  EXPECT_TRUE(buffer.Reserve(10)) << "room there already";
  EXPECT_EQ(buffer.Blocks(), 4u);
}

// A picture of more than 8 bits that goes through DCT is encoded while its rows are handed
// over, a strip at a time: it holds its stream, not a converted copy of its rows (a full-page
// picture held 11.6 MB of them until the page's end), and writes the stream the whole rows
// would have given (the encoder's own DCTEncode of them, converted here to red, green, blue).
TEST(PdfImage, ADctPictureHoldsItsStreamNotItsRows) {
  constexpr LONG kWidth = 333, kHeight = 70;  // rows padded to 1,000 bytes, a last strip of 6
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = kWidth;
  h.biHeight = kHeight;
  h.biBitCount = 24;
  const std::size_t stride = 1000, raw = 3u * kWidth * kHeight;
  std::vector<BYTE> bits(stride * kHeight, 0);
  std::vector<BYTE> rgb(raw);
  for (LONG y = 0; y < kHeight; ++y) {
    for (LONG x = 0; x < kWidth; ++x) {
      // The bitmap stores blue, green, red and the encoder takes red, green, blue, so the outer
      // two bytes are swapped. Rows keep their order in both arrays; only the padding byte is
      // dropped.
      BYTE* p = &bits[y * stride + 3 * x];
      p[0] = static_cast<BYTE>(x * 3), p[1] = static_cast<BYTE>(y * 5), p[2] = static_cast<BYTE>(x + y);
      BYTE* q = &rgb[3 * (y * kWidth + x)];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  }
  RecordingJob job;
  pdftest::JpegRender render;
  job.render = &render;
  CPdfWriter writer(nullptr, &job);
  // The size goes in as the length of the rows and comes back as the length of the encoded stream,
  // which the checks below compare against.
  DWORD size = static_cast<DWORD>(raw);
  const PdfBytes whole = writer.DCTEncode(rgb.data(), &size, kWidth, kHeight);
  ASSERT_NE(whole, nullptr);

  CImage picture(&writer, 5);
  ASSERT_EQ(picture.SetImage(&h, bits.data(), bits.size(), nullptr), PDF_PROCSET_IMAGEC);
  // Overwriting the source shows that the picture no longer depends on it: the stream compared
  // below must already be complete.
  std::fill(bits.begin(), bits.end(), BYTE{0x77});  // the rows are the caller's again
  const ReAllocBuffer& c = picture.GetContent();
  ASSERT_EQ(c.Used(), size) << "the stream, not the " << raw << " bytes of rows";
  EXPECT_EQ(std::memcmp(c.Data(), whole.get(), size), 0);
  EXPECT_TRUE(picture.IsColor());
  // The held size is still reported as the 69,930 bytes of the rows, although the buffer contains
  // only the encoded stream.
  EXPECT_EQ(picture.HeldBytes(), raw) << "counted as the rows it stands for";
  picture.WriteObjectInfo();
  writer.FlushBuffer();
  const std::string file = job.Text();
  EXPECT_NE(file.find("/Length " + std::to_string(size) + "/Filter/DCTDecode"), std::string::npos) << file.substr(0, 200);
  // No encryption key is set on this writer, so the encoded bytes must appear in the file
  // unchanged.
  EXPECT_NE(file.find(std::string(reinterpret_cast<const char*>(whole.get()), size)), std::string::npos);

  // Lossless, or without the render module, the rows are kept for Flate as before.
  CImage flat(&writer, 6);
  // The last argument asks for lossless storage, so the rows stay unencoded even though a render
  // module is available. The overwritten pixels do not matter, since only the size is checked.
  ASSERT_EQ(flat.SetImage(&h, bits.data(), bits.size(), nullptr, true), PDF_PROCSET_IMAGEC);
  EXPECT_EQ(flat.GetContent().Used(), raw);
  // This job has no render module and GetRender returns null, which leaves the writer without a
  // JPEG encoder.
  RecordingJob bare;
  CPdfWriter plain(nullptr, &bare);
  CImage kept(&plain, 7);
  ASSERT_EQ(kept.SetImage(&h, bits.data(), bits.size(), nullptr), PDF_PROCSET_IMAGEC);
  EXPECT_EQ(kept.GetContent().Used(), raw);
}

}  // namespace
