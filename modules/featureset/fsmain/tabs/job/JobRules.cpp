/*
 * Works out what the Job page may offer and how its choices are stored, without touching a window
 * or keeping state between calls. ReadJobConfig gathers model features, installed options, locks
 * and resolution into one JobConfig, and the availability, radio and kind rules take their answers
 * from it. A stored kind is first normalised for the model, then adjusted for the resolution, and
 * ReconcileKinds settles it against the defaults. The remaining functions convert codes, box ids,
 * names and barcode settings to their stored forms, judge whether the page may be left, and
 * compare or copy a job's fields against the defaults.
 */
#include "JobRules.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "constraint/CDMConstraint.h"
#include "devmode/BaseFeatures.h"
#include "platform/text.h"

namespace qv::job {

namespace {

bool Bit(DWORD word, int bit) { return ((word >> bit) & 1u) != 0; }

// The field has two forms. Stored jobs and private print keep one digit value, 0 to 9, per byte;
// the other kinds are read as a box id in characters. The kind in jobStorage tells which form
// applies.
BYTE* CodeBytes(MAIN_PRIVATE_DATA& m) { return reinterpret_cast<BYTE*>(m.accessCode); }
constexpr size_t kCodeBytes = 8;  // the access-code field with its spare bytes

WORD KindOf(const MAIN_PRIVATE_DATA& m) { return static_cast<WORD>(m.jobStorage & kKindMask); }

// The box id as text: the field up to its first NUL.
std::string BoxIdText(const MAIN_PRIVATE_DATA& m) {
  return std::string(m.accessCode, strnlen(m.accessCode, sizeof m.accessCode));
}
void PutBoxId(MAIN_PRIVATE_DATA& m, const std::string& id) {
  // All eight bytes are cleared first, so no digit of an earlier code survives behind the id. With
  // at most three characters copied, a NUL always follows for BoxIdText.
  std::memset(CodeBytes(m), 0, kCodeBytes);
  std::memcpy(m.accessCode, id.data(), std::min<size_t>(id.size(), 3));
}

}  // namespace

// Zero stands for a kind without a radio; IsKnownKind builds on that, so a new kind has to be
// added here to be accepted at all.
int RadioOfKind(WORD kind) {
  switch (kind) {
    case kQuickCopy: return id::kQuickCopy;
    case kProofHold: return id::kProofHold;
    case kStoredJob: return id::kStoredJob;
    case kPrivatePrint: return id::kPrivatePrint;
    case kTemporary: return id::kTemporary;
    case kPermanent: return id::kPermanent;
    case kVirtualMailbox: return id::kVirtualMailbox;
    case kPrintBox: return id::kPrintBox;
    case kFormGallery: return id::kFormGallery;
    case kCustomBox: return id::kCustomBox;
    default: return 0;
  }
}

// The range test comes before the cast: 0x10001 would otherwise be cut to 1 and looked up as that
// kind.
bool IsKnownKind(DWORD kind) { return kind <= 0xFFFF && RadioOfKind(static_cast<WORD>(kind)) != 0; }

// The setup block, the private data and the DEVMODE may each be null; the values they would supply
// then keep the defaults of JobConfig.
JobConfig ReadJobConfig(const BYTE* base, const PRINTER_SETUP_BLOCK* setup, const MAIN_PRIVATE_DATA* m,
                        const DEVMODEW* dm) {
  using qv::devmode::BaseFeature;
  using qv::devmode::HasBaseFeature;
  JobConfig c;
  c.jobSupport = HasBaseFeature(base, "JOBSupport");
  c.hardDiskSupport = HasBaseFeature(base, "HardDiskSupport");
  c.retention = HasBaseFeature(base, "JOBRetentionSupport");
  c.hardDiskStandard = HasBaseFeature(base, "HardDiskStandard");
  c.hdqwMode = HasBaseFeature(base, "HDQWMode");
  c.vpdlVmb = HasBaseFeature(base, "VPDLVMBSupport");
  c.frontPanel = HasBaseFeature(base, "FrontPanelSupport");
  c.tandemUnit = HasBaseFeature(base, "TandemUnit");
  c.hideBarcode = HasBaseFeature(base, "HideBarcode");
  c.newXjrt = HasBaseFeature(base, "NewXJRT");
  c.outputManagement = HasBaseFeature(base, "SupportOutputManagement");
  c.jobLog = HasBaseFeature(base, "SupportJobLog");
  c.userBox = HasBaseFeature(base, "SupportUserBox");
  c.spoolAndPrint = HasBaseFeature(base, "SpoolAndPrint");
  c.stapleType = BaseFeature(base, "QWStapleType");
  c.vendor = BaseFeature(base, "Vendor");
  c.extGroup = BaseFeature(base, "ExtGroupIDValue");
  c.customUi = BaseFeature(base, "CustomUI");
  if (setup != nullptr) {
    c.hardDisk = Bit(setup->installedOptions, 1);
    c.ramDisk = Bit(setup->installedOptions, 2);
    c.retentionAvailable = Bit(setup->installedOptions, 5);
    c.tandemInstalled = Bit(setup->installedOptions, 7);
    c.jobLocked = Bit(setup->lockFlags, 16);
    c.securityLocked = Bit(setup->lockFlags, 18);
    c.locksInForce = Bit(setup->lockFlags, 20);
    c.pdl = setup->pdlCode;
  }
  // This is the quality index that the rules compare with 0, 1 and 2, not a number of dots. The
  // 300 in StorageGroupEnabled is compared with yResolution, which comes from the DEVMODE.
  if (m != nullptr) c.resolution = static_cast<SHORT>(m->qualityIndex);
  if (dm != nullptr) c.yResolution = dm->dmYResolution;
  return c;
}

Availability StorageAvailability(const JobConfig& c) {
  Availability a;
  // PDF rules storage out before any disk is looked at. Next the hard disk is tried, so a printer
  // with both disks does not take the RAM disk path.
  if (c.pdl == PDL_KIND_PDF) return a;
  if (c.hardDiskSupport && (c.hardDiskStandard || c.hardDisk)) {
    a.available = true;
  } else if (c.newXjrt && c.ramDisk) {
    a.available = true;
    a.ramDiskPath = true;
  }
  return a;
}

// Availability comes first; only Model35Disk configurations are narrowed further. With a standard
// disk that the options do not list and no RAM disk, 600 dots keep the group enabled, while 300
// need vendor 2 or group 20.
bool StorageGroupEnabled(const JobConfig& c) {
  if (!StorageAvailability(c).available) return false;
  if (!c.Model35Disk()) return true;
  if (c.hardDisk) return true;
  if (c.ramDisk) return c.newXjrt || c.yResolution != 300;
  return c.yResolution != 300 || c.vendor == 2 || c.extGroup == 20;
}

// The first value is for the print box, the second for the form gallery. Index 1 gives both, index
// 2 the print box alone, and higher ones the print box only where PrintBoxClass holds.
std::pair<bool, bool> PrintBoxRadios(const JobConfig& c) {
  switch (c.resolution) {
    case 0:
    case 1: return {true, true};
    case 2: return {true, false};
    default: return {c.PrintBoxClass(), false};
  }
}

// Lists radio ids with whether each is on offer. A radio that the chosen branch does not list gets
// no verdict, which differs from false: with job support but no retention, for example, the stored
// job radio is absent from the disk branch.
std::vector<std::pair<int, bool>> StorageKindRadios(const JobConfig& c, bool ramDiskPath, bool noVmbList,
                                                    bool noUserBox) {
  std::vector<std::pair<int, bool>> r;
  auto set = [&](std::initializer_list<int> ids, bool on) {
    for (int i : ids) r.emplace_back(i, on);
  };
  if (c.Model35Disk()) {
    // These two depend on the resolution alone, so they are set before the disks are considered
    // and stay on offer even without one.
    const auto [box, gallery] = PrintBoxRadios(c);
    set({id::kPrintBox}, box);
    set({id::kFormGallery}, gallery);
    if (c.hardDisk) {
      set({id::kTemporary, id::kPermanent, id::kQuickCopy, id::kProofHold, id::kPrivatePrint, id::kStoredJob}, true);
      set({id::kVirtualMailbox}, !noVmbList);
      set({id::kCustomBox}, !noUserBox);
    } else if (c.ramDisk) {
      set({id::kProofHold, id::kPrivatePrint}, c.newXjrt);
      set({id::kTemporary, id::kPermanent, id::kQuickCopy, id::kVirtualMailbox, id::kStoredJob, id::kCustomBox}, false);
    } else {
      set({id::kTemporary, id::kPermanent, id::kQuickCopy, id::kVirtualMailbox, id::kProofHold, id::kPrivatePrint,
           id::kStoredJob, id::kCustomBox},
          false);
    }
    return r;
  }
  // A standard disk is there whether or not the options list it.
  if (c.hardDisk || (c.hardDiskSupport && c.hardDiskStandard)) {
    if (c.jobSupport) {
      set({id::kTemporary, id::kPermanent, id::kQuickCopy}, true);
      set({id::kVirtualMailbox}, !noVmbList);
      if (c.retention) {
        set({id::kProofHold, id::kPrivatePrint, id::kStoredJob}, true);
        set({id::kCustomBox}, !noUserBox);
      }
    } else {
      set({id::kQuickCopy, id::kProofHold, id::kPrivatePrint, id::kStoredJob}, true);
      set({id::kCustomBox}, !noUserBox);
    }
  } else if (c.jobSupport) {
    set({id::kProofHold, id::kPrivatePrint}, ramDiskPath);
    set({id::kTemporary, id::kPermanent, id::kQuickCopy, id::kVirtualMailbox, id::kStoredJob}, false);
  } else {
    set({id::kProofHold, id::kPrivatePrint}, ramDiskPath);
    set({id::kQuickCopy, id::kStoredJob, id::kCustomBox}, false);
  }
  return r;
}

bool NoVmbList(const JobConfig& c, bool ramDiskPath, DWORD vmbCount) {
  if (c.userBox) return true;
  // The second condition holds when the language is VPDL and the model has no mailbox support for
  // it; other languages pass.
  if (ramDiskPath || !(c.vpdlVmb || c.pdl != PDL_KIND_VPDL)) return true;
  return vmbCount == 0;
}

// NormaliseKind turns a stored custom box into proof and hold when this is true, which includes a
// security lock.
bool NoUserBox(const JobConfig& c, bool ramDiskPath) { return ramDiskPath || !c.userBox || c.securityLocked; }

WORD NormaliseKind(const JobConfig& c, DWORD stored, bool noVmbList, bool noUserBox) {
  // A kind no radio carries is shown as Temporary before the model's rules apply, so that a
  // model without box kinds still shows one of its own radios.
  WORD kind = IsKnownKind(stored) ? static_cast<WORD>(stored) : WORD(kTemporary);
  // The order matters, since a replacement may itself be replaced below. A mailbox without a list
  // becomes Temporary, then quick copy on a model without job support. A barred custom box becomes
  // proof and hold, then Temporary with job support but no retention.
  if (kind == kVirtualMailbox && noVmbList) {
    kind = kTemporary;
  } else if (kind == kCustomBox && noUserBox) {
    kind = kProofHold;
  }
  if (!c.jobSupport) {
    if (kind == kTemporary) kind = kQuickCopy;
  } else if (!c.retention) {
    if (kind != kTemporary && kind != kPermanent && kind != kVirtualMailbox) kind = kTemporary;
  }
  return kind;
}

// Returns the kind to use together with flags for the caller. With storageOff the kind itself is
// left as it was, and the caller clears its own switch.
ResolutionAdjust AdjustKindForResolution(const JobConfig& c, bool ramDiskPath, WORD kind) {
  ResolutionAdjust a{kind};
  const SHORT res = c.resolution;
  const bool low = res == 0 || res == 1;
  // An allowed kind returns at once with no flag raised; the box is reset only when the kind had
  // to change.
  auto only = [&](std::initializer_list<WORD> allowed, WORD fallback, bool resetBox) {
    for (WORD k : allowed)
      if (a.kind == k) return;
    a.kind = fallback;
    a.resetBox = resetBox;
  };
  if (c.Model35Disk()) {
    if (c.hardDisk) {
      if (low) return a;
      // With a hard disk only the print box kinds depend on the resolution. At index 2 a form
      // gallery becomes Temporary while a print box stays; at a higher index without PrintBoxClass
      // both become Temporary.
      if (res == 2 || c.PrintBoxClass()) {
        if (a.kind == kFormGallery) a.kind = kTemporary, a.resetCode = true;
      } else if (a.kind == kPrintBox || a.kind == kFormGallery) {
        a.kind = kTemporary, a.resetCode = true;
      }
    } else if (c.ramDisk && c.newXjrt) {
      if (low) {
        only({kPrintBox, kFormGallery, kProofHold, kPrivatePrint}, kPrintBox, true);
      } else if (c.PrintBoxClass()) {
        only({kPrintBox, kProofHold, kPrivatePrint}, kPrintBox, true);
      } else {
        only({kProofHold, kPrivatePrint}, kProofHold, false);
      }
    } else if (c.ramDisk) {
      if (low) {
        // Without the newer support the RAM disk carries only the print box kinds here: a private
        // print job at index 0 becomes a print box with resetBox set.
        only({kPrintBox, kFormGallery}, kPrintBox, true);
      } else if (res == 2) {
        only({kPrintBox}, kPrintBox, true);
      } else {
        a.storageOff = true;
      }
    } else {
      if (low) {
        only({kPrintBox, kFormGallery}, kPrintBox, true);
      } else if (res == 2 || c.PrintBoxClass()) {
        only({kPrintBox}, kPrintBox, true);
      } else {
        a.storageOff = true;
      }
    }
    return a;
  }
  // For the other models resolution plays no part; a RAM disk just takes proof and hold or private
  // print, and anything else becomes proof and hold.
  if (ramDiskPath && a.kind != kProofHold && a.kind != kPrivatePrint) a.kind = kProofHold;
  return a;
}

bool JobNameGroupEnabled(const JobConfig& c, bool storageOn) {
  // This test beats all the others, so such a model has no job name group even with storage on.
  if (c.customUi == 7) return false;
  if (c.Model35Disk() && !c.frontPanel) return true;
  if (storageOn) return true;
  return c.jobLog && c.outputManagement;
}

JobOptionsState JobOptions(const JobConfig& c) {
  JobOptionsState s;
  // With neither feature the group stays hidden. Otherwise one enabled option is enough to enable
  // the group: a tandem unit that is not installed is shown greyed, while spooling beside it may
  // still be available on either disk.
  if (!c.tandemUnit && !c.spoolAndPrint) return s;
  s.groupShown = true;
  s.tandemShown = c.tandemUnit;
  s.tandemEnabled = c.tandemUnit && c.tandemInstalled && !c.jobLocked;
  s.spoolShown = c.spoolAndPrint;
  s.spoolEnabled = c.spoolAndPrint && (c.hardDisk || c.ramDisk);
  s.groupEnabled = s.tandemEnabled || s.spoolEnabled;
  return s;
}

bool NeedsPrinterStorage(const JobConfig& c, const BYTE* base, const MAIN_PRIVATE_DATA* m,
                         const PRINTER_SETUP_BLOCK* setup, bool storageOn, WORD kind) {
  // The page's own switch and kind decide only the RAM disk and stapling cases. The buffering
  // constraint comes first and the stored bits last, and one reason is enough.
  if (m == nullptr) return false;
  if (CDMConstraint::IsBufferingReq(base, reinterpret_cast<const BYTE*>(m), setup)) return true;
  if (c.newXjrt && c.ramDisk && storageOn && (kind == kProofHold || kind == kPrivatePrint)) return true;
  // Staple types 3 to 5 need the disk when a job is stored there, except for the print box kinds.
  if (c.hardDiskSupport && (c.hardDiskStandard || c.hardDisk) && c.stapleType >= 3 && c.stapleType <= 5 && storageOn &&
      kind != kPrintBox && kind != kFormGallery) {
    return true;
  }
  // The last two tests read the private data, not storageOn or kind, so they see whatever was last
  // written there.
  if (!c.hdqwMode && c.retentionAvailable && Bit(m->jobStorage, 20)) return true;
  if (!c.hdqwMode && Bit(m->jobOptions, 30)) return true;
  return false;
}

// Takes the default's kind d, the job's ck and the page's p, and returns the pair to store. A kind
// the configuration still supports passes through unchanged. Otherwise the page's kind wins
// wherever it differs from the default; where the two agree, the job's kind or a fallback replaces
// the default.
DefaultKinds ReconcileKinds(const JobConfig& c, bool ramDiskPath, bool noVmbList, bool noUserBox, WORD d, WORD ck,
                            WORD p) {
  const bool jr = c.retention, js = c.jobSupport, usable = c.Usable();
  DefaultKinds out{d, ck};
  auto align = [&] { out = {p, p}; };
  // The default's kind equals the page's: it takes the job's when that differs, else `fallback`.
  auto takeJobOr = [&](WORD fallback) { out.defaultKind = ck != d ? ck : fallback; };
  // On a configuration without a disk the print box stands in.
  auto notUsable = [&] {
    if (d == p) out.defaultKind = ck == d ? WORD(kPrintBox) : ck;
    else align();
  };
  switch (d) {
    case kQuickCopy:
    case kStoredJob:
    case kProofHold:
    case kPrivatePrint: {
      const bool keeps = d == kProofHold || d == kPrivatePrint;
      if (jr && usable) {
        // Leaves the switch with both kinds untouched. Proof and hold and private print also work
        // on a RAM disk, while quick copy and stored job go on to be replaced there.
        if (keeps || !ramDiskPath) break;
        if (d == p) takeJobOr(kProofHold);
        else align();
      } else if (jr) {
        notUsable();
      } else if (d == p) {
        takeJobOr(js ? WORD(kTemporary) : d);
      } else {
        align();
      }
      break;
    }
    case kTemporary:
    case kPermanent:
    case kVirtualMailbox: {
      const bool vmb = d == kVirtualMailbox;
      // Tested before the usable case, because a mailbox needs its list even where a disk is
      // present.
      if (js && vmb && noVmbList) {
        if (p == d) takeJobOr(jr ? WORD(kProofHold) : WORD(kTemporary));
        else align();
      } else if (js && usable) {
        if (!ramDiskPath) break;
        if (p == d) takeJobOr(jr ? WORD(kProofHold) : d);
        else align();
      } else if (js) {
        notUsable();
      } else if (p == d) {
        takeJobOr(jr ? WORD(kProofHold) : d);
      } else {
        align();
      }
      break;
    }
    case kPrintBox:
    case kFormGallery:
      // Print box and form gallery belong to the Model35Disk configurations; elsewhere they have
      // to give way.
      if (c.Model35Disk()) break;
      if (d == p) takeJobOr(jr ? WORD(kProofHold) : WORD(kTemporary));
      else align();
      break;
    case kCustomBox:
      if (!noUserBox) break;
      if (p == d) takeJobOr(jr ? WORD(kProofHold) : WORD(kTemporary));
      else align();
      break;
    default: break;
  }
  return out;
}

void ReconcileDefaultCode(MAIN_PRIVATE_DATA& def, MAIN_PRIVATE_DATA& job, const std::string& pageCode,
                          const std::string& pageBox) {
  const WORD d = KindOf(def);
  if (d == kStoredJob || d == kPrivatePrint) {
    // A complete default code is kept. Failing that, the page's code is taken for both default and
    // job, then the job's code for the default alone, and last the field is cleared. A box id kept
    // as characters does not decode to four digits, so it is replaced too.
    if (IsFourDigitCode(DecodeAccessCode(CodeBytes(def)))) return;
    if (pageCode.size() == 4) {
      std::memset(CodeBytes(def), 0, kCodeBytes);
      EncodeAccessCode(pageCode, CodeBytes(def));
      std::memcpy(CodeBytes(job), CodeBytes(def), kCodeBytes);
    } else if (IsFourDigitCode(DecodeAccessCode(CodeBytes(job)))) {
      std::memcpy(CodeBytes(def), CodeBytes(job), kCodeBytes);
    } else {
      std::memset(CodeBytes(def), 0, kCodeBytes);
    }
  } else if (d == kPrintBox) {
    // Only the length is tested, so an id has to be stored in its padded form: "7" would count as
    // missing, "007" not.
    if (BoxIdText(def).size() == 3) return;
    if (pageBox.size() == 3) {
      PutBoxId(def, pageBox);
      PutBoxId(job, pageBox);
    } else if (BoxIdText(job).size() == 3) {
      PutBoxId(def, BoxIdText(job));
    } else {
      // Box 1 is the last resort, so a print box default does not end up without an id.
      PutBoxId(def, "001");
    }
  }
}

bool VmbSelectionVoid(DWORD vmbCount, bool stampRead, DWORD stampDate, DWORD stampTime, DWORD selectDate,
                      DWORD selectTime) {
  // Without mailboxes, without a stamp or without a recorded time of selection there is nothing to
  // compare, and the selection stands.
  if (vmbCount == 0 || !stampRead || selectDate == 0 || selectTime == 0) return false;
  if (stampDate != selectDate) return stampDate > selectDate;
  // Within one day a tie goes against the selection: stamp and selection both at 50 make it void,
  // a stamp at 49 keeps it.
  return stampTime >= selectTime;
}

// ---- stored forms ----

void EncodeAccessCode(const std::string& text, BYTE out[4]) {
  // Always writes four bytes. Missing characters and non-digits become 0, so "12" is stored like
  // "1200"; the text has to be checked beforehand if that difference matters.
  for (size_t i = 0; i < 4; ++i) {
    const char ch = i < text.size() ? text[i] : 0;
    out[i] = ch >= '0' && ch <= '9' ? static_cast<BYTE>(ch - '0') : 0;
  }
}

std::string DecodeAccessCode(const BYTE* bytes, size_t count) {
  std::string text;
  // Stops at the first byte above 9: 1, 2, 255 gives "12". A zero byte is the digit 0 and does not
  // end the text.
  for (size_t i = 0; i < count && bytes[i] <= 9; ++i) text.push_back(static_cast<char>('0' + bytes[i]));
  return text;
}

bool IsFourDigitCode(const std::string& text) {
  if (text.size() != 4) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

bool IsValidBoxId(const std::string& text) {
  // The length limit also keeps n from overflowing. "100" is accepted, while "000" and "101" fail
  // the range test at the end.
  if (text.empty() || text.size() > 3) return false;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  return n >= 1 && n <= 100;
}

std::string PadBoxId(const std::string& text) {
  if (text.size() == 1) return "00" + text;
  if (text.size() == 2) return "0" + text;
  return text;
}

std::string CutJobName(const std::u16string& name, UINT codePage) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    // A surrogate pair converts as one character.
    const size_t n = (name[i] >= 0xD800 && name[i] < 0xDC00 && i + 1 < name.size()) ? 2 : 1;
    char bytes[8] = {};
    const int cb = WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWSTR>(name.data() + i), static_cast<int>(n),
                                       bytes, sizeof bytes, nullptr, nullptr);
    // A character that cannot be converted ends the name here, and the part already converted is
    // returned.
    if (cb <= 0) break;
    // Converting character by character means the limit never splits one: with 78 bytes used, a
    // two-byte character would make 80, so the name ends at 78.
    if (out.size() + static_cast<size_t>(cb) > 79) break;
    out.append(bytes, static_cast<size_t>(cb));
    i += n;
  }
  return out;
}

