// CObjFont: a font described by a journal font record, realised as an HFONT on demand and
// served by its font manager on the owner's font DC.
#pragma once

#include <memory>
#include <string>

#include "CApiObjects.h"

class CFontDC;
class CFontManager;

class CObjFont final : public CApiObjFont {
 public:
  explicit CObjFont(CFontDC* pOwner);
  ~CObjFont() override;
  CObjFont(const CObjFont&) = delete;
  CObjFont& operator=(const CObjFont&) = delete;

  HFONT GetHandle() override;
  FONT_RECORD* GetFontRecord() override;
  DWORD GetId() override;
  void SetId(DWORD id) override;
  void CalculateXForm(LONG resolution, FLOAT factor, bool bRotate, int kind) override;
  CApiFontManager* GetFontManager() override;

  HFONT Create();
  CFontDC* GetOwner() const { return owner_; }
  // Each setter replaces (and frees) the string it held.
  void SetFaceName(const WCHAR* name);
  void SetFamilyName(const WCHAR* name);
  void SetStyleName(const WCHAR* name);
  void SetUniqueName(const WCHAR* name);

 private:
  void ReleaseHandle();
  static void Replace(std::u16string& store, WCHAR*& field, const WCHAR* name);

  HFONT font_ = nullptr;
  DWORD id_ = 0;
  CFontDC* owner_;
  std::unique_ptr<CFontManager> manager_;
  FONT_RECORD record_{};
  std::u16string face_, family_, style_, unique_;
};
