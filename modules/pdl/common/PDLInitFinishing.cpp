// Finishing commands: output bin, stacking, stapling, punching, folding, booklet and offset, as
// PJL variables for the newer generation of models and as BRAXOL stacking commands for the older
// one.
#include <string>

#include "CPDLInit.h"
#include "ModelRecords.h"
#include "PdlJobView.h"

using qv::pdl::IsLargeSize;
using qv::pdl::IsSmallSize;
using qv::pdl::PdlJobView;

namespace {

bool In(int v, int first, int last) { return v >= first && v <= last; }

bool FaceUp(const PdlJobView& v) { return (v.MainFlags() & MAIN_FLAG_BIN_FACEUP) != 0; }
bool OffsetSeparation(const PdlJobView& v) { return (v.MainFlags() & MAIN_FLAG_SEPARATION_OFFSET) != 0; }
bool OffsetAvailable(const PdlJobView& v) { return (v.MainFlags() & MAIN_FLAG_BIN_OFFSET) != 0; }
bool StaplingAvailable(const PdlJobView& v) { return v.main != nullptr && (v.main->staple & 0x100) != 0; }
bool GroupFiveOrThirteen(const PdlJobView& v) {
  const LONG g = v.Feature("GroupID");
  return g == 5 || g == 13;
}

// The print size allows stapling: its index is valid and its record carries the staple flag.
bool SizeStaples(const PdlJobView& v) {
  const MD_MEDIA_SIZE* size = v.PrintSize();
  return size != nullptr && size->Staple != 0;
}

std::string Mailbox(int index) { return "MSTK" + std::to_string(index + 1) + ";"; }

// (+J): offset separation adds a jog behind the text.
std::string Jog(const PdlJobView& v, std::string text) {
  if (OffsetSeparation(v)) text += "JOG;";
  return text;
}

const char* ByEdge(int e, int orientation, int s, int t, bool swap) {
  // true: "ONE", false: "ONEOPPOSED".
  bool one;
  const int edge = e == 4 ? t : e;
  switch (edge) {
    case 0: one = orientation == 1 ? s == 1 : s != 2; break;
    case 1: one = orientation == 1 ? s != 1 : s == 2; break;
    case 2: one = orientation != 1; break;
    case 3: one = orientation == 1; break;
    default: one = orientation == 1; break;
  }
  if (swap) one = !one;
  return one ? "ONE\r\n" : "ONEOPPOSED\r\n";
}

// Rule A of the staple option; `swap` exchanges the two words (position 4).
const char* StapleRuleA(const PdlJobView& v, bool swap) {
  const WORD edge = v.main != nullptr ? v.main->finishingEdge : 0;
  if (!v.Has("FeedingEdgeSupport") || (edge & 0x200) == 0) {
    const LONG code = v.OutputPaperCode();
    const bool small = IsSmallSize(code) || code == 287;
    bool one = v.Landscape() ? !small : small;
    if (swap) one = !one;
    return one ? "ONE\r\n" : "ONEOPPOSED\r\n";
  }
  const int orientation = v.pd != nullptr ? v.pd->GetOrientation(0) : 1;
  const int e = edge & 0xFF;
  const int s = (edge >> 10) & 3;
  const int t = orientation == 1 ? (edge >> 12) & 3 : (edge >> 14) & 3;
  return ByEdge(e, orientation, s, t, swap);
}

bool GroupA(int v) {
  return v == 16 || v == 25 || v == 28 || v == 30 || v == 31 || v == 32 || In(v, 54, 60);
}
bool GroupC(int v) { return v == 29 || v == 33 || In(v, 40, 44) || In(v, 64, 68); }

// The punch command and its PJL word by the punch position, the unit type and the bin; index
// 0 of the pair is the BRAXOL text, 1 the PJL word. Null: nothing for this position.
struct PunchChoice {
  const char* braxol;
  const char* pjl;
};

PunchChoice Punch(int position, int unit, int bin) {
  static constexpr PunchChoice kDefault{"PNCH;", "DEFAULT\r\n"};
  static constexpr PunchChoice kMain{"PNCH1;", "MAIN\r\n"};
  static constexpr PunchChoice kSub{"PNCH2;", "SUB1\r\n"};
  static constexpr PunchChoice kSides[2][3] = {
      {{"PNCH51;", "LEFTMAIN\r\n"}, {"PNCH61;", "RIGHTMAIN\r\n"}, {"PNCH71;", "UPPERMAIN\r\n"}},
      {{"PNCH52;", "LEFTSUB\r\n"}, {"PNCH62;", "RIGHTSUB\r\n"}, {"PNCH72;", "UPPERSUB\r\n"}}};
  switch (position) {
    case 0: return kDefault;
    case 2:
      if (unit == 1) return kDefault;
      if (unit == 3) return kMain;
      if (unit == 2) return bin == 25 ? kDefault : kSub;
      return {};
    case 3: return bin == 25 ? kDefault : kMain;
    case 4:
      if (unit == 4) return kDefault;
      // The PJL form names no word for this position on the other unit types than 3.
      return {"PNCH2;", unit == 3 ? "SUB1\r\n" : nullptr};
    case 5:
    case 6:
    case 7: return kSides[unit == 2 ? 1 : 0][position - 5];
    case 8:
    case 9:
    case 10: return kSides[0][position - 8];
    case 11:
    case 12:
    case 13: return kSides[1][position - 11];
    default: return {};
  }
}

}  // namespace

