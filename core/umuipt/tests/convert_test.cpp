// DEVMODE conversion, driver upgrade and the XPS converter's page adjustment.
#include <cstring>
#include <vector>

#include "UiExports.h"
#include "UiPrinterData.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ConvertTest = UiTest;

// The size argument goes in and out. With 2267, one byte short of 2268, the call fails, writes
// 2268 back through the pointer and leaves the buffer alone, which the 0xCC fill makes visible. A
// missing output is a separate failure that leaves the last error as it was.
TEST_F(ConvertTest, DriverDefaultNeedsTheWholeDevMode) {
  std::vector<BYTE> out(4000, 0xCC);
  LONG size = 2267;
  SetLastError(0);
  EXPECT_FALSE(DrvConvertDevMode(Keep(kPrinter), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size,
                                 CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 2268);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(out[0], 0xCC);
  // No output: FALSE without an error code.
  SetLastError(0);
  // The failed call above has already raised size to 2268, so the missing output is what this call
  // is refused for, not a short size.
  EXPECT_FALSE(DrvConvertDevMode(Keep(kPrinter), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(DrvConvertDevMode(Keep(kPrinter), nullptr, nullptr, nullptr, CDM_DRIVER_DEFAULT));
  // Modes it does not know do nothing.
  EXPECT_TRUE(DrvConvertDevMode(Keep(kPrinter), nullptr, nullptr, nullptr, 0x10));
}

// The order of the rows matters. A value written to the printer stays there for the following
// rows, so the row that stores nothing has to come first. Placed after the 2268 row it would still
// find that record and read 77 copies.
TEST_F(ConvertTest, DriverDefaultTakesAStoredDefaultOnlyOfTheRightSize) {
  struct Case {
    DWORD storedSize;
    bool taken;
  } cases[] = {{0, false}, {2000, false}, {2268, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedSize);
    if (c.storedSize != 0) {
      std::vector<BYTE> stored(c.storedSize, 0);
      auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
      dm->dmSize = sizeof(DEVMODEW);
      // The two size members add up to the stored size, for 2000 as well as for 2268. The shorter
      // record is therefore consistent in itself and is passed over because its total is not 2268.
      dm->dmDriverExtra = static_cast<WORD>(c.storedSize - sizeof(DEVMODEW));
      // 77 marks the stored record. The check below works only while the driver's built-in default
      // has some other number of copies.
      dm->dmCopies = 77;
      SetValue(u"QVP_0000_Default DevMode", REG_BINARY, stored.data(), c.storedSize);
    }
    std::vector<BYTE> out(2268, 0);
    LONG size = 2268;
    ASSERT_TRUE(DrvConvertDevMode(Keep(kPrinter), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size,
                                  CDM_DRIVER_DEFAULT));
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, 2268);
    EXPECT_EQ(dm->dmCopies == 77, c.taken);
    if (c.taken) {
      // The stored record is all zero apart from its sizes and copies, so this value cannot have
      // come from it. It is set after the stored default has been taken.
      EXPECT_EQ(dm->dmTTOption, DMTT_DOWNLOAD);
    }
  }
}

// Input and output both start as copies of the driver default and differ only in the copies, so a
// 3 in the output must have been carried over from the input. The second half covers the size
// check of both convert modes.
TEST_F(ConvertTest, ConvertFillsTheDriversFormFromAnother) {
  std::vector<BYTE> def(2268, 0);
  LONG size = 2268;
  ASSERT_TRUE(DrvConvertDevMode(Keep(kPrinter), nullptr, reinterpret_cast<DEVMODEW*>(def.data()), &size,
                                CDM_DRIVER_DEFAULT));
  // The driver's own form asking for three copies.
  std::vector<BYTE> inBytes = def;
  auto& in = *reinterpret_cast<DEVMODEW*>(inBytes.data());
  // A DEVMODE member counts only when its dmFields bit is set, so the flag has to go with the
  // value.
  in.dmFields |= DM_COPIES;
  in.dmCopies = 3;
  std::vector<BYTE> out = def;
  EXPECT_TRUE(DrvConvertDevMode(Keep(kPrinter), &in, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT));
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 3);
  // A wrong output size is refused with the needed size.
  LONG small = 1000;
  EXPECT_FALSE(DrvConvertDevMode(Keep(kPrinter), &in, reinterpret_cast<DEVMODEW*>(out.data()), &small, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small, 2268);
  // The refused call has overwritten small with 2268, so it must be made too small again. The 3.51
  // mode reports the same 2268 as the plain conversion.
  small = 100;
  EXPECT_FALSE(DrvConvertDevMode(Keep(kPrinter), &in, reinterpret_cast<DEVMODEW*>(out.data()), &small,
                                 CDM_CONVERT351));
  EXPECT_EQ(small, 2268);
}

// A missing record and an unknown printer are both refused, but only the missing record has its
// error code checked. Levels 1 and 2 then have to succeed and leave the driver's value at size 24.
TEST_F(ConvertTest, UpgradeNeedsItsRecordAndRewritesTheDriverValues) {
  SetLastError(0);
  EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DRIVER_UPGRADE_INFO_1 bad{Keep(u"No Such Printer"), Keep(u"C:\\old\\")};
  EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&bad)));
  for (DWORD level : {1u, 2u}) {
    SCOPED_TRACE(level);
    // One record serves both levels, because the level 2 structure begins with the same two
    // pointers that make up level 1.
    DRIVER_UPGRADE_INFO_2 info{};
    info.pPrinterName = Keep(kPrinter);
    info.pOldDriverDirectory = Keep(u"C:\\old\\");
    EXPECT_TRUE(DrvUpgradePrinter(level, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(Value(u"SPLUserModePrinterDriver").size(), 24u);
  }
  EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

// DevMode() builds the buffer, Main() finds the private section inside it, and Ask() hands the
// buffer to the converter's entry point. Tests change settings through the Main() pointer and see
// the effect in the next Ask() on the same buffer.
class MxdcTest : public UiTest {
 protected:
  // The printer's DEVMODE with its private sections.
  std::vector<BYTE> DevMode() {
    std::vector<BYTE> dm(2268, 0);
    LONG size = 2268;
    // EXPECT is used because ASSERT needs a function returning void. After a failure here the test
    // goes on with whatever the buffer holds.
    EXPECT_TRUE(DrvConvertDevMode(Keep(kPrinter), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), &size,
                                  CDM_DRIVER_DEFAULT));
    return dm;
  }
  MAIN_PRIVATE_DATA* Main(std::vector<BYTE>& dm) {
    // The result points into dm's own storage, so the vector must not be resized or replaced while
    // the pointer is in use. Callers check it for null before writing through it.
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(pd_.FindPrivateDataById(reinterpret_cast<DEVMODEW*>(dm.data()), 1));
  }
  // Sends four properties: the two the converter fills, one with a foreign name and one with no
  // name at all. The last two must neither make the call fail nor be changed. dpi is written only
  // on S_OK, while area is filled directly by the call.
  HRESULT Ask(std::vector<BYTE>& dm, LONG area[4], LONG* dpi, ULONG request = 1) {
    WCHAR areaName[] = u"MxdcImageableArea";
    WCHAR dpiName[] = u"MxdcDotsPerInch";
    WCHAR other[] = u"Other";
    PrintNamedProperty props[4]{};
    props[0].propertyName = areaName;
    // The blob refers to the caller's array, four LONGs of 4 bytes making 16, so the answer needs
    // no copying back.
    props[0].propertyValue.value.propertyBlob = {16, area};
    props[1].propertyName = dpiName;
    props[2].propertyName = other;
    props[2].propertyValue.ePropertyType = kPropertyTypeString;
    props[3].propertyName = nullptr;
    PrintPropertiesCollection c{4, props};
    const HRESULT hr = MxdcGetPDEVAdjustment(Open(), static_cast<ULONG>(dm.size()),
                                             reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, request, &c);
    if (hr == S_OK) {
      EXPECT_EQ(props[0].propertyValue.ePropertyType, kPropertyTypeBuffer);
      EXPECT_EQ(props[0].propertyValue.value.propertyBlob.cbBuf, 16u);
      EXPECT_EQ(props[1].propertyValue.ePropertyType, kPropertyTypeInt32);
      EXPECT_EQ(props[2].propertyValue.ePropertyType, kPropertyTypeString);
      *dpi = props[1].propertyValue.value.propertyInt32;
    }
    return hr;
  }
  CUiPrinterData pd_;
};

// Areas are in thousandths of a millimetre. A width of 2100 tenths is 210000, and less 4200 the
// right edge is 205800. For 8268 thousandths of an inch, 8268 x 25.4 = 210007.2, which gives
// 205807 after the margin and the dropped fraction.
TEST_F(MxdcTest, AUserSizeKeepsFourPointTwoMillimetresOnEachSide) {
  std::vector<BYTE> dm = DevMode();
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  MAIN_PRIVATE_DATA* main = Main(dm);
  ASSERT_NE(main, nullptr);
  main->xResolution = 600;
  pub->dmPaperSize = DMPAPER_USER;
  struct Case {
    SHORT width, length;      // DEVMODE, tenths of a millimetre
    // These count when the DEVMODE's width and length are 0, as in the second and third rows. The
    // first row is the reverse, with the size in the DEVMODE and nothing here.
    DWORD customW, customL;   // private section, in its unit
    DWORD unit;               // 0 thousandths of an inch, 2 tenths of a millimetre
    LONG right, bottom;
  } cases[] = {
      {2100, 2970, 0, 0, 0, 205800, 292800},
      // 210 x 297 mm held in the section in tenths of a millimetre (as a print ticket's free
      // size is stored) and in thousandths of an inch (8268 x 11693).
      {0, 0, 2100, 2970, 2, 205800, 292800},
      {0, 0, 8268, 11693, 0, 205807, 292802},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    pub->dmPaperWidth = c.width;
    pub->dmPaperLength = c.length;
    main->paperCustomWidth = c.customW;
    main->paperCustomLength = c.customL;
    main->paperFlags = c.unit;
    LONG area[4] = {-1, -1, -1, -1};
    LONG dpi = 0;
    ASSERT_EQ(Ask(dm, area, &dpi), S_OK);
    EXPECT_EQ(area[0], 4200);
    EXPECT_EQ(area[1], 4200);
    // Right and bottom are positions measured from the sheet's corner, not sizes. A width would be
    // 201600 for the first row, since both margins would come off.
    EXPECT_EQ(area[2], c.right);
    EXPECT_EQ(area[3], c.bottom);
    EXPECT_EQ(dpi, 600);
  }
}

// The paper stays the one of the driver default, so the margins belong to the model. Only the
// order of the edges and a left margin above zero are checked, not exact numbers.
TEST_F(MxdcTest, AModelPaperGivesItsPrintableArea) {
  std::vector<BYTE> dm = DevMode();
  MAIN_PRIVATE_DATA* main = Main(dm);
  ASSERT_NE(main, nullptr);
  LONG area[4] = {};
  LONG dpi = 0;
  ASSERT_EQ(Ask(dm, area, &dpi), S_OK);
  EXPECT_GT(area[0], 0);
  EXPECT_GT(area[2], area[0]);
  EXPECT_GT(area[3], area[1]);
}

TEST_F(MxdcTest, BadArgumentsFail) {
  std::vector<BYTE> dm = DevMode();
  LONG area[4] = {};
  LONG dpi = 0;
  EXPECT_EQ(Ask(dm, area, &dpi, 0), E_FAIL);
  PrintPropertiesCollection c{0, nullptr};
  EXPECT_EQ(MxdcGetPDEVAdjustment(nullptr, 2268, reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, 1, &c),
            E_FAIL);
  EXPECT_EQ(MxdcGetPDEVAdjustment(Open(), 2268, reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, 1, nullptr),
            E_FAIL);
  // A DEVMODE without its private part, and one that claims more than it has.
  std::vector<BYTE> bare(dm.begin(), dm.begin() + sizeof(DEVMODEW));
  // With no extra bytes claimed, the shortened record agrees with its buffer, so it is the missing
  // private section that makes the call fail.
  reinterpret_cast<DEVMODEW*>(bare.data())->dmDriverExtra = 0;
  EXPECT_EQ(Ask(bare, area, &dpi), E_FAIL);
  // The buffer really holds 2268 bytes, but the call is told 1000 while the DEVMODE's own sizes
  // still add up to 2268.
  EXPECT_EQ(MxdcGetPDEVAdjustment(Open(), 1000, reinterpret_cast<const DEVMODEW*>(dm.data()), 0, nullptr, 1, &c),
            E_FAIL);
}

}  // namespace
}  // namespace uitest
