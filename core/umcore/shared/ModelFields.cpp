/*
 * Ties the text keys of a model file to bytes in its records, and writes and reads single fields
 * through that description. Small helpers build the entries, and ModelRecordFields keeps one list
 * per record type for the life of the program. A caller fetches the list for a type, then hands an
 * entry and the start of the record to the store or load functions, which take width and sign from
 * the entry's kind. Nothing here compares an offset with the record's size, so the record must
 * already be long enough for its type's list.
 */
#include "ModelFields.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ModelRecords.h"

namespace {

using K = MdFieldKind;

// Entry for a kind stored as a whole number. The element tells the parts of a list key apart: both
// RefResolution entries share one key and differ in element and offset.
MdField F(const char* key, WORD offset, K kind, LONG def = 0, BYTE element = 0) {
  MdField f{key, offset, kind};
  f.element = element;
  f.defNumber = def;
  return f;
}

// Entry for Mm10 and Fixed4. The default is in the unit of the text, so it still has to go through
// MdStoreFloat: 1.0 in a Fixed4 field becomes 10000 in the record.
MdField Frac(const char* key, WORD offset, K kind, float def, BYTE element = 0) {
  MdField f{key, offset, kind};
  f.element = element;
  f.defFloat = def;
  return f;
}

// Entry for a bit field in the u32 words of BASE_FEATURES, which begin at 190: word 2 lies at 190
// + 4 x 2 = 198. Shift plus width must not exceed 32, since a field is read and written within one
// word.
MdField Bit(const std::string& key, int word, BYTE shift, BYTE width = 1) {
  MdField f{key, static_cast<WORD>(190 + 4 * word), K::Bits};
  f.shift = shift;
  f.width = width;
  return f;
}

// Many offsets and bit positions below come from an array index, so the order of the names is part
// of the file layout: a name inserted in the middle moves those after it to other bytes or bits.
// The loop bounds are written out and must match the array lengths, or names are dropped or the
// loop reads past the array.
std::vector<MdField> BaseFields() {
  std::vector<MdField> t;
  // Table A
  const char* a[] = {"ModelNameID", "DefNameID", "ModelVersion", "DefPrinterSetup", "DefEntryCode",
                     "DefMediaSize", "DefMediaType", "DefMediaSource", "DefOutputBin", "DefResolution",
                     "ResQualityHigh", "ResQualityMedium", "ResQualityLow", "ResQualityDraft",
                     "ResQuality1200Fine", "ResQuality1200Fast", "ResQuality600", "ResQuality300"};
  // The first three entries are unsigned and the other fifteen signed: a stored 0xFFFF reads back
  // as 65535 from ModelVersion at 16, but as -1 from DefPrinterSetup at 18.
  for (int i = 0; i < 18; ++i) t.push_back(F(a[i], static_cast<WORD>(12 + 2 * i), i < 3 ? K::U16 : K::I16));
  t.push_back(F("RefResolution", 48, K::U16, 600, 0));
  t.push_back(F("RefResolution", 50, K::U16, 600, 1));
  t.push_back(F("MinRAMMemory", 52, K::U16));
  // Table B
  const char* chroma[] = {"ChromaRed", "ChromaGreen", "ChromaBlue", "ChromaCyan",
                          "ChromaMagenta", "ChromaYellow", "ChromaAlignWhite"};
  // A chroma key takes three Fixed4 elements, 12 bytes in all, with defaults 1, 1 and 0. The seven
  // keys run from 54 up to 138, where GammaRed starts, so an eighth key would overlap it.
  WORD off = 54;
  for (const char* c : chroma) {
    t.push_back(Frac(c, off, K::Fixed4, 1.0f, 0));
    t.push_back(Frac(c, static_cast<WORD>(off + 4), K::Fixed4, 1.0f, 1));
    t.push_back(Frac(c, static_cast<WORD>(off + 8), K::Fixed4, 0.0f, 2));
    off = static_cast<WORD>(off + 12);
  }
  t.push_back(Frac("GammaRed", 138, K::Fixed4, 1.0f));
  t.push_back(Frac("GammaGreen", 142, K::Fixed4, 1.0f));
  t.push_back(Frac("GammaBlue", 146, K::Fixed4, 1.0f));
  const char* cross[] = {"MagentaInCyan", "YellowInCyan", "CyanInMagenta",
                         "YellowInMagenta", "CyanInYellow", "MagentaInYellow"};
  // These six fractions end at 174 and MaxCopy starts at 176, so the two bytes between belong to
  // no entry.
  for (int i = 0; i < 6; ++i) t.push_back(Frac(cross[i], static_cast<WORD>(150 + 4 * i), K::Fixed4, 0.0f));
  // Table C
  t.push_back(F("MaxCopy", 176, K::U16));
  t.push_back(F("PCLXLVersion", 178, K::U16));
  t.push_back(F("SizeConstraint", 180, K::U32));
  t.push_back(F("QWStapleType", 184, K::U16));
  t.push_back(F("MaxPageInsert", 186, K::U16));
  t.push_back(F("MaxRamSizeDeduct", 188, K::U16));
  // Table D: one-bit switches unless a width is given
  const char* w0[] = {"ColorPrinter", "VXROLDMODE", "CustomPaperSupport", "MediaTypeSupport",
                      "JOBSupport", "XLDownLoadClass1Support", "HardDiskSupport", "RamDiskSupport",
                      "DuplexSupport", "JOBRetentionSupport", "Res600Model", "PunchSupport",
                      "ManageCodeSupport", "BookletSupport", "DataCopier", "ScalingSupport",
                      "DuplexStandard", "HardDiskStandard", "RAMDiskStandard", "QWPageInsertSupport",
                      "HDQWMode", "QWModel", "VPDLVMBSupport", "PrintQuaColorMode",
                      "PJLTIMEOUTSupport", "FrontPanelSupport", "TandemUnit", "OEMID"};
  // The bit number is the array index, from ColorPrinter in bit 0 to OEMID in bit 27. Bits 28 to
  // 31 of this word have no entry.
  for (int i = 0; i < 28; ++i) t.push_back(Bit(w0[i], 0, static_cast<BYTE>(i)));
  // This word is full: fields of 5, 4 and 4 bits, nine switches from bit 13, two fields of 4 bits,
  // then bits 30 and 31. Widening one field means moving its neighbours, because overlapping
  // fields would overwrite each other.
  t.push_back(Bit("OEMResID", 1, 0, 5));
  t.push_back(Bit("Vendor", 1, 5, 4));
  t.push_back(Bit("GroupID", 1, 9, 4));
  const char* w1[] = {"ColorCorrect", "ColorAdjust", "HideGDIMode", "GrayCheckCass1", "QwTypeA",
                      "Hide1200Fine", "A3Machine", "JWJapanese", "HideBarcode"};
  for (int i = 0; i < 9; ++i) t.push_back(Bit(w1[i], 1, static_cast<BYTE>(13 + i)));
  t.push_back(Bit("ResolutionGroupID", 1, 22, 4));
  t.push_back(Bit("ColorUIType", 1, 26, 4));
  t.push_back(Bit("NewDefResSupport", 1, 30));
  t.push_back(Bit("HideVXRMode", 1, 31));
  const char* w2[] = {"HelpSupport", "NewDeviceSettingsUI", "DuplexIsCass1", "LegacyModel", "NoVPDLCmd"};
  for (int i = 0; i < 5; ++i) t.push_back(Bit(w2[i], 2, static_cast<BYTE>(i)));
  t.push_back(Bit("EnableGDIPCL5e", 2, 5, 2));
  const char* w2b[] = {"SoftBookletSupport", "JobOffsetSupport", "ManualDuplexSupport",
                       "DisableReverseOrder", "DisableAdvMedia", "DisableGutterSetting",
                       "DefContinuousToneOn", "DisableAdvMediaType", "SupportNewManagementCode",
                       "SupportVACT", "CASSCmd", "EngineCollate", "CustomPCL5e", "NewPDLPrintArea",
                       "SysJapanese", "MonochromeOnly", "PhysicalStapleSupport",
                       "QW7145DeviceConstraint", "NewXJRT", "NewPJLJobAccountCmd", "RX2060TrayDelay",
                       "PCLXLDuplexIssue", "RotateCollate", "ExtGroupIDFlag", "CompatiblePrintArea"};
  // Five switches and the two-bit EnableGDIPCL5e come first, so these 25 names start at bit 7 and
  // fill the word up to bit 31.
  for (int i = 0; i < 25; ++i) t.push_back(Bit(w2b[i], 2, static_cast<BYTE>(7 + i)));
  const char* w3[] = {"JobAccountAndPanel", "VPDLBinaryFWSupport", "DisableReverseOrderFD", "LimitRC",
                      "PGdefault6135", "PGdefault7145", "NewXLCommand"};
  for (int i = 0; i < 7; ++i) t.push_back(Bit(w3[i], 3, static_cast<BYTE>(i)));
  t.push_back(Bit("CustomUI", 3, 7, 8));
  t.push_back(Bit("HideLeanTone", 3, 15));
  t.push_back(Bit("PSLanguageLevel", 3, 16, 4));
  t.push_back(Bit("Res300Model", 3, 20));
  t.push_back(Bit("DefaultDuplex", 3, 21));
  t.push_back(Bit("NewLeanTone", 3, 22));
  t.push_back(Bit("EnableStapleCount", 3, 23));
  t.push_back(Bit("DefaultBPP", 3, 24, 8));
  t.push_back(Bit("ModelGeneration", 4, 0, 2));
  const char* w4[] = {"UncheckCollate", "CRESOutput", "SPSZ00Output", "Support2byteWP",
                      "SupportOutputManagement", "EnableSettingInfo", "DisableMediaSource",
                      "RC4_Security", "DuplexCompatible", "UnicodeOutput", "EMFSupport", "DefaultPTB",
                      "DefaultPGB", "DisableMediaTypeSW", "UncheckAppIgnore", "ManualDuplexPJL",
                      "Vovirozivi", "CUST_FRN_MSG", "DriverPriorityMode", "DefaultPDL",
                      "COLOR_PAGE_COUNTER", "UserLoginSupport", "EMFcheckBox", "QVLiteSupport",
                      "JPEGCompSupport", "ColorType3D", "OutputAPICmd", "SupportJobLog",
                      "SupportUserBox", "ZADARidiv"};
  // ModelGeneration holds bits 0 and 1, hence the 2 added to the index; the thirtieth name lands
  // in bit 31.
  for (int i = 0; i < 30; ++i) t.push_back(Bit(w4[i], 4, static_cast<BYTE>(2 + i)));
  const char* w5[] = {"HidePoster", "GrayOutMemory", "HideColorReproduction", "HidePanel40",
                      "SUltraFineSupport", "FAXMemStandard", "HBPS1bpp", "ReverseBooklet",
                      "LongEdgeFeedSupport", "SkipBlankPage", "PCLLeanTone", "CIEOptSupport",
                      "SpoolAndPrint", "VPDLNewVMB", "HideGlossMode", "OEMLeanTone",
                      "EngSplVPDLOrientation", "FeedingEdgeSupport", "DisableADPTVComp",
                      "IDTrkShowEmbedCount", "SupportVACT2", "NewColorReproduct", "SupportTrapping",
                      "SupportSNMPSet", "SupportNUPCount", "ColorLeantone_OnOff", "ColorSynk",
                      "UnspecifiedMTSupport", "DisableRDYMSG", "SupportSWCommand",
                      "SupportHalfSpeedMode", "CountInfo"};
  for (int i = 0; i < 32; ++i) t.push_back(Bit(w5[i], 5, static_cast<BYTE>(i)));
  const char* w6[] = {"PaperSizeInfo", "SupportDP", "DefaultOverprintSW", "DefSharedBoxOn",
                      "SupportImageCompMode", "CMYKProcSupport", "RemoveBraxol", "HidePublishing",
                      "HideProEpi", "HideDeviceFont", "HideNativeDownload", "HidePDLDisplay",
                      "PrintGrayBlackToner", "SupportBiFold", "SupportTriFold", "SupportFullBleed"};
  for (int i = 0; i < 16; ++i) t.push_back(Bit(w6[i], 6, static_cast<BYTE>(i)));
  char name[16];
  // The numbered names carry on after bit 15, where w6 stops. Subtracting 117 puts Dummy133 in bit
  // 16 and Dummy148 in bit 31 of word 6; 149 to 180 fill word 7, and 181 to 199 take bits 0 to 18
  // of word 8. The entry's key is a std::string with its own copy of the text, so the buffer can
  // be reused on the next turn.
  for (int n = 133; n <= 199; ++n) {
    std::snprintf(name, sizeof name, "Dummy%d", n);
    if (n <= 148) {
      t.push_back(Bit(name, 6, static_cast<BYTE>(n - 117)));
    } else if (n <= 180) {
      t.push_back(Bit(name, 7, static_cast<BYTE>(n - 149)));
    } else {
      t.push_back(Bit(name, 8, static_cast<BYTE>(n - 181)));
    }
  }
  // Table E
  const char* e[] = {"MaxSheetBooklet", "PrinterSpeed", "MinCustomDuplexMmX", "MinCustomDuplexMmY",
                     "MaxCustomDuplexMmX", "MaxCustomDuplexMmY"};
  // Bit word 8 starts at 222 and takes four bytes, so these values begin at 226. They end at 238
  // and the next array resumes at 246; the eight bytes between have no entry in this list.
  for (int i = 0; i < 6; ++i) t.push_back(F(e[i], static_cast<WORD>(226 + 2 * i), K::U16));
  const char* e2[] = {"RDHDDefault", "NumJobAccount", "ExtGroupIDValue", "CustomDevOption",
                      "RAMDefaultSize", "DefaultPDLID", "ExtUserLogin", "SpoolerVerMajor",
                      "SpoolerVerMinor", "SWMKBaseDensity", "SWMKShadingMethod", "SWMKTextContrast",
                      "EnableRCSizeLower", "EnableRCSizeUpper", "HelpIDGroup", "IDTrkThresholdVal",
                      "Select3DColor", "DefaultTrappingValue", "SupportStatusMonitor",
                      "SWMKBaseDensityCyan", "SWMKBaseDensityMagenta", "JobNameSize", "FAXCapability",
                      "ColorTableDL", "PDFVersion", "LeanToneLevel", "MaxUserName", "MaxSheetFold"};
  for (int i = 0; i < 28; ++i) t.push_back(F(e2[i], static_cast<WORD>(246 + 2 * i), K::U16));
  // Table F
  for (int n = 32; n <= 99; ++n) {
    // The number is padded to three digits, so the keys run from ExtDummy032 at 302 to ExtDummy099
    // at 436.
    std::snprintf(name, sizeof name, "ExtDummy%03d", n);
    t.push_back(F(name, static_cast<WORD>(302 + 2 * (n - 32)), K::U16));
  }
  return t;
}

// Entries stand in the reading order of their keys, not by offset: StringID at 14 comes before
// Description at 12 in the printer setup list. Sorting them would change the order that callers
// see. Offsets start at 12 because the record header fills the bytes before.
std::vector<MdField> Table(SHORT type) {
  switch (static_cast<MODEL_RECORD_TYPE>(type)) {
    case MDT_BASE_FEATURES:
      return BaseFields();
    case MDT_PRINTER_SET_UP:
      return {F("StringID", 14, K::U16), F("Description", 12, K::U16), F("Path", 16, K::U16),
              F("Confliction", 18, K::U32), F("Requirement", 22, K::U32)};
    case MDT_ENTRY_CODE:
      return {F("Choice", 12, K::U32), F("MediaSource", 16, K::U32), F("OutputBin", 20, K::U32)};
    // Page sizes and page offsets are kept in tenths of a millimetre, so the default page of 200
    // by 250 is stored as 2000 and 2500. The printable areas are plain numbers and are not scaled.
    case MDT_MEDIA_SIZE:
      return {F("Attribute", 22, K::U16), F("StringID", 12, K::U16), F("Description", 14, K::U16),
              F("ValueID", 16, K::U16), F("BitmapID", 18, K::U32),
              Frac("PageSize", 24, K::Mm10, 200.f, 0), Frac("PageSize", 26, K::Mm10, 250.f, 1),
              F("PrintablePort", 32, K::U16, 1200, 0), F("PrintablePort", 34, K::U16, 1800, 1),
              Frac("PageOffsetPort", 28, K::Mm10, 5.f, 0), Frac("PageOffsetPort", 30, K::Mm10, 5.f, 1),
              F("PrintableLand", 40, K::U16, 1200, 0), F("PrintableLand", 42, K::U16, 1800, 1),
              Frac("PageOffsetLand", 36, K::Mm10, 5.f, 0), Frac("PageOffsetLand", 38, K::Mm10, 5.f, 1),
              F("Duplex", 45, K::Flag), F("Staple", 44, K::Flag), F("Punch", 46, K::U16)};
    case MDT_AUTO_SCALE: {
      std::vector<MdField> t{F("PaperIndex", 12, K::U16)};
      char name[16];
      // Seven groups of eight bytes follow PaperIndex, each a u32 and two u16. Group 2 has its
      // index at 30, its value at 34 and its ID at 36; the last group ends at 70.
      for (int n = 0; n < 7; ++n) {
        const WORD base = static_cast<WORD>(14 + 8 * n);
        std::snprintf(name, sizeof name, "ScaleIndex%d", n);
        t.push_back(F(name, base, K::U32));
        std::snprintf(name, sizeof name, "ScaleValue%d", n);
        t.push_back(F(name, static_cast<WORD>(base + 4), K::U16));
        std::snprintf(name, sizeof name, "ScaleID%d", n);
        t.push_back(F(name, static_cast<WORD>(base + 6), K::U16));
      }
      return t;
    }
    case MDT_MEDIA_TYPE:
      return {F("StringID", 12, K::U16), F("ValueID", 14, K::U16), F("Duplex", 17, K::Flag),
              F("Staple", 16, K::Flag), F("Punch", 18, K::Flag)};
    // Element 1 of both page sizes lies before element 0 in the record: 28 and 30 hold element 1
    // of the maximum and minimum, 32 and 34 hold element 0. Go by the element number, not by the
    // offset order.
    case MDT_MEDIA_SOURCE:
      return {F("StringID", 12, K::U16), F("ValueID", 14, K::U16), F("MediaType", 20, K::U32),
              F("MediaSize", 16, K::U32), F("MediaFeed", 24, K::U32),
              Frac("MaxPageSize", 32, K::Mm10, 80.f, 0), Frac("MaxPageSize", 28, K::Mm10, 100.f, 1),
              Frac("MinPageSize", 34, K::Mm10, 80.f, 0), Frac("MinPageSize", 30, K::Mm10, 100.f, 1),
              F("CustomPaper", 36, K::Flag), F("CustomEnvelope", 37, K::Flag),
              F("EnvSizeSupport", 38, K::Flag), F("StdSizeSupport", 39, K::Flag),
              F("Staple", 41, K::Flag), F("Duplex", 40, K::Flag)};
    case MDT_OUTPUT_BIN:
      return {F("StringID", 12, K::U16), F("ValueID", 14, K::U16), F("Finisher", 16, K::U16),
              F("Direction", 18, K::U16), F("Sorter", 20, K::Flag), F("Mailbox", 22, K::U16)};
    // The -1 defaults are stored as 0xFFFF, and only a signed kind reads them back as -1; as U16
    // they would come back as 65535.
    case MDT_RESOLUTION:
      return {F("StringID", 12, K::U16), F("Resolution", 14, K::U16, 300, 0),
              F("Resolution", 16, K::U16, 300, 1), F("ColorFormat", 28, K::U8, 1),
              F("DitherCOThresh", 18, K::I16, -1), F("DitherDOThresh", 20, K::I16, -1),
              F("DitherCOTransfer", 22, K::I16, -1), F("DitherDOTransfer", 24, K::I16, -1),
              F("ErrorDiffTransfer", 26, K::I16, -1)};
    case MDT_DEFAULT_RESOLUTION:
      // RangeRes (NumRes values at 16) is read apart.
      return {F("PDLID", 12, K::U16), F("NumRes", 14, K::U16), F("MaskPrintQua", 32, K::U16),
              F("MaskRes", 34, K::U16), F("DefPrintQua", 36, K::U16), F("DefResHighQua", 38, K::U16),
              F("DefResProof", 40, K::U16), F("DefResDraft", 42, K::U16), F("DefResCustom", 44, K::U16)};
    case MDT_FINISHER:
      return {F("Staple", 13, K::Flag), F("Collate", 14, K::Flag), F("BulkMailbox", 15, K::Flag),
              F("Sort", 12, K::Flag), F("Punch", 16, K::U16), F("Offset", 18, K::Flag),
              F("BookletStitch", 19, K::Flag), F("Direction", 20, K::U16),
              F("MediaSize_FD", 22, K::U32), F("MediaSize_FU", 26, K::U32),
              F("StapleCount", 30, K::Flag), F("MAXStapleA", 32, K::U16), F("MAXStapleB", 34, K::U16)};
    case MDT_MAILBOX:
      return {F("StringID", 12, K::U16), F("ValueID", 14, K::U16)};
    case MDT_HELP_FILE:
      // FileName (32 characters at 12) is read apart.
      return {F("LanguageID", 76, K::U16)};
    case MDT_PDL_MEDIA_SIZE:
      return {F("PdlCode", 12, K::U16), F("ValueID", 14, K::U16),
              F("PageOffsetPort", 16, K::U16, 0, 0), F("PageOffsetPort", 18, K::U16, 0, 1),
              F("PrintablePort", 20, K::U16, 0, 0), F("PrintablePort", 22, K::U16, 0, 1),
              F("PageOffsetLand", 24, K::U16, 0, 0), F("PageOffsetLand", 26, K::U16, 0, 1),
              F("PrintableLand", 28, K::U16, 0, 0), F("PrintableLand", 30, K::U16, 0, 1)};
    // An empty list is a normal answer for these types, so a caller cannot take it as the sign of
    // an unknown type.
    case MDT_STRING_TABLE:
    case MDT_DEVICE_FONTS:
    case MDT_BINARY_TABLE:
    case MDT_PDL_COMMAND:
    case MDT_COMMAND_ORDER:
    case MDT_MEM_SIZE:
    case MDT_MAX_RAM_SIZE:
    case MDT_FILE_CHECK:
      return {};
  }
  return {};
}

}  // namespace

