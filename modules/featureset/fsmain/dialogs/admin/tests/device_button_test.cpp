// The Device Settings tab's Administrator button with the real dialogs: the administrator's
// password first when one is stored, then the Administrator Settings dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "CControlSetDevice.h"
#include "admin_fixture.h"

namespace admintest {
namespace {

class DeviceButtonTest : public AdminTest {
 protected:
  // The button pressed; `typed` goes into the password prompt (none: it is cancelled).
  bool Press(const char16_t* typed, bool* adminOpened) {
    CControlSetDevice page;
    page.SetCollection(&collection);
    page.BindPrinterData(&pd);
    *adminOpened = false;
    if (pd.Has("Password")) {
      ui::WhenModal([typed](HWND prompt) {
        EXPECT_EQ(ui::TextOf(prompt), u"Enter Password");
        if (typed != nullptr) Type(prompt, 1061, typed);
        Click(prompt, typed != nullptr ? IDOK : IDCANCEL);
      });
    }
    ui::WhenModal([adminOpened](HWND frame) {
      *adminOpened = ui::TextOf(frame) == u"Administrator Settings";
      if (*adminOpened) Click(frame, IDOK);
    });
    const bool ok = page.OpenAdministratorDialog();
    // A dialog that was not opened leaves its action queued.
    ui::ResetModalScript();
    return ok;
  }
};

TEST_F(DeviceButtonTest, ThePasswordOpensTheDialog) {
  const struct {
    const char* what;
    const char* stored;  // null: no password
    bool plain;
    const char16_t* typed;
    bool opens;
    bool wrongMessage;
  } cases[] = {
      {"no password", nullptr, false, nullptr, true, false},
      {"right password", "admin-pw", false, u"admin-pw", true, false},
      {"wrong case", "admin-pw", false, u"Admin-pw", false, true},
      {"prompt cancelled", "admin-pw", false, nullptr, false, false},
      {"plain value of an older driver", "old-pw", true, u"old-pw", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pd.values().erase("Password");
    if (c.stored != nullptr && c.plain) pd.SetPrinterRegData("Password", REG_SZ, c.stored, std::strlen(c.stored) + 1);
    if (c.stored != nullptr && !c.plain) StorePassword("Password", c.stored);
    qv::platform::ClearShownMessageBoxes();
    bool opened = false;
    EXPECT_EQ(Press(c.typed, &opened), c.opens);
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(Shown(), c.wrongMessage ? Texts({1101}) : std::vector<std::u16string>{});
    EXPECT_EQ(std::memcmp(setup()->reserved160, std::vector<BYTE>(32, 0).data(), 32), 0) << "nothing typed stays";
    if (c.plain) {
      EXPECT_EQ(StoredPassword("Password"), c.stored) << "protected from now on";
    }
  }
}

}  // namespace
}  // namespace admintest
