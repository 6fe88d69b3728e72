// QuickPrintBins: what the Quick Print page knows of the output bins, finishers and paper
// sources. Whether the model and the installed hardware can staple or punch, which output bins
// the Staple and Punch pictures choose, what a chosen bin sets in the private flags, the host's
// question for a bin by its ValueID, and whether the current custom paper size fits the current
// paper source. The lists are filled on first need and kept for the life of the page; the flags
// and indexes are recomputed each time the page is set up or activated. Missing model records or
// lists make the answers false (or 0), without a message.
#pragma once

#include <vector>

#include "QuickBinRules.h"
#include "TabPageFrame.h"
#include "devmode/CPrinterCommonData.h"

class CPanelDlg;

class QuickPrintBins : public TabPageFrame {
 public:
  ~QuickPrintBins() override;

  // Id 5 with the extra argument 1001: the installed bin whose ValueID is *value; *value
  // becomes its index, which is returned. -2 without a bin list, another extra argument or no
  // such bin; -1 for any other id.
  int GetDataById(int id, void* value, int extra) override;

 protected:
  explicit QuickPrintBins(int pageHelpId);

  bool HasStapleBin();
  bool HasPunchBin();
  bool InstalledStapleBin();
  bool InstalledPunchBin();
  bool CanStapleToCurrentBin();
  // Chooses the stitching, staple and punch bins; with `flag` not 0 only the two availability
  // flags are taken.
  void ChooseFinishingBins(int flag);
  // The current bin index applied to the private flags (bits 0x1000 and 0x80000).
  void ApplyOutputBin();
  bool LoadMediaSources();
  bool CustomSizeFitsSource();
  // Reloads the custom-size list and makes its index-th entry the current one.
  void SelectCustomSize(int index);
  // The staple and punch pictures need drawing again (a bin was applied).
  virtual void InvalidateFinishingIcons() {}

  struct CustomSize {
    DWORD width = 0;   // tenths of a millimetre or thousandths of an inch, as stored
    DWORD length = 0;
    bool metric = false;
  };
  // The page's custom paper sizes, in list order, and the current one (null when none).
  std::vector<CustomSize> m_customSizes;
  const CustomSize* m_pCurrentCustomSize = nullptr;

  CPanelDlg* m_pBinPanel = nullptr;  // the side panel that shows the chosen destination
  bool m_bInstalledStapleBin = false;
  bool m_bInstalledPunchBin = false;
  bool m_bHasStaple = false;
  bool m_bHasPunch = false;
  WORD m_nStitchingBin = 0;
  WORD m_nStapleBin = 0;
  WORD m_nPunchBin = 0;
  WORD m_nCurrentBin = 0;

 private:
  // The output bins with their installed flags (the setup block's choice), and the finisher
  // records; false (and empty) without them.
  bool CollectBins(std::vector<quickprint::BinEntry>* bins, std::vector<MD_FINISHER>* finishers);
  quickprint::FinishingAvailability Availability();
  // The staple rule with the job's output bin set to `bin` for the time of the question.
  bool CanStapleToBin(WORD bin);
  void ReloadCustomSizes();
};
