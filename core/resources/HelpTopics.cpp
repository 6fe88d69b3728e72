// Which page of the help file answers a dialog and control: constant tables, one entry per
// dialog id (a fixed topic, a rule, or a control table).
#include <cstdio>

#include "CApiUIManager.h"
#include "CHelpManager.h"
#include "printerdata/BaseFeatureKeys.h"

using qv::printerdata::BaseFeature;

namespace {

// Pages are positive numbers, so 0 is free to mean no help and the negative values to mean rules.
// ShowDialogHelp turns a rule into a page before a file name is made from it.
constexpr int kNoHelp = 0;
// Rules, stored where a topic would stand.
constexpr int kRuleColor = -1;    // colour adjustment: colour model in colour, or not
constexpr int kRuleDuplex = -2;   // manual duplex support
constexpr int kRuleGutter = -3;   // active tab
constexpr int kRuleJob = -4;      // kind of job storage

// A range of control ids, both ends included, that share one topic. A single control has the same
// first and last: {1093, 1093, 57610}. The topic may also be a rule or kNoHelp.
struct ControlEntry {
  int first;
  int last;
  int topic;
};

// Points at the entries of one dialog without owning them; both are constants. The fallback can
// itself be kNoHelp, as in kAdvanced, so that controls not listed there open nothing.
struct ControlTable {
  const ControlEntry* entries;
  int count;
  int fallback;  // any control not listed
};

// Defines two constants per table, the entry array and the ControlTable that points to it, with
// the count taken from the array so that it cannot drift when entries are added. The entries
// arrive through the variable arguments because the commas inside their braces would otherwise
// split them into separate macro parameters.
#define QV_TABLE(name, fallback, ...)                                   \
  constexpr ControlEntry name##Entries[] = {__VA_ARGS__};               \
  constexpr ControlTable name = {name##Entries, static_cast<int>(std::size(name##Entries)), fallback};

// Control 1084 lies within 1083 to 1085 and gives 58250, while an unlisted control such as 1500
// gives the fallback 57577. Control 1940 gives a rule, which is settled later from the printer's
// features. Control 1922 is listed with kNoHelp on purpose: leaving it out would not silence it
// but send it to the fallback page.
QV_TABLE(kBasic, 57577,
         {1010, 1010, 57603}, {1011, 1011, 57603}, {1508, 1508, 57603}, {1518, 1518, 57603},
         {1925, 1926, 57603}, {1928, 1929, 57603}, {1933, 1933, 57603}, {1935, 1935, 57603},
         {1944, 1945, 57603}, {11693, 11693, 57603},
         {1073, 1073, 66913}, {1923, 1924, 66913}, {4124, 4124, 66913},
         {1083, 1085, 58250}, {1828, 1828, 58250}, {1986, 1986, 58250},
         {1093, 1093, 57610},
         {1337, 1337, 6792}, {1339, 1339, 6792}, {1529, 1529, 6792}, {1943, 1943, 6792},
         {1338, 1338, 66891}, {5126, 5126, 63765}, {9999, 9999, 74353},
         {1340, 1340, kRuleDuplex}, {1939, 1940, kRuleDuplex}, {1946, 1946, kRuleDuplex},
         {2021, 2021, kRuleDuplex},
         {1092, 1092, kNoHelp}, {1922, 1922, kNoHelp})

QV_TABLE(kLayout, 58327,
         {1010, 1010, 10775}, {1386, 1387, 10775}, {1962, 1962, 10775},
         {1128, 1128, 10787}, {1255, 1255, 10787}, {1338, 1338, 10787}, {1342, 1342, 10787},
         {1951, 1951, 10787}, {1963, 1963, 10787}, {11337, 11337, 10787},
         {1339, 1339, 10790}, {1953, 1956, 10790}, {1964, 1964, 10790}, {21507, 21507, 10790},
         {1508, 1508, 10830}, {1526, 1527, 10830}, {1959, 1959, 10830}, {1965, 1965, 10830},
         {4101, 4101, 10830},
         {1693, 1693, 10833}, {9999, 9999, 74353},
         {1220, 1220, kNoHelp}, {1947, 1947, kNoHelp}, {1949, 1949, kNoHelp}, {1952, 1952, kNoHelp})

QV_TABLE(kFinishing, 58350,
         {1128, 1128, 58497}, {1258, 1258, 58497}, {1813, 1814, 58497}, {1871, 1873, 58497},
         {1965, 1966, 58497}, {1972, 1972, 58497},
         {1129, 1129, 32156}, {1259, 1260, 32156}, {1967, 1967, 32156}, {1973, 1973, 32156},
         {1187, 1187, 58539}, {1262, 1262, 58539}, {1337, 1337, 58539}, {1808, 1808, 58539},
         {1970, 1970, 58539},
         {1338, 1338, 58567}, {1974, 1974, 58567}, {2040, 2041, 58567},
         {1809, 1809, 32165}, {11016, 11016, 58391},
         {1962, 1962, kNoHelp}, {1969, 1969, kNoHelp}, {1971, 1971, kNoHelp})

QV_TABLE(kImaging, 58631,
         {1002, 1002, 58793}, {1005, 1005, 58793},
         {1006, 1006, 11857}, {1488, 1488, 11857}, {1502, 1502, 11857},
         {1007, 1007, 31886}, {1011, 1011, 31886}, {1518, 1518, 31886},
         {1013, 1013, 11851}, {1489, 1489, 11851},
         {1014, 1015, 63829}, {1018, 1018, 63829}, {1519, 1519, 63829},
         {1016, 1016, 21790}, {1019, 1019, 64784}, {1021, 1021, 64784},
         {1075, 1075, 63919}, {1337, 1337, 63919},
         {1076, 1076, 63645}, {1080, 1080, 63645}, {5122, 5122, 63645},
         {1079, 1079, 60079}, {1128, 1128, 31733}, {1680, 1680, 31733},
         {1523, 1524, 58823}, {1710, 1711, 58823}, {1984, 1984, 58823},
         {1692, 1693, 58697}, {1975, 1975, 58697}, {1977, 1977, 58697}, {1986, 1986, 58697},
         {1712, 1712, 58763}, {3017, 3017, 11906}, {3018, 3018, 64680}, {9999, 9999, 74353},
         {1077, 1078, kRuleColor}, {1979, 1979, kRuleColor}, {1987, 1987, kRuleColor},
         {1976, 1976, kNoHelp}, {1980, 1980, kNoHelp})

QV_TABLE(kPublishing, 56789,
         {1010, 1010, 11988}, {1404, 1405, 11988}, {1415, 1415, 11988}, {2002, 2002, 11988},
         {1011, 1011, 12021}, {1255, 1255, 12021}, {1400, 1400, 12021}, {1797, 1800, 12021},
         {1802, 1802, 12021}, {2000, 2000, 12021},
         {1128, 1128, 10760}, {1407, 1407, 10760},
         {1337, 1338, 10799}, {1403, 1403, 10799}, {1411, 1412, 10799}, {1765, 1766, 10799},
         {2001, 2001, 10799},
         {1989, 1989, kNoHelp}, {1993, 1993, kNoHelp}, {1997, 1997, kNoHelp})

QV_TABLE(kJob, 58833,
         {1021, 1021, 10573}, {1022, 1022, 58891}, {1023, 1023, 58933}, {1024, 1024, 10691},
         {1065, 1065, 58996}, {1066, 1066, 10709}, {1128, 1128, 10709}, {1450, 1450, 58873},
         {1451, 1451, 58882}, {1452, 1452, 21845}, {3100, 3100, 21845}, {1453, 1453, 62338},
         {1460, 1462, 59017}, {2013, 2013, 59017}, {4100, 4100, 59017},
         {1476, 1476, 58854}, {2012, 2012, 58854}, {1598, 1598, 66619}, {4106, 4106, 66619},
         {1736, 1736, 66624}, {1737, 1737, 21826}, {1739, 1739, 21831}, {3101, 3101, 59775},
         {9999, 9999, 74353},
         {1294, 1294, kRuleJob}, {1747, 1747, kRuleJob}, {3011, 3011, kRuleJob},
         {2004, 2004, kNoHelp}, {2009, 2009, kNoHelp}, {4105, 4105, kNoHelp})

QV_TABLE(kAdvanced, kNoHelp,
         {1016, 1016, 60026}, {5106, 5106, 60026}, {1017, 1017, 63984}, {1064, 1064, 11110},
         {1921, 1921, 10852}, {5051, 5053, 59069}, {5057, 5059, 11991}, {5066, 5066, 11991},
         {5063, 5065, 59190}, {5111, 5113, 74466})

QV_TABLE(kQuickPrint, 58287,
         {110, 110, 14224}, {1099, 1099, 14224}, {1149, 1149, 14224},
         {1008, 1008, 63662}, {1929, 1929, 63662}, {1944, 1944, 63662}, {1946, 1946, 63662},
         {1963, 1963, 63662}, {1972, 1973, 63662}, {1986, 1986, 63662}, {50000, 50000, 63662},
         {1010, 1010, 59585}, {1084, 1084, 59585}, {1018, 1018, 63704}, {9999, 9999, 74353},
         {1100, 1100, kNoHelp})

QV_TABLE(kDeviceSettings, 58268,
         {1012, 1012, 12056}, {1306, 1306, 12056}, {1335, 1336, 12056},
         {1013, 1013, 11707}, {1281, 1283, 11707}, {1214, 1214, 11686}, {1326, 1326, 11686},
         {1324, 1324, 11740}, {1339, 1339, 11710}, {1340, 1340, 57510}, {1341, 1341, 57398},
         {1417, 1417, 64689},
         {1014, 1014, kNoHelp}, {1316, 1316, kNoHelp}, {1327, 1329, kNoHelp})

QV_TABLE(kAdministrator, 64689,
         {3, 3, 57250}, {1011, 1011, 57250}, {1016, 1016, 57250}, {1061, 1061, 57250},
         {1508, 1508, 57250}, {1518, 1518, 57250}, {1693, 1693, 57250}, {1900, 1901, 57250},
         {1903, 1904, 57250}, {1909, 1910, 57250}, {1914, 1916, 57250}, {5139, 5140, 57250},
         {5151, 5151, 57250},
         {1010, 1010, 74243}, {1012, 1012, 64879}, {1013, 1013, 74201},
         {1014, 1014, 74123}, {5107, 5109, 74123}, {5146, 5146, 74123},
         {1017, 1017, 74293}, {5149, 5149, 74293}, {1060, 1060, 32027},
         {1192, 1192, 57342}, {1338, 1338, 57342}, {1419, 1419, 57342}, {1743, 1743, 57342},
         {1767, 1770, 57342}, {1775, 1780, 57342}, {1844, 1844, 57342},
         {1234, 1237, 11728}, {1239, 1239, 11728}, {1423, 1423, 11728}, {1425, 1425, 11728},
         {1861, 1870, 11728},
         {1515, 1515, 74178}, {1920, 1920, 74155}, {5137, 5137, 64762}, {5147, 5148, 74089},
         {5150, 5150, 74328})

QV_TABLE(kGraphics, kNoHelp,
         {1, 2, 64680}, {1002, 1002, 58793}, {1005, 1005, 58793},
         {1006, 1006, 11857}, {1009, 1009, 11857}, {1488, 1488, 11857}, {1502, 1502, 11857},
         {4103, 4103, 11857},
         {1007, 1007, 31886}, {1010, 1011, 31886}, {1518, 1518, 31886}, {4104, 4104, 31886},
         {1012, 1013, 11851}, {1489, 1489, 11851},
         {1014, 1015, 63829}, {1018, 1018, 63829}, {1519, 1519, 63829},
         {1016, 1016, 21790}, {1019, 1019, 64784}, {1021, 1021, 64784})

QV_TABLE(kProfile, 63490,
         {106, 106, 10805}, {108, 108, 10808}, {109, 109, 11752}, {111, 111, 11755},
         {5103, 5103, 63514})

QV_TABLE(kUserSettings, 11710,
         {1022, 1022, 64546}, {1092, 1092, 64546}, {1796, 1796, 64546},
         {1023, 1023, 57377}, {1061, 1061, 57377}, {1137, 1137, 57377}, {1163, 1164, 57377},
         {1024, 1024, 11716}, {1029, 1029, 11716}, {1337, 1337, 11716})

QV_TABLE(kPdlSettings, 57398, {1021, 1021, 57419}, {1046, 1046, 57419})

QV_TABLE(kCompatibility, 57510,
         {1016, 1016, 11701}, {1030, 1031, 11701}, {1192, 1192, 11701}, {1508, 1508, 11701},
         {1744, 1745, 11701}, {1803, 1803, 14274}, {1805, 1805, 14274}, {1806, 1806, 12524},
         {1807, 1807, 57552}, {4104, 4104, 12530})

QV_TABLE(kPrologue, 59069,
         {106, 106, 11585}, {107, 107, 11579}, {108, 108, 11582},
         {110, 114, 59116}, {116, 116, 59116}, {118, 118, 59116}, {1014, 1014, 59116},
         {1029, 1031, 59116}, {1390, 1390, 59116})

QV_TABLE(kWatermark, 11991,
         {1008, 1008, 59137}, {1057, 1057, 59137},
         {1022, 1022, 12445}, {1040, 1040, 12445}, {1052, 1053, 12445}, {1055, 1055, 12445},
         {1075, 1075, 12445}, {1084, 1085, 12445}, {1087, 1087, 12445})

QV_TABLE(kSecurityWatermark, 59190, {9999, 9999, 74353})

QV_TABLE(kAppProfiles, 63514, {9999, 9999, 74353}, {106, 106, 63535}, {108, 108, 63577})

QV_TABLE(kAbout, 66627, {1191, 1191, 11793}, {2019, 2019, 11790})

#undef QV_TABLE

struct DialogEntry {
  int dialogId;
  int topic;  // a topic, a rule, or 0 with a control table
  // When set, the table decides and the topic beside it is not used; when null, the topic holds
  // for every control of the dialog.
  const ControlTable* table;
};

// Searched from the front in the order written, so the ids need no sorting, but a second entry for
// the same id would never be reached. Several dialogs may share a table, as 203 and 311 do with
// kUserSettings. A rule can also stand for a whole dialog: 989 goes by the active tab whichever
// control asks.
constexpr DialogEntry kDialogs[] = {
    {108, 63490, nullptr}, {164, 66518, nullptr}, {438, 66518, nullptr}, {168, 74456, nullptr},
    {199, 0, &kDeviceSettings}, {203, 0, &kUserSettings}, {311, 0, &kUserSettings},
    {206, 58515, nullptr}, {209, 21800, nullptr}, {919, 21800, nullptr}, {219, 11790, nullptr},
    {220, 59060, nullptr}, {253, 74243, nullptr}, {254, 74224, nullptr}, {255, 64879, nullptr},
    {256, 64879, nullptr}, {260, 21845, nullptr}, {269, 32171, nullptr}, {270, 11793, nullptr},
    {276, 11740, nullptr}, {312, 0, &kAdministrator}, {341, 58539, nullptr}, {365, 66624, nullptr},
    {374, 59169, nullptr}, {393, 0, &kAppProfiles}, {394, 63514, nullptr}, {400, 60026, nullptr},
    {601, 0, &kCompatibility}, {665, 57342, nullptr}, {666, 57342, nullptr}, {832, 58497, nullptr},
    {974, 58497, nullptr}, {868, 31862, nullptr}, {917, 12321, nullptr}, {1159, 12321, nullptr},
    {947, 0, &kPdlSettings}, {989, kRuleGutter, nullptr}, {1034, 21808, nullptr},
    {1067, 57250, nullptr}, {1068, 57250, nullptr}, {1071, 0, &kBasic}, {1072, 0, &kLayout},
    {1073, 0, &kFinishing}, {11152, 0, &kFinishing}, {1074, 0, &kImaging}, {1075, 0, &kPublishing},
    {1076, 0, &kJob}, {1077, 0, &kAdvanced}, {1078, 6792, nullptr}, {1079, 10790, nullptr},
    {1080, 0, &kGraphics}, {1081, kRuleColor, nullptr}, {1084, 57603, nullptr},
    {1143, 0, &kAbout}, {1157, 58697, nullptr}, {2500, 0, &kSecurityWatermark},
    {3101, 59060, nullptr}, {4287, 0, &kProfile}, {4332, 59775, nullptr}, {4400, 0, &kPrologue},
    {4503, 0, &kWatermark}, {4504, 59137, nullptr}, {5138, 74353, nullptr}, {11080, 57223, nullptr},
    {11091, 57337, nullptr}, {11113, 60079, nullptr}, {11182, 63725, nullptr},
    {11138, 0, &kQuickPrint},
};

// The active tab's id is compared with this for kRuleGutter.
constexpr WORD kLayoutTabId = 6001;
// This and the next value are compared with the low 20 bits of jobStorage.
constexpr DWORD kJobPrivatePrint = 3;
constexpr DWORD kJobPrintBox = 8;
// Compared with the low three bits of colorMode.
constexpr WORD kBlackAndWhite = 2;

}  // namespace

// Works in three stages: find the dialog's entry, reduce it and the control to a topic, then
// settle a rule into a page. Dialog 1071 with control 1011 goes through kBasic to 57603 and opens
// "57603.html". False means that the dialog is unknown, that the topic is kNoHelp, or that
// OpenTopic failed. The rules read the bound collection and main private data, so ShowHelp binds
// before it calls this.
bool CHelpManager::ShowDialogHelp(HWND hWnd, int dialogId, int controlId) {
  const DialogEntry* dialog = nullptr;
  for (const DialogEntry& d : kDialogs) {
    if (d.dialogId == dialogId) {
      dialog = &d;
      break;
    }
  }
  // An unknown dialog ends here, before any help file is looked for.
  if (dialog == nullptr) return false;
  int topic = dialog->topic;
  if (dialog->table != nullptr) {
    // The fallback is set first and the loop replaces it on a match. The first matching range
    // wins, so a narrow range has to stand before a wider one that overlaps it.
    topic = dialog->table->fallback;
    for (int i = 0; i < dialog->table->count; ++i) {
      const ControlEntry& e = dialog->table->entries[i];
      if (controlId >= e.first && controlId <= e.last) {
        topic = e.topic;
        break;
      }
    }
  }
  // May be null when no printer data or record is bound. The features then read as 0, and the
  // rules below choose the pages for a printer without them.
  const BYTE* base = BaseFeatures();
  // Plain page numbers pass through the default case unchanged; each rule replaces itself with a
  // page number, so no negative value reaches the file name.
  switch (topic) {
    case kNoHelp:
      return false;
    case kRuleColor: {
      // Only the low three bits hold the compared value: a colorMode of 0x0A gives 2 and counts as
      // black and white. Without main private data the job is taken as not black and white, and
      // the printer's feature alone decides.
      const bool blackAndWhite = m_pMainPrivate != nullptr && (m_pMainPrivate->colorMode & 7) == kBlackAndWhite;
      // Page 74456 needs both a colour printer and a job that is not black and white; either one
      // missing gives 74477.
      topic = BaseFeature(base, "ColorPrinter") != 0 && !blackAndWhite ? 74456 : 74477;
      break;
    }
    case kRuleDuplex:
      // Page 57610 is also the one kBasic gives for control 1093, so a model without manual duplex
      // support shares it.
      topic = BaseFeature(base, "ManualDuplexSupport") != 0 ? 57631 : 57610;
      break;
    case kRuleGutter: {
      CApiUIManager* ui = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
      // With the tab 6001 active this gives 10833, which kLayout also uses for control 1693. Any
      // other tab, or no UI manager, gives 58391, which kFinishing uses for control 11016.
      topic = ui != nullptr && ui->GetActiveTabId() == kLayoutTabId ? 10833 : 58391;
      break;
    }
    case kRuleJob: {
      // The bits above the low 20 are masked off before comparing: 0x100003 becomes 3 and leads to
      // 58933. Without main private data the kind is 0, which ends at the general page 10691.
      const DWORD kind = m_pMainPrivate != nullptr ? (m_pMainPrivate->jobStorage & 0xFFFFF) : 0;
      // These are pages that kJob also gives directly: 58933 for control 1023, 21826 for 1737 and
      // 10691 for 1024.
      topic = kind == kJobPrivatePrint ? 58933 : kind == kJobPrintBox ? 21826 : 10691;
      break;
    }
    default:
      break;
  }
  char name[16];
  // The pages in the tables have at most five digits, so a name such as "74466.html" takes 11 of
  // the 16 bytes with its terminator. A longer number would be cut off by snprintf, not written
  // past the end.
  std::snprintf(name, sizeof(name), "%d.html", topic);
  // The name lives on this stack frame; OpenTopic makes its own wide copy before handing it on.
  return OpenTopic(hWnd, name);
}
