// Output bins, finishing, job storage, accounting and the device properties of a printer's
// capabilities, read by XPath from the documents built for edited demo models and stored lists.
#include <cstring>

#include "caps_fixture.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"

namespace {

using capstest::CapsFixture;
using capstest::ModelText;
using Names = std::vector<std::string>;

class FinishingCaps : public CapsFixture {};

TEST_F(FinishingCaps, MailboxTraysAreRepeatedAndFacesFollowTheDirection) {
  Install(ModelText("qw7655c.mds")
              .Set("OUTPUT_BIN 0", "ValueID", "62")
              .Set("OUTPUT_BIN 0", "Direction", "3")
              .Set("OUTPUT_BIN 1", "ValueID", "62")
              .Set("OUTPUT_BIN 2", "Direction", "0"));
  ASSERT_EQ(Build(), S_OK);
  const std::string bin = Feature("psk:PageOutputBin");
  EXPECT_EQ(Options(bin), (Names{"qv:DestMailbox2FD", "qv:DestMailbox2FD2", "qv:DestMailbox2FD3", "qv:DestMailbox2FD4",
                                 "qv:DestMailbox2FD5", "qv:DestMailbox2FD6", "qv:DestMailbox2FD7", "qv:DestMailbox2FD",
                                 "qv:DestRearTray"}));
  const Names types = Texts(bin + "/psf:Option/psf:ScoredProperty[@name='psk:BinType']/psf:Value");
  ASSERT_EQ(types.size(), 9u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(types[i], "MailBox") << i;
  const Names names = Texts(bin + "/psf:Option/psf:Property[@name='psk:DisplayName']/psf:Value");
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[6], names[0]);
  EXPECT_EQ(Text(bin + "/psf:Option[1]/psf:Property[@name='psk:FeedFace']/psf:Value"), "FaceUp");
  EXPECT_EQ(Text(bin + "/psf:Option[8]/psf:Property[@name='psk:FeedFace']/psf:Value"), "FaceUp");
  EXPECT_EQ(Count(bin + "/psf:Option[9]/psf:Property[@name='psk:FeedFace']"), 0);
  // Only the centre tray's entry code is enabled by the default setup.
  EXPECT_EQ(Text(bin + "/psf:Option[1]/@constrained"), "psk:None");
  EXPECT_EQ(Text(bin + "/psf:Option[8]/@constrained"), "psk:DeviceSettings");
}

// A base document with the document-level staple and punch features, one with a HoleCount.
std::u16string DocumentFinishingBase(bool holeCount) {
  return u"<psf:PrintCapabilities" + pttest::Declarations() +
         u" version=\"1\"><psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"psk:None\"/><psf:Option "
         u"name=\"psk:BindLeft\" constrained=\"psk:DeviceSettings\"/></psf:Feature><psf:Feature "
         u"name=\"psk:DocumentStaple\"><psf:Option name=\"psk:None\"/></psf:Feature><psf:Feature "
         u"name=\"psk:DocumentHolePunch\">" +
         std::u16string(holeCount ? u"<psf:Feature name=\"qv:HoleCount\"/>" : u"") +
         u"</psf:Feature></psf:PrintCapabilities>";
}

TEST_F(FinishingCaps, StaplesAndHolesGoToTheDocumentFeatures) {
  struct Case {
    bool holeCount;
    Names holes;
  };
  const Case cases[] = {
      {true, {"qv:FourHole"}},
      {false, {"qv:TwoHole", "qv:FourHole"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holeCount);
    TearDown();
    SetUp();
    Install(ModelText("qw7655c.mds").Set("BASE_FEATURES", "FeedingEdgeSupport", "1"), DocumentFinishingBase(c.holeCount));
    SetupBlock()->punchUnitKind = 3;  // two and four holes
    ASSERT_EQ(Build(), S_OK);
    const std::string staple = Feature("psk:DocumentStaple");
    EXPECT_EQ(Options(staple), (Names{"psk:None", "psk:StapleBottomLeft", "psk:StapleBottomRight", "qv:StapleDual",
                                      "psk:StapleDualTop", "psk:StapleDualBottom"}));
    EXPECT_EQ(Text(staple + "/psf:Option[2]/psf:ScoredProperty[@name='psk:SheetCapacity']/psf:Value"), "20");
    EXPECT_EQ(Text(staple + "/psf:Option[4]/psf:ScoredProperty[@name='qv:Count']/psf:ParameterRef/@name"),
              "qv:JobStapleCount");
    const std::string punch = Feature("psk:DocumentHolePunch");
    EXPECT_EQ(Options(punch), (Names{"psk:None", "psk:RightEdge", "psk:TopEdge", "psk:BottomEdge", "qv:On"}));
    EXPECT_EQ(Options(punch + "/psf:Feature[@name='qv:HoleCount']"), c.holes);
    EXPECT_EQ(Count(punch + "/psf:Feature/psf:Option/@constrained"), 0);
  }
  // Binding on the left is offered and scales to fit; without a feeding-edge feature the
  // parameter still comes.
  const std::string left = Feature("psk:JobBindAllDocuments") + "/psf:Option[@name='psk:BindLeft']";
  EXPECT_EQ(Text(left + "/@constrained"), "psk:None");
  EXPECT_EQ(Text(left + "/psf:ScoredProperty[@name='qv:ScaleToFit']/psf:ParameterRef/@name"), "qv:JobScaleToFit");
  EXPECT_EQ(Text(Def("qv:JobScaleToFit") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "True");
}

TEST_F(FinishingCaps, FeedingEdgesScaleToFitAndTheRootProperties) {
  Install(ModelText("qw7655c.mds").Set("BASE_FEATURES", "FeedingEdgeSupport", "1"));
  SetupBlock()->installedOptions |= 1u << 9;
  ASSERT_EQ(Build(), S_OK);
  const std::string edge = Feature("psk:JobBindAllDocuments") + "/psf:Feature[@name='qv:JobBindAllDocumentsFeedingEdge']";
  ASSERT_GT(Count(edge + "/psf:Option"), 1);
  EXPECT_EQ(Count(edge + "/psf:Option[@name='psk:None']/psf:ScoredProperty"), 0);
  EXPECT_EQ(Count(edge + "/psf:Option[@name!='psk:None'][not(psf:ScoredProperty[@name='qv:ScaleToFit'])]"), 0);
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobDisableFaceupReverse']/psf:Value"), "On");
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobPagesPerSheet']/psf:Value"), "1");
  EXPECT_EQ(Options(Feature("qv:JobPageInsert")),
            (Names{"qv:NoPageInsert", "qv:BlankPageInsert", "qv:PrintFront", "qv:PrintBack", "qv:PrintBoth"}));
  EXPECT_EQ(Count(Feature("qv:JobPageInsert") + "/psf:Option[1]/psf:ScoredProperty"), 0);
  EXPECT_EQ(Count(Feature("qv:JobPageInsert") + "/psf:Option[5]/psf:ScoredProperty"), 2);
}

class StorageCaps : public CapsFixture {
 protected:
  void StoreBoxes(const std::vector<bool>& registered) {
    std::vector<qv::lists::USER_BOX_RECORD> records(registered.size());
    for (size_t i = 0; i < registered.size(); ++i) {
      auto& r = records[i];
      const std::u16string name = u"Box " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      std::memcpy(r.szBoxName, name.c_str(), (name.size() + 1) * 2);
      std::memcpy(r.szUserName, u"owner", 12);
      const std::string number = "000" + std::to_string(i + 1);
      std::memcpy(r.szBoxNumber, number.c_str() + number.size() - 4, 4);
      std::strcpy(r.szPassword, "secret1");
      r.bPasswordRequired = 1;
      r.bShared = registered[i] ? 1 : 0;
    }
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::WriteUserBoxRecords(store, records, false));
  }
  void StoreMailboxes() {
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::SaveVMBList(store, {{u"Sales", "1,2"}, {u"Design", "3"}}, nullptr));
  }
};

TEST_F(StorageCaps, UserBoxModelsOfferBoxesAndNoMailboxes) {
  Install(ModelText("qw7655c.mds"));
  StoreMailboxes();
  StoreBoxes({false, true, false});
  ASSERT_EQ(Build(), S_OK);
  const std::string storage = Feature("qv:JobStorage");
  const Names options = Options(storage);
  EXPECT_EQ(options, (Names{"psk:None", "qv:QuickCopy", "qv:ProofHold", "qv:JobStorage", "qv:PrivatePrint",
                            "qv:Temporary", "qv:Permanent", "qv:UserBox"}));
  EXPECT_EQ(Count(storage + "/psf:Feature[@name='qv:JobStorageVMBPrompt']"), 0);
  EXPECT_EQ(Count("//psf:Feature[@name='qv:JobStorageVMBList']"), 0);
  EXPECT_EQ(Count(Def("qv:JobStorageAccessCode")), 1);
  EXPECT_EQ(Text(Def("qv:JobStorageAccessCode") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "7193");

  const std::string box = storage + "/psf:Feature[@name='qv:JobUserBox']";
  const std::string list = box + "/psf:Feature[@name='qv:JobUserBoxList']";
  EXPECT_EQ(Options(list), (Names{"qv:UserBox0002"}));
  EXPECT_EQ(Text(list + "/psf:Option/psf:ScoredProperty[@name='qv:BoxName']/psf:Value"), "Box B");
  EXPECT_EQ(Text(list + "/psf:Option/psf:ScoredProperty[@name='qv:BoxNumber']/psf:Value"), "0002");
  EXPECT_EQ(Text(list + "/psf:Option/psf:ScoredProperty[@name='qv:UserName']/psf:Value"), "owner");
  EXPECT_EQ(Text(list + "/psf:Option/psf:ScoredProperty[@name='qv:VerifyPassword']/psf:Value"), "True");
  EXPECT_EQ(Text(list + "/psf:Property[@name='psf:SelectionType']/psf:Value"), "psk:PickMany");
  EXPECT_EQ(Texts(box + "/psf:Option/@constrained"), Names(5, "psk:None"));
  // No password of a box, and no default password, enters the document.
  EXPECT_EQ(pttest::Markup(doc_.Get()).find("secret1"), std::string::npos);
  EXPECT_EQ(Text(Def("qv:JobUserBoxPassword") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), "");
}

TEST_F(StorageCaps, TheAccessCodesDefaultIsThePrintersSetting) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    const char* setting;  // null: none stored
    const char* offered;
  };
  const Case cases[] = {{nullptr, "7193"}, {"2468", "2468"}, {"24a8", "7193"}, {"24680", "7193"}, {"", "7193"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(none)");
    if (c.setting) SetValue("JwDefaultAccessCode", c.setting, static_cast<DWORD>(std::strlen(c.setting) + 1));
    // The storage writer alone, on an empty document.
    doc_ = pttest::Capabilities();
    ASSERT_TRUE(doc_);
    IQvPrintCapabilities caps;
    {
      pttest::Attached wrapper(doc_.Get());
      ASSERT_EQ(wrapper.Result(), S_OK);
      ASSERT_EQ(caps.WriteJobStorage(&wrapper.Get(), Data()), S_OK);
    }
    EXPECT_EQ(Text(Def("qv:JobStorageAccessCode") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"), c.offered);
  }
}

TEST_F(StorageCaps, WithoutARegisteredBoxTheListOptionsAreConstrained) {
  Install(ModelText("qw7655c.mds"));
  StoreBoxes({false, false});
  ASSERT_EQ(Build(), S_OK);
  const std::string box = Feature("qv:JobStorage") + "/psf:Feature[@name='qv:JobUserBox']";
  EXPECT_EQ(Count(box + "/psf:Feature"), 0);
  EXPECT_EQ(Texts(box + "/psf:Option/@constrained"),
            (Names{"psk:None", "psk:None", "psk:None", "psk:DeviceSettings", "psk:DeviceSettings"}));
}

TEST_F(StorageCaps, MailboxModelsListTheirMailboxes) {
  Install(ModelText("qw7655c.mds").Clear("SupportUserBox").Clear("JOBRetentionSupport"));
  StoreMailboxes();
  StoreBoxes({true});
  ASSERT_EQ(Build(), S_OK);
  const std::string storage = Feature("qv:JobStorage");
  EXPECT_EQ(Options(storage), (Names{"psk:None", "qv:Temporary", "qv:Permanent", "qv:VirtualMailBox"}));
  EXPECT_EQ(Count(Def("qv:JobStorageAccessCode")), 0);
  EXPECT_EQ(Count(Def("qv:JobStorageUseAccessCode")), 0);
  EXPECT_EQ(Options(storage + "/psf:Feature[@name='qv:JobStorageVMBPrompt']"), (Names{"psk:Off", "psk:On"}));
  EXPECT_EQ(Count(storage + "/psf:Feature[@name='qv:JobUserBox']"), 0);
  const std::string list = storage + "/psf:Feature[@name='qv:JobStorageVMBList']";
  EXPECT_EQ(Options(list), (Names{"qv:VMB0000", "qv:VMB0001"}));
  EXPECT_EQ(Texts(list + "/psf:Option/psf:Property[@name='psk:DisplayName']/psf:Value"), (Names{"Sales", "Design"}));
  EXPECT_EQ(Texts(list + "/psf:Option/psf:ScoredProperty[@name='qv:VirtualOutputTray']/psf:Value"),
            (Names{"1,2", "3"}));
}

TEST_F(StorageCaps, AModelWithoutStorageHasNoStorageOrJobName) {
  Install(ModelText("qw7655c.mds").Clear("HardDiskSupport"));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Count(Feature("qv:JobStorage")), 0);
  EXPECT_EQ(Count(Feature("qv:JobJobName")), 0);
}

TEST_F(StorageCaps, JobNameWithItsParameters) {
  Install(ModelText("qw7655c.mds"));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Options(Feature("qv:JobJobName")), (Names{"qv:ApplicationDefined", "qv:CustomJobName"}));
  EXPECT_EQ(Text(Def("qv:JobNameOverwriteMode") + "/psf:Property[@name='psf:DefaultValue']/psf:Value"),
            "AppendDateTime");
  EXPECT_EQ(Text(Def("qv:JobNameCustomName") + "/psf:Property[@name='psf:MaxLength']/psf:Value"), "80");
}

class AccountingCaps : public CapsFixture {
 protected:
  void StoreCodes(qv::lists::ManageCodeFamily family, int count) {
    qv::lists::ManageCodeList list;
    for (int i = 0; i < count; ++i) list.push_back({std::to_string(1000 + i), "Dept " + std::to_string(i)});
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::SaveManageCodeList(store, family, list));
  }
  std::string AccountLength() {
    return Text(Def("qv:JobAccountID") + "/psf:Property[@name='psf:MaxLength']/psf:Value");
  }
};