// All lists are built together on the first call, and C++ runs that setup of a local static once
// even with several threads. The returned reference stays valid afterwards, so callers need not
// copy the list. Table(n) must stay in slot n, as the record type is the index; slots 0 and 9 are
// empty.
const std::vector<MdField>& ModelRecordFields(SHORT type) {
  static const std::vector<MdField> empty;
  static const std::vector<MdField> tables[23] = {
      {},        Table(1),  Table(2),  Table(3),  Table(4),  Table(5),  Table(6),  Table(7),
      Table(8),  {},        Table(10), Table(11), Table(12), Table(13), Table(14), Table(15),
      Table(16), Table(17), Table(18), Table(19), Table(20), Table(21), Table(22)};
  // SHORT can be negative, so both ends are tested before indexing. A type above 22 needs a longer
  // array and a higher limit here, as well as a case in Table.
  if (type < 0 || type > 22) return empty;
  return tables[type];
}

// List keys are recognised by name, because element 0 is also what a single-valued field carries.
// A new key with several elements must be added to this list, or its parts all appear under the
// same name in a dump.
std::string MdFieldName(const MdField& field) {
  static const char* const listKeys[] = {"RefResolution", "ChromaRed", "ChromaGreen", "ChromaBlue",
                                         "ChromaCyan", "ChromaMagenta", "ChromaYellow",
                                         "ChromaAlignWhite", "PageSize", "PrintablePort",
                                         "PageOffsetPort", "PrintableLand", "PageOffsetLand",
                                         "MaxPageSize", "MinPageSize", "Resolution"};
  for (const char* k : listKeys) {
    if (field.key == k) return field.key + "[" + std::to_string(field.element) + "]";
  }
  return field.key;
}

