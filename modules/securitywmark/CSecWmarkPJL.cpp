/*
 * Builds the byte strings that open and close the calibration sample's job and hands them to the
 * spooler. JobHeader puts its parts in the order in which the printer reads them: the exit
 * sequence, the PJL lines, ENTER LANGUAGE, then the opening bytes of the chosen language.
 * JobTrailer ends the language stream first and the PJL job after it. Both read the output
 * language from the printer setup, so the setup must not change between the two calls. Nothing is
 * kept from one call to the next.
 */
#include "CSecWmarkPJL.h"

#include <cstring>

#include "ModelRecords.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"
#include "platform/basics.h"
#include "platform/spooler.h"
#include "platform/spooler_confidential.h"

namespace {

constexpr char kUel[] = "\x1B%-12345X";
constexpr char kJobName[] = "SecurityWatermarkCalibration";
constexpr DWORD kAccountingOn = 1u << 2;

LONG Key(CApiPrinterData* pd, const char* key) {
  return qv::printerdata::BaseFeature(pd != nullptr ? pd->GetBaseFeatures() : nullptr, key);
}

// The code picks the language in header and trailer alike: 0 is PCL XL, 1 and 2 are PCL, 3 is
// VPDL. Without printer data or a setup block it is 0, so such a job goes out as PCL XL.
BYTE OutputLanguage(CApiPrinterData* pd) {
  const PRINTER_SETUP_BLOCK* s = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  return s != nullptr ? s->pdlCode : 0;
}

bool IsColorModel(CApiPrinterData* pd) { return Key(pd, "ColorPrinter") != 0; }

// The setup's or the caller's code, when it is 1 to 8 digits: anything else in a code could
// end the PJL value early, so such a code is not sent at all.
std::string ManagerCode(const char* text, size_t room) {
  // A text with no terminator within room gives len equal to room and is refused. "12345678"
  // passes; "123456789" and "12 4" give an empty string, which JobHeader takes as no code.
  const size_t len = strnlen(text, room);
  if (len == 0 || len > 8 || len == room) return {};
  for (size_t i = 0; i < len; ++i) {
    if (text[i] < '0' || text[i] > '9') return {};
  }
  return std::string(text, len);
}

// Codes 0 to 3, 10 and 11 have two names, picked by newNames. An unlisted code such as 5 gives
// null, and JobHeader then leaves the VCOLORPRODUCT line out.
const char* ColorProduct(WORD table, bool newNames) {
  switch (table) {
    case 0: return newNames ? "PRNSET \r\n" : "AUTO1 \r\n";
    case 1: return newNames ? "DGRAPH \r\n" : "AUTO2 \r\n";
    case 2: return newNames ? "DPHOTO \r\n" : "AUTO3 \r\n";
    case 3: return newNames ? "VIVID \r\n" : "AUTO4 \r\n";
    case 10: return newNames ? "DTP \r\n" : "PHOTO \r\n";
    case 11: return newNames ? "LART \r\n" : "TEXT \r\n";
    case 12: return "GRAPH \r\n";
    case 20: return "PNT \r\n";
    case 21: return "ICCMATCH \r\n";
    default: return nullptr;
  }
}

// The stream header line is 63 bytes, so that the protocol class sits at bytes 25 and 27 of the
// template and the media size at byte 110.
constexpr char kXlHeaderLine[] = ") HP-PCL XL;2;1;Comment Copyright (C) 2026 Zezuzir Adur Corp.\r\n";
static_assert(sizeof kXlHeaderLine - 1 == 63);

// The 13 bytes in front of the header line put its "2;1" at offsets 25 and 27. The session bytes
// start at 13 + 63 = 76, and mediaSize, at index 34 of them, lands at 110. A longer or shorter
// prefix would make the patches below hit other characters.
std::string XlTemplate(bool color, LONG level, bool letter) {
  std::string t = "!R!SIR0;EXIT;";
  t += kXlHeaderLine;
  // Level 20 turns the class into 2;0 and level 11 into 1;1; a level not listed here keeps the 2;1
  // of the line.
  if (level == 20) t[25] = '2', t[27] = '0';
  if (level == 21) t[25] = '2', t[27] = '1';
  if (level == 11) t[25] = '1', t[27] = '1';
  const BYTE mediaSize = (level == 20 || level == 21) ? (letter ? 106 : 108) : (letter ? 0 : 2);
  const BYTE session[] = {0xC0, 0x00, 0xF8, 0x86, 0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x03, 0xF8, 0x8F,
                          0x41, 0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48, 0xC0, 0x00, 0xF8, 0x28,
                          0xC0, 0x01, 0xF8, 0x26, 0xC0, mediaSize, 0xF8, 0x25, 0xC8, 0xC1, 0x04, 0x00, 'A', 'u',
                          't', 'o', 0xF8, 0x27, 0xC0, 0x00, 0xF8, 0x34, 0x43, 0x74, 0xD3, 0x64, 0x00, 0x64, 0x00,
                          0xF8, 0x2A, 0x75};
  // The length is passed because the array holds zero bytes: an append that looks for a terminator
  // would stop after the first byte.
  t.append(reinterpret_cast<const char*>(session), sizeof session);
  if (color) {
    const BYTE c[] = {0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC1, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x0B, 0x63,
                      0xC8, 0xC1, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x0B, 0x79};
    t.append(reinterpret_cast<const char*>(c), sizeof c);
  } else {
    const BYTE m[] = {0xC0, 0x01, 0xF8, 0x03, 0x6A, 0xC0, 0x00, 0xF8, 0x09, 0x63, 0xC0, 0x00, 0xF8, 0x09, 0x79};
    t.append(reinterpret_cast<const char*>(m), sizeof m);
  }
  const BYTE clip[] = {0xC0, 0x01, 0xF8, 0x54, 0x7F};
  t.append(reinterpret_cast<const char*>(clip), sizeof clip);
  return t;
}

// US English, Canadian English and Canadian French. The 0 that JobHeader passes without printer
// data is not among them.
bool LetterLanguage(WORD language) { return language == 0x0409 || language == 0x1009 || language == 0x0C0C; }

void Send(HANDLE h, const std::string& bytes) {
  if (bytes.empty()) return;
  DWORD written = 0;
  WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written);
}

}  // namespace