void CPDLInit::SendOutputBin(CApiPrintJob* job) {
  const PdlJobView v(job);
  const MD_OUTPUT_BIN* bin = v.OutputBin();
  const int id = bin != nullptr ? bin->ValueID : 0;
  if (id == 0 || !v.NewerGeneration()) return;
  const char* value = "UPPER \r\n";
  const auto stackBin = [&](const char* usual) -> const char* {
    if (StaplingAvailable(v) || OffsetAvailable(v)) return usual;
    if (bin->Direction == 4) return "OPTIONFACEDOWN \r\n";
    if (bin->Direction == 5) return "LOWER \r\n";
    return GroupFiveOrThirteen(v) ? usual : nullptr;
  };
  static constexpr const char* kFaceUpTrays[] = {"VTRAY1FACEUP \r\n", "VTRAY2FACEUP \r\n", "VTRAY3FACEUP \r\n",
                                                 "VTRAY4FACEUP \r\n", "VTRAY5FACEUP \r\n", "VTRAY6FACEUP \r\n",
                                                 "VTRAY7FACEUP \r\n"};
  static constexpr const char* kFaceDownTrays[] = {
      "VTRAY1FACEDOWN \r\n", "VTRAY2FACEDOWN \r\n", "VTRAY3FACEDOWN \r\n", "VTRAY4FACEDOWN \r\n",
      "VTRAY5FACEDOWN \r\n", "VTRAY6FACEDOWN \r\n", "VTRAY7FACEDOWN \r\n"};
  switch (id) {
    case 1: case 10: case 20: case 22: case 46: value = "UPPER \r\n"; break;
    case 2: case 3: case 17: case 24: case 28: case 32: case 45: value = "LOWER \r\n"; break;
    case 4: case 7: case 16: case 25: case 29: case 33: case 59: case 60: case 63:
      value = "OPTIONFACEDOWN \r\n";
      break;
    case 6:
      value = v.MailboxChosen() ? nullptr : FaceUp(v) ? "LOWER \r\n" : "OPTIONFACEDOWN \r\n";
      break;
    case 9: value = FaceUp(v) ? "LOWER \r\n" : "OPTIONFACEDOWN \r\n"; break;
    case 18: value = bin->Sorter == 0 ? "OPTIONFACEDOWN \r\n" : nullptr; break;
    case 19: case 47: value = stackBin("OPTIONFACEDOWN \r\n"); break;
    case 23: value = stackBin("LOWER \r\n"); break;
    case 21: value = "STACKER \r\n"; break;
    case 26: case 35: case 36: case 37: case 38: case 39: value = "VMAILBOXFACEUP \r\n"; break;
    case 27: case 40: case 41: case 42: case 43: case 44: value = "VMAILBOXFACEDOWN \r\n"; break;
    case 30: case 48: value = "VOPTIONSUBFACEUP \r\n"; break;
    case 31: case 72: value = "VOPTIONSUBFACEDOWN \r\n"; break;
    case 49: case 50: case 51: case 52: case 53: value = kFaceUpTrays[id - 49]; break;
    case 54: case 55: case 56: case 57: case 58: value = kFaceDownTrays[id - 54]; break;
    case 64: case 65: case 66: case 67: case 68: value = kFaceDownTrays[id - 64]; break;
    case 61:
    case 62: {
      if (!v.MailboxChosen()) {
        value = nullptr;
        break;
      }
      const int tray = v.MailboxIndex() < 6 ? v.MailboxIndex() : 6;
      value = id == 61 ? kFaceUpTrays[tray] : kFaceDownTrays[tray];
      break;
    }
    case 70: value = "VOPTIONSUB2FACEUP \r\n"; break;
    case 71: case 74: value = "VOPTIONSUB2FACEDOWN \r\n"; break;
    case 73: value = "VJOBSEPARATOR2FACEDOWN \r\n"; break;
    default: value = "UPPER \r\n"; break;
  }
  if (value == nullptr) return;
  Put(job, "@PJL SET OUTBIN=");
  Put(job, value);
}

