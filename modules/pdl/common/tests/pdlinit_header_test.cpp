// The PJL job header and trailer as whole byte streams, and the frame lines case by case.
#include <chrono>
#include <cstdio>
#include <string>

#include "pdl_fixture.h"
#include "platform/config.h"

namespace qv::pdl::test {
namespace {

using qv::platform::Config;

class JobHeader : public PdlFixture {
 protected:
  JobHeader() {
    Config().utcOffsetMinutes = 0;
    using namespace std::chrono;
    Config().fixedTime = sys_days{year{2008} / 3 / 7} + hours{14} + minutes{5};
    job.machineSwitches["IsBraxol"] = 1;
    MAIN_PRIVATE_DATA& m = Main();
    const PRIVATE_SECTION_HEADER h = m.header;
    m = MAIN_PRIVATE_DATA{};
    m.header = h;
    Main().copies = 1;
    Main().pagesPerSheet = 1;
    Dm().dmPrintQuality = 600;
    Dm().dmCopies = 1;
    Dm().dmFields &= ~DM_COLLATE;
  }
  ~JobHeader() override { qv::platform::ResetConfig(); }
  std::string Header() {
    return Run([&] { init.SendJobHeader(&job); });
  }
};

// The frame a plain PCL XL job gets from a model that asks for nothing else.
TEST_F(JobHeader, PlainJobFrame) {
  EXPECT_EQ(Header(),
            "!R!SEM6;EXIT;"
            "\x1B%-12345X"
            "@PJL JOB NAME=\"Report 030708 140500\"\r\n"
            "@PJL SET TIMEOUT=300 \r\n"
            "@PJL SET RESOLUTION=600\r\n"
            "@PJL SET BITSPERPIXEL=1 \r\n"
            "@PJL SET ECONOMODE=OFF \r\n"
            "@PJL ENTER LANGUAGE=PCLXL \r\n");
}

void Text(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// Every optional step switched on, PCL5c: the whole order of the header.
TEST_F(JobHeader, FullOrder) {
  Model({{"OutputAPICmd", 1}, {"ColorPrinter", 1}, {"ColorUIType", 4}, {"NewLeanTone", 1},
         {"FeedingEdgeSupport", 1}, {"SpoolAndPrint", 1}, {"TandemUnit", 1}, {"SupportTrapping", 1},
         {"SupportNUPCount", 1}, {"SupportHalfSpeedMode", 1}, {"ManageCodeSupport", 1}, {"ModelGeneration", 1},
         {"NewColorReproduct", 1}});
  init.SetLanguageCode(1);
  Block().lockFlags = (1u << 3) | (1u << 6) | (1u << 2);  // ready message, INFO, accounting
  Block().word32 = 2;
  Text(Block().department, sizeof Block().department, "Hello");
  Text(Block().jobAccountingCode, sizeof Block().jobAccountingCode, "1234");
  Block().installedOptions = SETUP_OPTION_HARDDISK | SETUP_OPTION_DUPLEX;
  Main().dword680 = 1;
  Text(Main().text688, sizeof Main().text688, "192168001010");
  Main().dword684 = 0;
  Main().dword820 = 1;
  Text(Main().text704, sizeof Main().text704, "Load A4");
  Main().flags = 3u << 20;  // toner saving level 3
  Main().finishingEdge = 0x200 | 2;
  Main().word848 = 2;
  Main().trapping = 2;
  Main().pagesPerSheet = 2;
  Main().byte952 = 1;
  Main().colorReproduction = 11;
  Main().duplexBinding = 2;
  Main().duplexFlags = 1;
  // Written from the header's order and line forms: status lines on both sides of JOB, the
  // ready message's fixed text, toner level 3, feeding edge 2, the newer colour-product name.
  EXPECT_EQ(Header(),
            "!R!F_OF;EXIT;!R!SEM6;EXIT;\x1B%-12345X"
            "@PJL OPMSG DISPLAY=\"Load A4\"\r\n"
            "@PJL SET VSENDADDR=\"192.168.001.010\"\r\n"
            "@PJL SET VSENDPORT=9100\r\n"
            "@PJL SET VLOCKKEY=2468013 \r\n"
            "@PJL USTATUS DEVICE=VSENDON \r\n"
            "@PJL USTATUS VPAGESTAT=VSENDON \r\n"
            "@PJL USTATUS JOB=VSENDON \r\n"
            "@PJL JOB NAME=\"Report 030708 140500\"\r\n"
            "@PJL SET JOBNAME=\"Report\"\r\n"
            "@PJL SET VSENDADDR=\"192.168.001.010\"\r\n"
            "@PJL SET VSENDPORT=9100\r\n"
            "@PJL SET VLOCKKEY=2468013 \r\n"
            "@PJL SET DUPLEX=OFF \r\n"
            "@PJL SET TIMEOUT=300 \r\n"
            "@PJL RDYMSG DISPLAY=\"Hello\"\r\n"
            "@PJL SET RESOLUTION=600\r\n"
            "@PJL SET BITSPERPIXEL=2 \r\n"
            "@PJL COMMENT=\"INFO:NUP 2; DUPLEX ON; COPY 1; COLORMODE COLOR;\"\r\n"
            "@PJL SET VLEANLEVEL=50 \r\n"
            "@PJL SET VFEEDEDGE=SHORTEDGE \r\n"
            "@PJL SET DJOBMANAGERCODE=1234\r\n"
            "@PJL SET VJOBSPOOLPRINT=ON \r\n"
            "@PJL SET DTANDEM=OFF \r\n"
            "@PJL SET VCOLORMODE=COLOR \r\n"
            "@PJL SET VGLOSS=LOW \r\n"
            "@PJL SET VTRAPPING=2 \r\n"
            "@PJL SET VPAGESPERSHEET=2 \r\n"
            "@PJL SET VHALFSPEEDMODE=ON \r\n"
            "@PJL SET VCOLORPRODUCT=LART \r\n"
            "@PJL ENTER LANGUAGE=PCL \r\n");
  // The trailer of the same document repeats its name and clears the ready message.
  EXPECT_EQ(Run([&] { init.SendJobTrailer(&job); }),
            "@PJL EOJ NAME=\"Report 030708 140500\"\r\n@PJL RDYMSG DISPLAY=\"\"\r\n");

}

}  // namespace
}  // namespace qv::pdl::test
