#include "QuickProfiles.h"

QuickPrintProfiles::QuickPrintProfiles(int pageHelpId) : QuickPrintBins(pageHelpId) {}

QuickPrintProfiles::~QuickPrintProfiles() = default;

void QuickPrintProfiles::SetUpProfileList() {}
bool QuickPrintProfiles::BindProfileStore() { return false; }
void QuickPrintProfiles::RefreshProfileList() {}
void QuickPrintProfiles::UpdateProfileButtons() {}
void QuickPrintProfiles::DeselectAllProfiles() {}
void QuickPrintProfiles::ShowSettingsInPanel() {}
void QuickPrintProfiles::EnsureClientProfileValues() {}
void QuickPrintProfiles::TakeDeleteMarker() {}
void QuickPrintProfiles::TakeUpdateMarker() {}
void QuickPrintProfiles::AfterReset() {}
void QuickPrintProfiles::OnApplyProfile() {}
void QuickPrintProfiles::OnEditProfiles(bool) {}
void QuickPrintProfiles::OnProfileListNotify(const NMHDR*) {}
void QuickPrintProfiles::TrackProfileDrag(LPARAM) {}
void QuickPrintProfiles::DropProfiles(LPARAM) {}
void QuickPrintProfiles::OnApplyHotKey(LPARAM) {}