void CPDLInit::SendOutputStacking(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  const MD_OUTPUT_BIN* bin = v.OutputBin();
  const int id = bin != nullptr ? bin->ValueID : 0;
  if (id == 0) return;
  const bool mailbox = v.MailboxChosen();
  const int index = v.MailboxIndex();
  const char* sortOrCollate = v.CollationAsked() ? "SSTK;" : "CSTK;";

  if (v.NewerGeneration()) {
    std::string text;
    switch (id) {
      case 6: if (mailbox) text = Mailbox(index); break;
      case 8: text = mailbox ? Mailbox(index) : sortOrCollate; break;
      case 18:
        if (mailbox) text = Mailbox(index);
        else if (bin->Sorter != 0) text = sortOrCollate;
        break;
      case 19: case 23: case 47:
        if (!StaplingAvailable(v) && !OffsetAvailable(v) && bin->Direction != 4 && bin->Direction != 5 &&
            !GroupFiveOrThirteen(v)) {
          text = "MSTK;";
        }
        break;
      case 26: case 27: text = Mailbox(index); break;
      case 35: case 36: case 37: case 38: case 39: text = Mailbox(id - 35); break;
      case 40: case 41: case 42: case 43: case 44: text = Mailbox(id - 40); break;
      default: break;
    }
    if (!text.empty()) Put(job, text);
    return;
  }

  const auto punch = [&] {
    if (v.PunchOn()) SendPunch(job);
  };
  // The tail of the mailbox, sub-tray and booklet bins.
  const auto tail = [&] {
    const bool punchOn = v.PunchOn();
    const bool stapleOn = v.StapleOn();
    if (punchOn) {
      if (!stapleOn && OffsetSeparation(v)) Put(job, "JOG;");
      SendPunch(job);
      if (stapleOn) SendStaplePosition(job);
    } else if (stapleOn) {
      SendStaplePosition(job);
    } else if (OffsetSeparation(v)) {
      Put(job, "JOG;");
    }
  };
  // Bins 19, 23 and 47; `stack` is the stacking command of the bin ("STAK3" or "STAK2").
  const auto stackerBin = [&](const char* stack) {
    const std::string plain = std::string(stack) + ";";
    const bool stapling = StaplingAvailable(v);
    const bool offset = OffsetAvailable(v);
    if (!stapling && !offset) {
      if (bin->Direction == 4) Put(job, "STAK3;");
      else if (bin->Direction == 5) Put(job, "STAK2;");
      else Put(job, GroupFiveOrThirteen(v) ? plain : std::string("MSTK;"));
    } else if (stapling && offset && v.StapleOn()) {
      const int p = v.StaplePosition();
      const bool small = IsSmallSize(v.OutputPaperCode());
      int n = p;
      if (p != 3) n = v.Landscape() && p == 2 ? (small ? p - 1 : p) : (small ? p : p - 1);
      Put(job, "STPL" + std::to_string(n) + ";");
    } else if (offset && !stapling) {
      Put(job, Jog(v, plain));
    } else if (!v.StapleOn()) {
      Put(job, Jog(v, plain));
    } else {
      Put(job, plain);
    }
  };

  switch (id) {
    case 2: case 3: case 45: Put(job, "STAK2;"); break;
    case 7: Put(job, "STAK3;"); break;
    case 4: Put(job, v.StapleOn() ? std::string("STPL1;") : Jog(v, "STAK3;")); break;
    case 6:
      if (v.main != nullptr && (v.main->staple & 0x200) != 0) {
        int p = v.StaplePosition();
        if (v.Landscape() && p == 2) --p;
        Put(job, "STPL" + std::to_string(p) + ";");
      } else if (mailbox) {
        Put(job, Mailbox(index));
      } else {
        Put(job, Jog(v, FaceUp(v) ? "STAK2;" : "STAK3;"));
      }
      break;
    case 8: Put(job, mailbox ? Mailbox(index) : std::string(sortOrCollate)); break;
    case 9: Put(job, Jog(v, FaceUp(v) ? "STAK2;" : "STAK3;")); break;
    case 16: case 25: case 63:
      if (v.StapleOn()) {
        Put(job, "STAK3;");
        punch();
        SendStaplePosition(job);
      } else {
        Put(job, Jog(v, "STAK3;"));
        punch();
      }
      break;
    case 17:
      Put(job, Jog(v, "STAK2;"));
      punch();
      break;
    case 18:
      if (mailbox) Put(job, Mailbox(index));
      else if (bin->Sorter == 0) Put(job, "STAK3;");
      else Put(job, sortOrCollate);
      break;
    case 19: case 47: stackerBin("STAK3"); break;
    case 23: stackerBin("STAK2"); break;
    case 21: Put(job, "STAK61;"); break;
    case 31: Put(job, "STAK61;"); tail(); break;
    case 24: Put(job, Jog(v, "STAK2;")); break;
    case 26: Put(job, "STAK52;"); Put(job, Mailbox(index)); break;
    case 27: Put(job, "STAK51;"); Put(job, Mailbox(index)); break;
    case 28: case 32: Put(job, "STAK2;"); tail(); break;
    case 29: case 33: Put(job, "STAK3;"); tail(); break;
    case 30: Put(job, "STAK62;"); tail(); break;
    case 34: Put(job, "FOLD1;"); break;
    case 35: case 36: case 37: case 38: case 39:
      Put(job, "STAK52;");
      Put(job, Mailbox(id - 35));
      if (OffsetSeparation(v)) Put(job, "JOG;");
      punch();
      break;
    case 40: case 41: case 42: case 43: case 44:
      Put(job, "STAK51;");
      Put(job, Mailbox(id - 40));
      tail();
      break;
    default: Put(job, "STAK1;"); break;
  }
}

