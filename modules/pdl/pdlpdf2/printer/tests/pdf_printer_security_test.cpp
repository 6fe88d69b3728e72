// Protected documents from the settings as the store gives them back: passwords whose stored
// form holds zero bytes or bytes over 127, passwords of full length, every encryption level,
// each file opened by qpdf with the right password and refused with a wrong one; the version
// line and extensions an AES file needs; and a document whose protection cannot be set up,
// which fails without writing anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "CPdfPrinter.h"
#include "PdfSettings.h"
#include "pdf_test_support.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "printerdata/SetupSecrets.h"

namespace {

using pdftest::RecordingJob;

struct Passwords {
  std::string owner, user;
};

PRINTER_SETUP_BLOCK ProtectedSetup(WORD level, const Passwords& p) {
  PRINTER_SETUP_BLOCK setup{};
  PdfSettings::SetDefaults(setup);
  PdfSettings::PdfOptionFlags(setup) |= PdfSettings::kSecurity;
  PdfSettings::PdfEncryptionLevel(setup) = level;
  WORD flags = 0;
  if (!p.user.empty()) flags |= PdfSettings::kOpenPassword;
  if (!p.owner.empty()) flags |= PdfSettings::kChangePassword;
  PdfSettings::PdfSecurityFlags(setup) = flags;
  EXPECT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(setup), p.owner));
  EXPECT_TRUE(PdfSettings::StorePassword(PdfSettings::PdfUserPassword(setup), p.user));
  return setup;
}

// The block as a reader of the store gets it: stored with the secrets sealed, read back.
PRINTER_SETUP_BLOCK ThroughTheStore(const PRINTER_SETUP_BLOCK& setup) {
  std::vector<BYTE> stored, sealed;
  const auto* bytes = reinterpret_cast<const BYTE*>(&setup);
  EXPECT_TRUE(qv::printerdata::SealSetupSecrets(std::span<const BYTE>(bytes, sizeof setup), stored, sealed));
  EXPECT_FALSE(sealed.empty());
  qv::printerdata::RestoreSetupSecrets(stored, sealed);
  PRINTER_SETUP_BLOCK back{};
  std::memcpy(&back, stored.data(), sizeof back);
  return back;
}

PDF_PRINTER_SETTINGS FileSettings(WORD version) {
  PDF_PRINTER_SETTINGS s;
  s.portName = "FILE:";  // a file output: a PDF only for the printer is never protected
  s.colorModel = true;
  s.pdfVersion = version;
  return s;
}

std::vector<BYTE> WriteDocument(const PRINTER_SETUP_BLOCK& setup, WORD version, DWORD* result = nullptr) {
  RecordingJob job;
  CPdfPrinter p;
  p.LoadSettings(setup, FileSettings(version));
  p.SetPrintJob(&job);
  const DWORD r = p.BeginDocument();
  if (result != nullptr) *result = r;
  p.StartPage(PDF_PAGE_GEOMETRY{});
  p.SetPageCTM();
  p.OpenContent(false);
  p.SetFillColor(RGB(200, 0, 0));
  p.Rectangle(100, 1500, 600, 100);
  p.Fill(1);
  p.CloseContent();
  p.EndPage();
  p.EndDocument();
  return job.bytes;
}

// qpdf with the password given as its text (the driver's passwords are stored as text of code
// page 1252 here; qpdf encodes the text as each revision asks); the arguments go through a file
// so that no byte meets a shell.
int Qpdf(const std::string& path, const std::string& password, const std::string& what, std::string* out) {
  const std::string args = path + ".args";
  {
    std::ofstream f(args, std::ios::binary);
    f << "--password-mode=unicode\n--password=" << qv::Utf8FromU16(qv::U16FromCodePage(1252, password)) << "\n"
      << what << "\n" << path << "\n";
  }
  const int status = pdftest::Run("qpdf @" + args, out);
  std::remove(args.c_str());
  return status;
}