std::string CSecWmarkPJL::JobHeader(CApiPrinterData* pd, const char* pManagerCode) {
  std::string out;
  const BYTE language = OutputLanguage(pd);
  if (language == 0) out += "!R!SEM6;EXIT;";
  if (language == 3) out += "!R!SEM9;EXIT;\n";
  out += kUel;
  out += std::string("@PJL JOB NAME=\"") + kJobName + "\"\r\n";
  if (Key(pd, "PJLTIMEOUTSupport") == 0) out += "@PJL SET TIMEOUT=300 \r\n";

  // A resolution without a settled value leaves the line out rather than send a bare keyword.
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const SHORT quality = dm != nullptr ? dm->dmPrintQuality : 0;
  const char* resolution = nullptr;
  // For PCL (1 and 2) a 1200 dpi job is announced as 600. A negative DMRES value or 0 in
  // dmPrintQuality matches none of these tests.
  if (quality == 1200) resolution = (language == 1 || language == 2) ? "600\r\n" : "1200\r\n";
  if (quality == 600) resolution = "600\r\n";
  if (quality == 300) resolution = "300\r\n";
  if (quality == 150) resolution = "150\r\n";
  if (resolution != nullptr) out += std::string("@PJL SET RESOLUTION=") + resolution;

  const MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const LONG uiType = Key(pd, "ColorUIType");
  // The 4-bit test comes before the UI type: a colour model of type 6 whose DefaultBPP is 4 gets
  // 4, not 2.
  if (!IsColorModel(pd)) {
    out += "@PJL SET BITSPERPIXEL=1 \r\n";
  } else if ((main != nullptr && (main->colorModeFlags & (1u << 4)) != 0) || Key(pd, "DefaultBPP") == 4) {
    out += "@PJL SET BITSPERPIXEL=4 \r\n";
  } else if (uiType == 4 || uiType == 6) {
    out += "@PJL SET BITSPERPIXEL=2 \r\n";
  } else {
    out += "@PJL SET BITSPERPIXEL=1 \r\n";
  }

  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup != nullptr && (setup->lockFlags & kAccountingOn) != 0 && Key(pd, "NewPJLJobAccountCmd") != 0 &&
      Key(pd, "ManageCodeSupport") != 0) {
    // A code given by the caller replaces the setup's even when it fails the digit test; the line
    // is then left out, with no return to the setup's code. The size of the setup field bounds the
    // read of either text.
    const std::string code = pManagerCode != nullptr ? ManagerCode(pManagerCode, sizeof setup->jobAccountingCode)
                                                     : ManagerCode(setup->jobAccountingCode, sizeof setup->jobAccountingCode);
    if (!code.empty()) out += "@PJL SET VJOBMANAGERCODE=\"" + code + "\"\r\n";
  }

  if (IsColorModel(pd) && uiType >= 4 && main != nullptr) {
    if (const char* product = ColorProduct(main->colorReproduction, Key(pd, "NewColorReproduct") != 0)) {
      out += std::string("@PJL SET VCOLORPRODUCT=") + product;
    }
  }

  // With private data present, a language code above 3 leaves enter null and no ENTER LANGUAGE
  // line is written.
  const char* enter = nullptr;
  if (main == nullptr || language == 0) enter = "PCLXL \r\n";
  else if (language == 1 || language == 2) enter = "PCL \r\n";
  else if (language == 3) enter = "VPDL \r\n";
  if (enter != nullptr) out += std::string("@PJL ENTER LANGUAGE=") + enter;

  if (language == 0) {
    const bool letter = LetterLanguage(pd != nullptr ? pd->GetUserLanguage() : 0);
    out += XlTemplate(IsColorModel(pd), Key(pd, "PCLXLVersion"), letter);
  } else if (language == 3) {
    // Document structuring convention header (a hyphen, as the convention has it).
    out += "%!PS-Adobe-3.0\n";
    LONG cx = 0, cy = 0;
    if (pd == nullptr || !pd->GetPrintableAreaSize(&cx, &cy, DMORIENT_PORTRAIT)) cx = cy = 0;
    const auto* res = reinterpret_cast<const MD_RESOLUTION*>(pd != nullptr ? pd->GetCurrentResolution() : nullptr);
    const int dpiX = res != nullptr ? res->Resolution[0] : 0;
    const int dpiY = res != nullptr ? res->Resolution[1] : 0;
    // Device pixels to points: 4760 pixels at 600 dpi are 571.2 and go out as 571. The test for 0
    // dpi matters because MulDiv returns -1 for a zero divisor.
    const int w = dpiX > 0 ? MulDiv(cx, 72, dpiX) : 0;
    const int h = dpiY > 0 ? MulDiv(cy, 72, dpiY) : 0;
    out += "<< /Policies <</PageSize 7>> /PageSize [" + std::to_string(w) + " " + std::to_string(h) +
           "] /ImagingBBox null>> setpagedevice\n";
  }
  return out;
}