// Removes only the plain quotation mark; typographic ones stay. `removed` may be null when the
// count is not wanted.
std::u16string StripQuotes(const std::u16string& name, size_t* removed) {
  std::u16string out;
  size_t n = 0;
  for (char16_t ch : name) {
    if (ch == u'"') ++n;
    else out.push_back(ch);
  }
  if (removed != nullptr) *removed = n;
  return out;
}

// ---- barcode ----

Barcode UnpackBarcode(DWORD w) {
  // Bits 0 to 2 are switches, 3 to 6 the image, 7 and 8 the position, 9 the orientation. 0x335
  // unpacks to on, not all sheets, id text, image 6, position 2 and orientation 1.
  Barcode b;
  b.on = Bit(w, 0);
  b.allSheets = Bit(w, 1);
  b.idText = Bit(w, 2);
  b.imageIndex = static_cast<int>((w >> 3) & 0xF);
  b.position = static_cast<int>((w >> 7) & 3);
  b.orientation = static_cast<int>((w >> 9) & 1);
  return b;
}

DWORD PackBarcode(DWORD w, const Barcode& b) {
  // Only the low ten bits belong to the barcode; the rest of the word is kept. The masks below
  // stop an oversized value from spilling into its neighbour: image 16 would be stored as 0.
  w &= ~0x3FFu;
  w |= (b.on ? 1u : 0u) | (b.allSheets ? 2u : 0u) | (b.idText ? 4u : 0u);
  w |= (static_cast<DWORD>(b.imageIndex) & 0xF) << 3;
  w |= (static_cast<DWORD>(b.position) & 3) << 7;
  w |= (static_cast<DWORD>(b.orientation) & 1) << 9;
  return w;
}