TEST(PdfPrinterSecurity, PasswordsThroughTheStoreProtectEveryLevel) {
  if (!pdftest::HaveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const Passwords passwords[] = {
      {"owner0", "passw0rd"},
      {"abcdefge", "u"},
      {"\xC4rger", "\xC4\xF6\xFC\xDF"},                      // code-page letters over 127
      {"0123456789abcdef", "ZYXWVUTSRQPONMLK"},            // 16 characters, the most a field holds
      {"owner only", ""},
      {"", "open only"},  // the open password alone guards the file at every level
  };
  // The table is only worth its name when the stored forms really hold zero bytes.
  bool zeroInside = false;
  for (const Passwords& p : passwords) {
    PRINTER_SETUP_BLOCK s = ProtectedSetup(1, p);
    for (const CHAR* field : {PdfSettings::PdfOwnerPassword(s), PdfSettings::PdfUserPassword(s)}) {
      if (field[0] == 0) continue;
      for (std::size_t k = 0; k + 1 < PdfSettings::kPasswordField; ++k) zeroInside |= field[k] == 0;
    }
  }
  EXPECT_TRUE(zeroInside) << "no stored password form of the table holds a zero byte";

  const struct {
    WORD level;
    int revision;
  } levels[] = {{PdfSettings::kLevelRc4_40, 2}, {PdfSettings::kLevelRc4_128, 3}, {PdfSettings::kLevelAes128, 4},
                {PdfSettings::kLevelAes256, 5}};
  for (const auto& l : levels) {
    for (const Passwords& p : passwords) {
      SCOPED_TRACE("level " + std::to_string(l.level) + ", owner \"" + p.owner + "\", user \"" + p.user + "\"");
      const PRINTER_SETUP_BLOCK given = ProtectedSetup(l.level, p);
      const PRINTER_SETUP_BLOCK setup = ThroughTheStore(given);
      EXPECT_EQ(std::memcmp(setup.pdfPassword1, given.pdfPassword1, sizeof given.pdfPassword1), 0);
      EXPECT_EQ(std::memcmp(setup.pdfPassword2, given.pdfPassword2, sizeof given.pdfPassword2), 0);
      DWORD result = 9;
      const std::vector<BYTE> pdf = WriteDocument(setup, PDF_VERSION_17, &result);
      EXPECT_EQ(result, 0u);
      const std::string path = pdftest::TempPath("protected.pdf");
      pdftest::WriteFileBytes(path, pdf);
      std::string out;
      const std::string& opener = p.owner.empty() ? p.user : p.owner;
      ASSERT_EQ(Qpdf(path, opener, "--show-encryption", &out), 0) << out;
      EXPECT_NE(out.find("R = " + std::to_string(l.revision)), std::string::npos) << out;
      if (!p.owner.empty()) {
        EXPECT_EQ(Qpdf(path, p.owner, "--check", &out), 0) << "the owner password opens it\n" << out;
      }
      if (!p.user.empty()) {
        // qpdf --requires-password exits 0 when a password other than the given one (none here) is
        // needed, 3 when the given one opens the file.
        EXPECT_EQ(Qpdf(path, "", "--requires-password", &out), 0) << "no password is required\n" << out;
        EXPECT_EQ(Qpdf(path, p.user, "--check", &out), 0) << "the user password opens it\n" << out;
        EXPECT_NE(Qpdf(path, "wrong", "--check", &out), 0) << "a wrong password opens it\n" << out;
        EXPECT_NE(Qpdf(path, "", "--check", &out), 0) << "it opens without a password\n" << out;
      }
      std::remove(path.c_str());
    }
  }
}

// A password opens the file in every reader given its text: RC4 and AES-128 hash its
// PDFDocEncoding, AES-256 its UTF-8 (after SASLprep). The code-page bytes were hashed at every
// level, so "p\u20ACss" (the euro is 0x80 in code page 1252, 0xA0 in PDFDocEncoding) opened in no
// reader, and an AES-256 file with letters over 127 only through qpdf's fallback. pdftoppm
// (poppler 22.12) takes its argument's bytes as the password of RC4 and AES-128 files: it is
// given the PDFDocEncoding bytes there, the text elsewhere.
TEST(PdfPrinterSecurity, PasswordsOpenInEveryReaderGivenTheirText) {
  for (const char* tool : {"qpdf", "mutool", "pdftoppm"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const struct {
    const char* stored;  // code page 1252
    const char* text;    // UTF-8
    const char* docBytes;
  } passwords[] = {
      {"p\xE4ssw\xF6rd", "p\u00E4ssw\u00F6rd", "p\xE4ssw\xF6rd"},
      {"p\x80ss\x80", "p\u20ACss\u20AC", "p\xA0ss\xA0"},
      {"\x93Quote\x94 \x89", "\u201CQuote\u201D \u2030", "\x8DQuote\x8E \x8B"},
  };
  for (WORD level : {PdfSettings::kLevelRc4_40, PdfSettings::kLevelRc4_128, PdfSettings::kLevelAes128,
                     PdfSettings::kLevelAes256}) {
    for (const auto& p : passwords) {
      SCOPED_TRACE(std::string("level ") + std::to_string(level) + ", " + p.text);
      const std::vector<BYTE> pdf = WriteDocument(ProtectedSetup(level, {"owner", p.stored}), PDF_VERSION_17);
      const std::string path = pdftest::TempPath("readers.pdf");
      pdftest::WriteFileBytes(path, pdf);
      std::string out;
      EXPECT_EQ(Qpdf(path, p.stored, "--check", &out), 0) << out;
      EXPECT_EQ(pdftest::Run("mutool draw -q -p '" + std::string(p.text) + "' -o /dev/null '" + path + "' 2>&1 | grep -v ICC | grep -q .", &out), 1)
          << "mutool: " << out;
      const std::string forPoppler = level == PdfSettings::kLevelAes256 ? p.text : p.docBytes;
      EXPECT_EQ(pdftest::Run("pdftoppm -upw '" + forPoppler + "' -r 10 -png '" + path + "' '" + path + "'", &out), 0) << out;
      EXPECT_NE(pdftest::Run("pdftoppm -upw wrong -r 10 -png '" + path + "' '" + path + "'", &out), 0);
      std::remove(path.c_str());
      std::remove((path + "-1.png").c_str());
    }
  }
}

// The version line names what the file uses: AES-128 came with 1.6, 256-bit AES is the level 3
// extension of 1.7, whatever the model's own version.
TEST(PdfPrinterSecurity, AesFilesAreLabelledAsTheirVersionRequires) {
  const struct {
    WORD version, level;
    const char* line;
    bool extensions;
  } cases[] = {
      {PDF_VERSION_14, PdfSettings::kLevelRc4_128, "%PDF-1.4\r", false},
      {PDF_VERSION_14, PdfSettings::kLevelAes128, "%PDF-1.6\r", false},
      {PDF_VERSION_14, PdfSettings::kLevelAes256, "%PDF-1.7\r", true},
      {PDF_VERSION_17, PdfSettings::kLevelAes128, "%PDF-1.7\r", false},
      {PDF_VERSION_17, PdfSettings::kLevelAes256, "%PDF-1.7\r", true},
      {PDF_VERSION_18, PdfSettings::kLevelAes256, "%PDF-1.7\r", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + ", level " + std::to_string(c.level));
    const std::vector<BYTE> pdf = WriteDocument(ProtectedSetup(c.level, {"own", "use"}), c.version);
    const std::string text(pdf.begin(), pdf.end());
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text.substr(0, 10);
    EXPECT_EQ(text.find("/Extensions<</ADBE<</BaseVersion/1.7/ExtensionLevel 3>>>>") != std::string::npos, c.extensions);
    if (pdftest::HaveTool("qpdf")) {
      const std::string path = pdftest::TempPath("labelled.pdf");
      pdftest::WriteFileBytes(path, pdf);
      std::string out;
      EXPECT_EQ(Qpdf(path, "use", "--check", &out), 0) << out;
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
      std::remove(path.c_str());
    }
  }
}

// What a protected document allows, at every level, read back by qpdf: a document from a
// printer driver may always be printed (every level forbade it: P was -3904, from a field
// nothing wrote); with an owner password it may not be changed or copied, and only the owner
// password gives the owner's rights; without one every right is given. The user password
// alone is never the owner's (it was: the owner entry was made from it, so it lifted the
// restrictions).
TEST(PdfPrinterSecurity, PermissionsAndTheOwnerPasswordHold) {
  if (!pdftest::HaveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const struct {
    Passwords p;
    const char* opener;
    bool owner;  // the opener gives the owner's rights
    std::vector<const char*> lines;
    const char* why;
  } cases[] = {
      {{"owner", "user"}, "user", false,
       {"print low resolution: allowed", "print high resolution: allowed", "modify other: not allowed",
        "modify annotations: not allowed", "extract for any purpose: not allowed"},
       "owner and user password: printed, not changed"},
      {{"owner", "user"}, "owner", true, {"print high resolution: allowed"}, "the owner password is the owner's"},
      {{"owner", ""}, "", false, {"print high resolution: allowed", "modify other: not allowed"}, "an owner password only"},
      {{"", "user"}, "user", false,
       {"print high resolution: allowed", "modify other: allowed", "extract for any purpose: allowed"},
       "a user password only: every right, but not the owner's"},
  };
  for (WORD level : {PdfSettings::kLevelRc4_40, PdfSettings::kLevelRc4_128, PdfSettings::kLevelAes128,
                     PdfSettings::kLevelAes256}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("level " + std::to_string(level) + ": " + c.why);
      const std::vector<BYTE> pdf = WriteDocument(ProtectedSetup(level, c.p), PDF_VERSION_17);
      const std::string path = pdftest::TempPath("permissions.pdf");
      pdftest::WriteFileBytes(path, pdf);
      std::string out;
      ASSERT_EQ(Qpdf(path, c.opener, "--show-encryption", &out), 0) << out;
      // Revision 2 knows no high-resolution bit: its printing is all printing.
      for (const char* line : c.lines) {
        if (level == PdfSettings::kLevelRc4_40 && std::strstr(line, "high resolution") != nullptr) continue;
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
      }
      const char* supplied = c.owner ? "Supplied password is owner password" : "Supplied password is user password";
      EXPECT_NE(out.find(supplied), std::string::npos) << out;
      std::remove(path.c_str());
    }
  }
}

// A password the settings ask for that is not there (its sealed copy lost, another user's) or
// cannot be read: the document would open without it, so nothing is written and the user is
// told.
TEST(PdfPrinterSecurity, ProtectionThatCannotBeSetUpWritesNothing) {
  const struct {
    const char* why;
    void (*spoil)(PRINTER_SETUP_BLOCK&);
  } cases[] = {
      {"the user password is missing",
       [](PRINTER_SETUP_BLOCK& s) { std::memset(PdfSettings::PdfUserPassword(s), 0, PdfSettings::kPasswordField); }},
      {"the owner password is missing",
       [](PRINTER_SETUP_BLOCK& s) { std::memset(PdfSettings::PdfOwnerPassword(s), 0, PdfSettings::kPasswordField); }},
      {"no password is asked for",
       [](PRINTER_SETUP_BLOCK& s) {
         PdfSettings::PdfSecurityFlags(s) = 0;
         std::memset(PdfSettings::PdfUserPassword(s), 0, PdfSettings::kPasswordField);
         std::memset(PdfSettings::PdfOwnerPassword(s), 0, PdfSettings::kPasswordField);
       }},
      {"the user password does not unprotect",
       [](PRINTER_SETUP_BLOCK& s) {
         CHAR* f = PdfSettings::PdfUserPassword(s);
         for (std::size_t k = 0; k < PdfSettings::kPasswordField; ++k) f[k] = static_cast<CHAR>(0x90 + k);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK setup = ProtectedSetup(PdfSettings::kLevelAes128, {"owner", "user"});
    c.spoil(setup);
    std::string check;
    if (std::string(c.why).find("unprotect") != std::string::npos) {
      // The spoiled field must really be unreadable for this case to say anything.
      ASSERT_FALSE(PdfSettings::ReadPassword(PdfSettings::PdfUserPassword(setup), check));
    }
    qv::platform::ClearShownMessageBoxes();
    DWORD result = 0;
    const std::vector<BYTE> pdf = WriteDocument(setup, PDF_VERSION_17, &result);
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(pdf.empty()) << "bytes were written: " << std::string(pdf.begin(), pdf.end()).substr(0, 40);
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONERROR);
    EXPECT_NE(boxes[0].text.find(u"security settings cannot be applied"), std::u16string::npos);
  }
}

}  // namespace
