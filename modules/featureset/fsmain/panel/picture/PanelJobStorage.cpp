// Whether the printer keeps jobs: a hard disk the model has and is fitted (standard, the
// storage-staple family, or installed), or a RAM disk on the models that use it for jobs. The
// panel's printer view shows its storage mark by it.
#include "CPanelDlg.h"
#include "devmode/BaseFeatures.h"
#include "printer_setup.h"

bool CPanelDlg::HasJobStorage() const {
  const BYTE* base = BaseDlg::m_pBaseFeatures;
  const PRINTER_SETUP_BLOCK* setup = m_pSetup;
  if (base == nullptr || setup == nullptr) return false;
  using qv::devmode::BaseFeature;
  using qv::devmode::HasBaseFeature;
  const DWORD options = setup->installedOptions;
  const bool hardDisk = HasBaseFeature(base, "HardDiskSupport") &&
                        (BaseFeature(base, "QWStapleType") == 3 || HasBaseFeature(base, "HardDiskStandard") ||
                         (options & 0x2) != 0);
  const bool ramDisk = HasBaseFeature(base, "NewXJRT") && (options & 0x4) != 0;
  return hardDisk || ramDisk;
}