// Gives each pair of position and orientation its own picture from 0 to 7. Position 1 yields 3 and
// 2, position 2 yields 7 and 6; position 3 falls to the default with 0 and 1.
int BarcodeImageIndex(int position, int orientation) {
  const int o = orientation & 1;
  switch (position) {
    case 0: return 4 + o;
    case 1: return 3 - o;
    case 2: return 7 - o;
    default: return o;
  }
}

// ---- leaving ----

LeaveVerdict CheckLeave(const LeaveState& s) {
  // The first failing check decides, and an empty verdict lets the page go. A verdict carries the
  // message, its caption, the control to focus and whether to open the mailbox selection.
  constexpr WORD kStorageCaption = 478;
  if (s.storageOn) {
    if (s.kind == kVirtualMailbox && !s.vmbSelected && !s.vmbPrompt) return {1107, kStorageCaption, 0, true};
    // Only the first three characters form the box id; a shorter text passes through substr
    // unharmed and is judged by IsValidBoxId.
    if (s.kind == kPrintBox && !IsValidBoxId(s.code.substr(0, 3))) return {519, kStorageCaption, id::kCode, false};
    // A stored job's code is kept one digit value per byte, so it takes four digits as private
    // print does: a letter would be stored as a 0 the user never typed.
    if ((s.kind == kPrivatePrint || (s.kind == kStoredJob && s.codeEnabled)) && !IsFourDigitCode(s.code)) {
      return {1100, kStorageCaption, id::kCode, false};
    }
  }
  if ((s.storageOn || s.nameGroupInUse) && s.customName && s.nameEmpty) return {1108, 247, id::kName, false};
  return {};
}

