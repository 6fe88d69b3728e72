// CApiControlSet: one block of controls that the sheet host places on a property page. Owned
// by its module's collection; the host never creates or deletes one.
#pragma once

#include "gdi_fwd.h"
#include "platform/types.h"

// Defines what a property page must answer so that the sheet host can place, show, query and close
// it without knowing its concrete type. A control set reports its title id, sort order and sizes,
// and the host hands back a position and a page index. Everything except the destructor is pure
// virtual, so a new operation has to be implemented by each concrete page. Calls into a module go
// by vtable slot, which makes the declaration order, numbered at the line ends, a binary contract:
// inserting or moving an entry shifts the ones after it.
class CApiCtrlSetCollection;
class CApiPrinterData;

// Title ids of the sheet pages.
inline constexpr int CONTROLSET_TITLE_QUICKPRINT = 5999;
inline constexpr int CONTROLSET_TITLE_BASIC = 6000;
inline constexpr int CONTROLSET_TITLE_LAYOUT = 6001;
inline constexpr int CONTROLSET_TITLE_FINISHING = 6002;
inline constexpr int CONTROLSET_TITLE_IMAGING = 6003;
inline constexpr int CONTROLSET_TITLE_PUBLISHING = 6004;
inline constexpr int CONTROLSET_TITLE_JOB = 6005;
inline constexpr int CONTROLSET_TITLE_ADVANCED = 6006;
// These ids lie outside the 5999 to 6006 run, so a range test on that run misses them: the
// watermark page is 9. Their values give no page order either; GetSortOrder is separate.
inline constexpr int CONTROLSET_TITLE_DEVICE = 15;
inline constexpr int CONTROLSET_TITLE_RENDER = 20;
inline constexpr int CONTROLSET_TITLE_PROLOGEPILOG = 8;
inline constexpr int CONTROLSET_TITLE_WATERMARK = 9;
inline constexpr int CONTROLSET_TITLE_PROFILE = 11;
inline constexpr int CONTROLSET_TITLE_POSTER = 12;
inline constexpr int CONTROLSET_TITLE_GROUP = 200;  // shown only inside the group dialog

class CApiControlSet {
 public:
  virtual ~CApiControlSet() = default;                              // 0
  virtual int GetInterfaceLevel() = 0;                              // 1: 2
  virtual int GetSortOrder() = 0;                                   // 2
  virtual int GetTitleId() = 0;                                     // 3
  virtual int GetSubId() = 0;                                       // 4
  virtual const WCHAR* GetName() = 0;                               // 5
  // Not interchangeable with GetNominalSize: Windows scales dialog units by the dialog's font, so
  // the same page has different pixel sizes under different fonts.
  virtual SIZE* GetPageSize(SIZE* pSize) = 0;                       // 6: pixels
  virtual SIZE* GetNominalSize(SIZE* pSize) = 0;                    // 7: dialog units
  virtual void SetPosition(LONG x, LONG y) = 0;                     // 8
  virtual void SetPageIndex(int pageIndex, int screen) = 0;         // 9
  virtual int GetPageIndex() = 0;                                   // 10
  virtual int GetPagePosition() = 0;                                // 11: the screen
  virtual HICON GetIcon(BYTE* pFlag) = 0;                           // 12
  virtual bool OnGroupFlag(bool bOk) = 0;                           // 13
  virtual bool IsPageEnabled(void* pObject) = 0;                    // 14
  virtual bool ShowPage(HWND hParent) = 0;                          // 15: null hides
  virtual void OnSetActive() = 0;                                   // 16
  // Unlike OnSetActive, this returns a result, so a page can report back when it is being left.
  virtual bool OnKillActive() = 0;                                  // 17
  virtual int OnReset() = 0;                                        // 18
  virtual bool OnApply() = 0;                                       // 19
  // A back pointer to the owner; a control set must not delete it, since the collection owns the
  // set.
  virtual void SetCollection(CApiCtrlSetCollection* pCollection) = 0;  // 20
  virtual CApiCtrlSetCollection* GetCollection() = 0;               // 21
  virtual void BindPrinterData(CApiPrinterData* pPrinterData) = 0;  // 22
  virtual void OnNotify(int code) = 0;                              // 23
  virtual bool IsPlugIn() = 0;                                      // 24
  virtual void SetStateFlag(BYTE flag) = 0;                         // 25
  virtual BYTE GetStateFlag() = 0;                                  // 26
  // -1: the id is not this control set's; the host asks the next one.
  virtual int GetDataById(int id, void* pData, int qualifier) = 0;  // 27
  // Shares the id and qualifier scheme of GetDataById; pData is untyped, so caller and page must
  // agree on the type behind each id.
  virtual int SetDataById(int id, void* pData, int qualifier) = 0;  // 28
  virtual bool CanClose() = 0;                                      // 29
  virtual bool OnUnlockButton(HWND hControl) = 0;                   // 30
  // Has the same signature as OnHostDialogBegin, so swapping the two would still compile but cross
  // the calls in modules already built.
  virtual void OnHostDialogEnd() = 0;                               // 31
  virtual void OnHostDialogBegin() = 0;                             // 32
};
