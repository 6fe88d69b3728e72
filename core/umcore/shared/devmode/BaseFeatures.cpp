/*
 * Finds a key in the BASE_FEATURES field table and loads its value from the raw record; the family
 * and TrueType tests rest on that lookup, so a missing field counts as 0 there too.
 */
#include "devmode/BaseFeatures.h"

#include "ModelFields.h"
#include "model_record.h"

namespace qv::devmode {

LONG BaseFeature(const BYTE* rec, std::string_view key) {
  if (rec == nullptr) return 0;
  const auto* h = reinterpret_cast<const MODEL_RECORD_HEADER*>(rec);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.key != key) continue;
    // Kinds not named here count as four bytes wide.
    const DWORD width = f.kind == MdFieldKind::U8 || f.kind == MdFieldKind::Flag ? 1
                        : f.kind == MdFieldKind::U16 || f.kind == MdFieldKind::I16 || f.kind == MdFieldKind::Mm10 ? 2
                                                                                               : 4;
    // Tests the field's last byte: offset 40 with width 2 needs a dwSize of at least 42.
    if (h->dwSize < DWORD(f.offset) + width) return 0;
    return MdLoadField(rec, f);
  }
  return 0;
}

ModelFamily FamilyOf(const BYTE* rec) {
  ModelFamily f;
  f.vendor = BaseFeature(rec, "Vendor");
  f.group = HasBaseFeature(rec, "ExtGroupIDFlag") ? BaseFeature(rec, "ExtGroupIDValue")
                                                  : BaseFeature(rec, "GroupID");
  return f;
}

bool TrueTypeVendorGroupTest(const BYTE* rec) {
  if (rec == nullptr || BaseFeature(rec, "CustomUI") == 16 || !HasBaseFeature(rec, "ColorPrinter")) {
    return false;
  }
  const ModelFamily f = FamilyOf(rec);
  return (f.vendor == 1 && f.group > 32) || (f.vendor == 2 && f.group > 27);
}

}  // namespace qv::devmode