void CPDLInit::SendJobOffsetJog(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (OffsetSeparation(v) && v.NewerGeneration()) Put(job, "JOG;");
}

void CPDLInit::SendStapleCount(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (!v.NewerGeneration() || !v.StapleOn()) return;
  const int count = v.StaplePosition() == 1 ? v.SheetsPerSet() : (v.main->staple >> 10) & 0x3F;
  if (count != 0) PutF(job, "STPC%d;", count);
}

void CPDLInit::SendBooklet(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.main == nullptr || (v.main->bookletFlags & 1u) == 0) return;
  if ((v.SetupOptions() & SETUP_OPTION_DUPLEX) == 0 && !v.Has("DuplexStandard")) return;
  if (!v.HardDisk() && !v.RamDisk()) return;
  const int binding = (v.main->bookletFlags >> 2) & 3;
  if (binding == 0) Put(job, "BKLT1;");
  else if (binding == 1) Put(job, "BKLT2;");
}

void CPDLInit::SendFold(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!v.NewerGeneration() || !v.StapleOn()) return;
  const int id = v.OutputBinValue();
  const bool reverse = v.Has("ReverseBooklet") && id == 69;
  const int p = v.StaplePosition();
  const LONG stapleType = v.Feature("QWStapleType");
  const bool fold = (p == 1 && v.SheetsPerSet() != 0) || (p == 1 && (stapleType == 3 || stapleType == 5)) || id == 34;
  if (!reverse && !fold) return;
  Put(job, "@PJL SET FINISH=");
  Put(job, reverse ? "VREVERSEFOLD \r\n" : "VFOLD \r\n");
}