TEST_F(AccountingCaps, NewManagementCodesAreLongerAndListedAtMostAHundred) {
  Install(ModelText("qw7655c.mds"));
  StoreCodes(qv::lists::ManageCodeFamily::kNew, 150);
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(AccountLength(), "8");
  const std::string list = Feature("qv:JobAccounting") + "/psf:Feature[@name='qv:JobAccountIDList']";
  const Names options = Options(list);
  ASSERT_EQ(options.size(), 100u);
  EXPECT_EQ(options.front(), "qv:AccountID0000");
  EXPECT_EQ(options.back(), "qv:AccountID0063");
  EXPECT_EQ(Text(list + "/psf:Option[1]/psf:ScoredProperty[@name='qv:AccountID']/psf:Value"), "1000");
  EXPECT_EQ(Text(list + "/psf:Option[1]/psf:ScoredProperty[@name='qv:Description']/psf:Value"), "Dept 0");
  EXPECT_EQ(Options(Feature("qv:JobAccounting")),
            (Names{"psk:Off", "qv:UseSpecificID", "qv:PromptOnly", "qv:PromptAndValidate", "qv:DisplayList"}));
}

TEST_F(AccountingCaps, ClassicCodesComeFromTheirOwnValues) {
  Install(ModelText("qw7655c.mds").Clear("SupportNewManagementCode"));
  // Codes of the other family are not this model's.
  StoreCodes(qv::lists::ManageCodeFamily::kNew, 3);
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(AccountLength(), "7");
  const std::string accounting = Feature("qv:JobAccounting");
  EXPECT_EQ(Count(accounting + "/psf:Feature"), 0);
  EXPECT_EQ(Texts(accounting + "/psf:Option[@constrained='psk:DeviceSettings']/@name"),
            (Names{"qv:PromptAndValidate", "qv:DisplayList"}));

  caps_.reset();
  StoreCodes(qv::lists::ManageCodeFamily::kClassic, 2);
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Options(accounting + "/psf:Feature[@name='qv:JobAccountIDList']"),
            (Names{"qv:AccountID0000", "qv:AccountID0001"}));
}