std::string CSecWmarkPJL::JobTrailer(CApiPrinterData* pd) {
  std::string out;
  const BYTE language = OutputLanguage(pd);
  // The third byte is zero, so the count of 8 is needed; without it two bytes would be appended.
  if (language == 0) out.append("\xC1\x01\x00\xF8\x31\x44\x49\x42", 8);
  if (language == 3) out.append("showpage\n%%EOF\n\x04", 16);
  out += kUel;
  out += std::string("@PJL EOJ NAME=\"") + kJobName + "\"\r\n";
  if (Key(pd, "UserLoginSupport") == 0) out += "@PJL RDYMSG DISPLAY=\"\"\r\n";
  out += kUel;
  return out;
}

void CSecWmarkPJL::WriteJobHeader(HANDLE hPrinter, CApiPrinterData* pd, const char* pManagerCode) {
  // The finished text decides about the mark: a refused code or accounting switched off leaves no
  // such line in it, and the job stays unmarked. The mark is set before the first byte is sent.
  const std::string header = JobHeader(pd, pManagerCode);
  // The account code makes the job's file one for its owner only.
  if (header.find("@PJL SET VJOBMANAGERCODE=") != std::string::npos) qv::platform::MarkJobConfidential(hPrinter);
  Send(hPrinter, header);
}

void CSecWmarkPJL::WriteJobTrailer(HANDLE hPrinter, CApiPrinterData* pd) { Send(hPrinter, JobTrailer(pd)); }