LONG MdScaleFraction(float value, float scale) {
  const float scaled = value * scale + 0.5f;
  // NaN fails both range tests below and would reach the cast, which has no defined result for it.
  if (std::isnan(scaled)) return 0;
  const double t = std::trunc(static_cast<double>(scaled));
  // The limits are applied before the cast, since converting an out-of-range value to LONG is
  // undefined. Infinities end up at the limits too. The comparison is in double because float
  // cannot hold 2147483647 exactly.
  if (t >= 2147483647.0) return 0x7FFFFFFF;
  if (t <= -2147483648.0) return static_cast<LONG>(0x80000000u);
  return static_cast<LONG>(t);
}

// Writes only the bytes or bits of this field. Values too large for the kind are cut, not refused:
// 65537 in a U16 field is stored as 1. For Mm10 and Fixed4 the value must already be scaled, as
// MdStoreFloat does.
void MdStoreNumber(BYTE* record, const MdField& field, LONG value) {
  BYTE* p = record + field.offset;
  switch (field.kind) {
    case K::U8:
      *p = static_cast<BYTE>(value & 0xFF);
      break;
    case K::Flag:
      *p = value != 0 ? 1 : 0;
      break;
    case K::U16:
    case K::I16:
    case K::Mm10:
      MdPut<WORD>(p, static_cast<WORD>(value & 0xFFFF));
      break;
    case K::U32:
    case K::Fixed4:
      MdPut<DWORD>(p, static_cast<DWORD>(value));
      break;
    case K::Bits: {
      // Shifting a 32-bit 1 by 32 is undefined, so a full-width field gets its mask directly. A
      // width of 4 gives 16 - 1 = 0xF.
      const DWORD mask = field.width >= 32 ? 0xFFFFFFFFu : ((1u << field.width) - 1u);
      // A one-bit switch is set by any nonzero number, so 2 turns it on, where masking would give
      // 0. Wider fields keep their low bits: 5 in a two-bit field becomes 1.
      DWORD bits = field.width == 1 ? (value != 0 ? 1u : 0u) : (static_cast<DWORD>(value) & mask);
      DWORD word = MdGet<DWORD>(p);
      // Clears the field's old bits and keeps its neighbours in the word. Storing 3 in Vendor
      // (shift 5, width 4) clears 0x1E0 and sets 0x60.
      word = (word & ~(mask << field.shift)) | (bits << field.shift);
      MdPut<DWORD>(p, word);
      break;
    }
  }
}