TEST_F(AccountingCaps, AccountingOnWithoutManagementCodesKeepsOnlyOff) {
  Install(ModelText("qw7655c.mds").Clear("ManageCodeSupport").Set("BASE_FEATURES", "JobAccountAndPanel", "1"));
  SetupBlock()->lockFlags |= 1u << 2;
  SetupBlock()->byte20 = 1;  // a specific code would be chosen with management codes
  ASSERT_EQ(Build(), S_OK);
  for (const char* feature : {"qv:JobAccounting", "qv:JobUserLogin"}) {
    SCOPED_TRACE(feature);
    EXPECT_EQ(Texts(Feature(feature) + "/psf:Option[@constrained='psk:None']/@name"), (Names{"psk:Off"}));
  }
}

TEST_F(AccountingCaps, UserIdsWithoutTheirPasswords) {
  Install(ModelText("qw7655c.mds"));
  ASSERT_EQ(Build(), S_OK);
  const std::string login = Feature("qv:JobUserLogin");
  EXPECT_EQ(Count(login + "/psf:Feature"), 0);
  EXPECT_EQ(Texts(login + "/psf:Option[@constrained='psk:DeviceSettings']/@name"),
            (Names{"qv:PromptAndValidate", "qv:VerifyUsername"}));

  qv::lists::CUserIdList users;
  users.Add({"alice", "pw-alice", "Alice A"});
  users.Add({"bob", "pw-bob", "Bob B"});
  qv::lists::PrinterDataListValues store(Data());
  ASSERT_TRUE(users.Save(store));
  caps_.reset();
  ASSERT_EQ(Build(), S_OK);
  const std::string list = login + "/psf:Feature[@name='qv:JobUserIDList']";
  EXPECT_EQ(Options(list), (Names{"qv:UserID0000", "qv:UserID0001"}));
  EXPECT_EQ(Texts(list + "/psf:Option/psf:ScoredProperty[@name='qv:UserName']/psf:Value"),
            (Names{"Alice A", "Bob B"}));
  EXPECT_EQ(pttest::Markup(doc_.Get()).find("pw-"), std::string::npos);
  EXPECT_EQ(Text(Def("qv:JobUserLoginID") + "/psf:Property[@name='psf:MaxLength']/psf:Value"), "16");
}

