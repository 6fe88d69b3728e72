#include "QuickBins.h"

QuickPrintBins::QuickPrintBins(int pageHelpId) : TabPageFrame(pageHelpId) {}

QuickPrintBins::~QuickPrintBins() = default;

int QuickPrintBins::GetDataById(int id, void*, int) { return id == 5 ? -2 : -1; }
bool QuickPrintBins::HasStapleBin() { return false; }
bool QuickPrintBins::HasPunchBin() { return false; }
bool QuickPrintBins::InstalledStapleBin() { return false; }
bool QuickPrintBins::InstalledPunchBin() { return false; }
bool QuickPrintBins::CanStapleToCurrentBin() { return false; }
void QuickPrintBins::ChooseFinishingBins(int) {}
void QuickPrintBins::ApplyOutputBin() {}
bool QuickPrintBins::LoadMediaSources() { return false; }
bool QuickPrintBins::CustomSizeFitsSource() { return true; }
void QuickPrintBins::SelectCustomSize(int) {}