// Any kind other than Fixed4 is scaled by 10, so this is meant for Mm10 and Fixed4 entries only.
// 5.0 mm is stored as 50.
void MdStoreFloat(BYTE* record, const MdField& field, float value) {
  const float scale = field.kind == K::Fixed4 ? 10000.f : 10.f;
  MdStoreNumber(record, field, MdScaleFraction(value, scale));
}

// Returns the stored number without undoing the scale: an Mm10 field of 200 mm gives 2000. A U32
// value above 0x7FFFFFFF comes back negative, and a caller that wants it unsigned must cast it to
// DWORD.
LONG MdLoadField(const BYTE* record, const MdField& field) {
  const BYTE* p = record + field.offset;
  switch (field.kind) {
    case K::U8:
    case K::Flag:
      return *p;
    case K::U16:
    case K::Mm10:
      return MdGet<WORD>(p);
    case K::I16:
      return MdGet<SHORT>(p);
    case K::U32:
    case K::Fixed4:
      return MdGet<LONG>(p);
    // The shift works on an unsigned word, so no sign bits move in from the left, and the mask
    // then drops the fields above this one.
    case K::Bits: {
      const DWORD mask = field.width >= 32 ? 0xFFFFFFFFu : ((1u << field.width) - 1u);
      return static_cast<LONG>((MdGet<DWORD>(p) >> field.shift) & mask);
    }
  }
  return 0;
}