TEST_F(AccountingCaps, UserNameAndDeviceProperties) {
  Install(ModelText("qw7655c.mds").Clear("HardDiskStandard"));
  struct Case {
    const char* name;
    const char* written;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "abcdefghijklmnopqrstuvwxyz01234"},
      {"say \"hi\"", ""},
      {"Jane", "Jane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name filling the field runs on into the next one, as a long stored name does.
    std::memset(SetupBlock()->userName, 0, 64);
    std::memcpy(SetupBlock()->userName, c.name, std::strlen(c.name));
    EXPECT_EQ(IQvPrintCapabilities::JobUserNameText(Data()), c.written);
  }
  SetupBlock()->installedOptions = (SetupBlock()->installedOptions & ~0x6u) | 0x2u;
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobUserName']/psf:Value"), "Jane");
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobHardDiskSupport']/psf:Value"), "On");
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobRamSupport']/psf:Value"), "Off");
  EXPECT_EQ(Text("/psf:PrintCapabilities/psf:Property[@name='qv:JobNameSize']/psf:Value"), "31");
}

}  // namespace

namespace {

class SettingsMarks : public CapsFixture {};

TEST_F(SettingsMarks, TheOutputLanguageRulesOutImageAndOrientationOptions) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    BYTE language;
    const char* mirror;       // constrained value of MirrorImageWidth
    const char* reverse;      // of ReverseLandscape
    size_t openCorrections;   // JobColorCorrection options left unconstrained
  };
  const Case cases[] = {
      {11, "", "psk:None", 0},
      {3, "", "psk:None", 0},
      {1, "psk:DeviceSettings", "psk:None", 0},
      {7, "psk:DeviceSettings", "psk:DeviceSettings", 1},
  };
  // One document built; each language's marks on a fresh copy of it.
  ASSERT_EQ(Build(), S_OK);
  const std::u16string built = qv::U16FromUtf8(pttest::Markup(doc_.Get()));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    SetupBlock()->pdlCode = c.language;
    doc_ = pttest::Load(built);
    ASSERT_TRUE(doc_);
    IQvPrintCapabilities caps;
    {
      pttest::Attached wrapper(doc_.Get());
      ASSERT_EQ(wrapper.Result(), S_OK);
      ASSERT_EQ(caps.AddPrinterFeatures(&wrapper.Get(), Data(), nullptr), S_OK);
    }
    EXPECT_EQ(Text(Feature("psk:PageMirrorImage") + "/psf:Option[@name='psk:MirrorImageWidth']/@constrained"),
              c.mirror[0] ? c.mirror : "<none>");
    EXPECT_EQ(Text(Feature("psk:PageNegativeImage") + "/psf:Option[@name='psk:None']/@constrained"), "<none>");
    EXPECT_EQ(Text(Feature("psk:PageOrientation") + "/psf:Option[@name='psk:ReverseLandscape']/@constrained"),
              c.reverse);
    const long open = Count(Feature("qv:JobColorCorrection") + "/psf:Option[@constrained='psk:None']");
    if (c.openCorrections) {
      EXPECT_EQ(open, static_cast<long>(c.openCorrections));
    } else {
      EXPECT_GT(open, 1);
    }
  }
}