// ---- defaults ----

namespace {

// One bit per mailbox, rounded up to whole words: 33 mailboxes need 2. The limit of 8 words covers
// 256 mailboxes.
size_t VmbWords(DWORD vmbCount) { return std::min<size_t>(8, (static_cast<size_t>(vmbCount) + 31) / 32); }
// Leaves out the image bits 3 to 6, so a difference there alone does not make two jobs unequal.
constexpr DWORD kComparedBarcodeBits = 0x7u | (3u << 7) | (1u << 9);

}  // namespace

bool SameJobFields(const MAIN_PRIVATE_DATA& job, const MAIN_PRIVATE_DATA& def, bool storageAvailable, bool userBox,
                   DWORD vmbCount) {
  auto bitsEqual = [](DWORD a, DWORD b, DWORD mask) { return (a & mask) == (b & mask); };
  // Storage fields count only where storage is available; the name, tandem and spooling fields
  // below are compared in any case.
  if (storageAvailable) {
    if (!bitsEqual(job.jobStorage, def.jobStorage, kKindMask | kStorageOnBit | kCodeEnabledBit)) return false;
    if (!bitsEqual(job.jobOptions, def.jobOptions, kBoxKindMask | kBoxStorageOnBit)) return false;
    const WORD kind = KindOf(job);
    // The kinds are already known to be equal, so the job's kind chooses the form for both: four
    // digit bytes, or the box id up to its NUL. Bytes after that NUL must not count as a
    // difference.
    const size_t codeBytes = kind == kStoredJob || kind == kPrivatePrint ? 4 : 0;
    if (codeBytes != 0 ? std::memcmp(job.accessCode, def.accessCode, codeBytes) != 0 : BoxIdText(job) != BoxIdText(def)) {
      return false;
    }
    if (!bitsEqual(job.dword480, def.dword480, kComparedBarcodeBits)) return false;
    if (job.byte476[1] != def.byte476[1]) return false;
    if (std::memcmp(job.dword444, def.dword444, VmbWords(vmbCount) * sizeof(DWORD)) != 0) return false;
    if (!bitsEqual(job.flags, def.flags, kVmbPromptBit)) return false;
  }
  if (!bitsEqual(job.jobNameFlags, def.jobNameFlags, 1)) return false;
  if (strncmp(job.customJobName, def.customJobName, sizeof job.customJobName) != 0) return false;
  if (!bitsEqual(job.jobNameAppFlags, def.jobNameAppFlags, 1)) return false;
  if (job.jobNameOverwrite != def.jobNameOverwrite) return false;
  if (!bitsEqual(job.dword268, def.dword268, 1)) return false;
  if (!bitsEqual(job.word848, def.word848, 2)) return false;
  if (userBox && (job.word850 != def.word850 || job.word852 != def.word852 ||
                  strncmp(job.text854, def.text854, 17) != 0)) {
    return false;
  }
  return true;
}