void CPDLInit::SendStapleOption(CApiPrintJob* job) {
  const PdlJobView v(job);
  const int id = v.OutputBinValue();
  if (id == 0 || !v.StapleOn() || !v.NewerGeneration() || !SizeStaples(v)) return;
  const int p = v.StaplePosition();
  const bool landscape = v.Landscape();
  const char* value = "DEFAULT\r\n";
  switch (p) {
    case 1: return;
    case 2:
      if (id == 4) value = "ONEOPPOSED\r\n";
      else if (id == 6) value = landscape ? "ONEOPPOSED\r\n" : "ONE\r\n";
      else if (GroupA(id)) value = StapleRuleA(v, false);
      else if (id == 19 || id == 23) {
        const bool small = IsSmallSize(v.OutputPaperCode());
        value = landscape == small ? "ONEOPPOSED\r\n" : "ONE\r\n";
      } else if (GroupC(id)) value = "VUPPERLEFT\r\n";
      else if (id == 63) value = "ONE\r\n";
      else value = "ONEOPPOSED\r\n";
      break;
    case 3: value = "TWO\r\n"; break;
    case 4:
      if (id == 4) value = "ONEOPPOSED\r\n";
      else if (GroupA(id)) value = StapleRuleA(v, true);
      else if (GroupC(id)) value = "VUPPERRIGHT\r\n";
      else value = "ONE\r\n";
      break;
    case 5: value = "VLEFTTWO\r\n"; break;
    case 6: value = "VRIGHTTWO\r\n"; break;
    case 7: value = "VUPPERTWO\r\n"; break;
    default: break;
  }
  Put(job, "@PJL SET STAPLEOPTION=");
  Put(job, value);
  Put(job, "@PJL SET FINISH=");
  Put(job, "STAPLE \r\n");
}

void CPDLInit::SendPunchOption(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.Feature("ModelGeneration") == 0 && v.Has("DataCopier")) return;
  const int id = v.OutputBinValue();
  if (id == 0 || !v.PunchOn()) return;
  const int unit = v.setup != nullptr ? v.setup->punchUnitKind : 0;
  const PunchChoice choice = Punch(v.main->punch & 0x3FFF, unit, id);
  if (choice.pjl == nullptr) return;
  Put(job, "@PJL SET VPUNCHOPTION=");
  Put(job, choice.pjl);
  Put(job, "@PJL SET FINISH=");
  Put(job, "VPUNCH \r\n");
}

void CPDLInit::SendRotatedCollation(CApiPrintJob* job) {
  const PdlJobView v(job);
  if ((v.MainFlags() & MAIN_FLAG_SEPARATION_ROTATE) == 0 || !v.NewerGeneration()) return;
  Put(job, "@PJL SET VROTATEDCOLLATION=");
  Put(job, "ON \r\n");
}

void CPDLInit::SendStaplePosition(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (v.NewerGeneration() || !v.StapleOn() || !SizeStaples(v)) return;
  const MD_OUTPUT_BIN* bin = v.OutputBinByIndex();
  const int id = bin != nullptr ? bin->ValueID : 0;
  const bool upper = id == 29 || id == 33 || In(id, 40, 44);
  const LONG code = v.OutputPaperCode();
  const bool small = IsSmallSize(code);
  const bool large = IsLargeSize(code);
  const bool landscape = v.Landscape();
  const int p = v.StaplePosition();
  switch (p) {
    case 1: PutF(job, "STPC%d;FOLD;", v.SheetsPerSet()); break;
    case 2:
    case 4: {
      if (upper) {
        Put(job, p == 2 ? "STPL50;" : "STPL51;");
        break;
      }
      if (!small && !large) break;
      // Position 2 in landscape and position 4 in portrait put the staple at STPL1 on small sizes.
      const bool first = (p == 2) == landscape ? small : large;
      Put(job, first ? "STPL1;" : "STPL2;");
      break;
    }
    case 3:
      if (code == 1 || code == 3 || code == 4 || code == 5 || code == 8 || code == 9 || code == 12 || code == 13) {
        Put(job, "STPL3;");
      }
      break;
    case 5: Put(job, "STPL52;"); break;
    case 6: Put(job, "STPL53;"); break;
    case 7: Put(job, "STPL54;"); break;
    default: Put(job, "STPL;"); break;
  }
}

void CPDLInit::SendPunch(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  if (!v.PunchOn()) return;
  const MD_OUTPUT_BIN* bin = v.OutputBinByIndex();
  const int unit = v.setup != nullptr ? v.setup->punchUnitKind : 0;
  const PunchChoice choice = Punch(v.main->punch & 0x3FFF, unit, bin != nullptr ? bin->ValueID : 0);
  if (choice.braxol != nullptr) Put(job, choice.braxol);
}