TEST_F(SettingsMarks, ARequestWithATicketGetsTheSameMarkedDocument) {
  Install(ModelText("qw7655c.mds"));
  ComPtr<IXMLDOMDocument2> ticket = pttest::Load(PT_EMPTY_TICKET);
  ASSERT_TRUE(ticket);
  ComPtr<IXMLDOMDocument2> plain, ticketed;
  ASSERT_EQ(provider_->GetPrintCapabilities(nullptr, plain.Put()), S_OK);
  ASSERT_EQ(provider_->GetPrintCapabilities(ticket.Get(), ticketed.Put()), S_OK);
  ASSERT_TRUE(plain && ticketed);
  EXPECT_EQ(pttest::Markup(plain.Get()), pttest::Markup(ticketed.Get()));
  EXPECT_NE(pttest::Markup(plain.Get()).find("psk:DeviceSettings"), std::string::npos);

  IQvPrintCapabilities caps;
  EXPECT_EQ(caps.GetPrintCapabilitiesForTicket(Data(), nullptr, plain.Get()), S_OK);
  EXPECT_EQ(caps.GetPrintCapabilitiesForTicket(nullptr, ticket.Get(), plain.Get()), E_INVALIDARG);
  EXPECT_EQ(caps.GetPrintCapabilitiesForTicket(Data(), ticket.Get(), nullptr), E_INVALIDARG);
}

}  // namespace