// The counterpart of SameJobFields: a field compared there has to be copied here as well, or the
// two could still differ after a copy.
void CopyJobFields(MAIN_PRIVATE_DATA& job, const MAIN_PRIVATE_DATA& def, bool userBox, DWORD vmbCount) {
  auto copyBits = [](auto& to, auto from, DWORD mask) {
    using T = std::remove_reference_t<decltype(to)>;
    // Bits outside the mask stay the job's own. The cast brings the result back to the width of
    // the field, since the calls pass fields of different sizes.
    to = static_cast<T>((to & ~mask) | (from & mask));
  };
  copyBits(job.jobStorage, def.jobStorage, kKindMask | kStorageOnBit | kCodeEnabledBit);
  copyBits(job.jobOptions, def.jobOptions, kBoxKindMask | kBoxStorageOnBit);
  // Copies all ten barcode bits, including the image that the comparison leaves out, so the
  // picture keeps matching its position and orientation.
  copyBits(job.dword480, def.dword480, 0x3FFu);
  job.byte476[1] = def.byte476[1];
  std::memcpy(job.dword444, def.dword444, VmbWords(vmbCount) * sizeof(DWORD));
  copyBits(job.flags, def.flags, kVmbPromptBit);
  copyBits(job.jobNameFlags, def.jobNameFlags, 1u);
  copyBits(job.jobNameAppFlags, def.jobNameAppFlags, 1u);
  job.jobNameOverwrite = def.jobNameOverwrite;
  copyBits(job.dword268, def.dword268, 1u);
  copyBits(job.word848, def.word848, 2u);
  const WORD kind = KindOf(def);
  if (kind == kStoredJob || kind == kPrivatePrint) {
    std::memcpy(job.accessCode, def.accessCode, 5);
  } else {
    PutBoxId(job, BoxIdText(def));
  }
  std::memcpy(job.customJobName, def.customJobName, sizeof job.customJobName);
  // The terminator is forced, so the job's name ends within its field even if the default's did
  // not.
  job.customJobName[sizeof job.customJobName - 1] = 0;
  if (userBox) {
    job.word850 = def.word850;
    job.word852 = def.word852;
    std::memcpy(job.text854, def.text854, 17);
    job.text854[16] = 0;
  }
}

}  // namespace qv::job
