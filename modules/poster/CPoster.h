// CPoster: the poster feature set of a print job. It owns the job's poster settings, the lists
// of tiles to print and the arithmetic that places the enlarged page on each sheet: the core's
// poster player selects the tile of each play, the main feature set has the tile's printable
// area, enlargement and origin computed at every page start (written into the job's page
// transform) and the crop and assembly marks drawn at every page end.
#pragma once

#include <memory>
#include <vector>

#include "CApiPoster.h"
#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"
#include "poster_settings.h"

class CApiPDL;
class CApiPrinterData;
class CPosterFont;
struct DRAW_LINETO;
struct DRAW_TEXTOUT;
struct MAIN_PRIVATE_DATA;

class CPoster : public CApiPoster {
 public:
  CPoster();
  ~CPoster() override;
  CPoster(const CPoster&) = delete;
  CPoster& operator=(const CPoster&) = delete;

  // CApiCommonFeatureSet
  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }

  // CApiPoster
  bool BeginDoc(CApiPrintJob* pJob) override;
  bool BeginPage(CApiPrintJob* pJob) override;
  bool IsPosterOn() override;
  bool HasProofSheet() override;
  bool HasPosterPages() override;
  DWORD GetTileLayout() override;
  int GetTileCount() override;
  int GetSelectedTileCount() override { return selectedCount_; }
  bool GetPrintableArea(RECT* pArea) override;
  DWORD GetCropMarks() override;
  DWORD GetAssemblyMarks() override;
  bool SelectTile(int index) override;
  bool SetProofSheetMode(bool bProof) override;
  bool ComputeScale(bool bProof, LONG left, LONG top, LONG right, LONG bottom) override;
  bool SetTileOrigin(bool bProof, LONG left, LONG top, LONG right, LONG bottom) override;
  bool ComputePrintableArea(bool bProof, RECT* pPage) override;
  bool IntersectClip(RECT* pOut, const RECT* pA, const RECT* pB) override;
  bool DrawCropMarks(LONG left, LONG top, LONG right, LONG bottom) override;
  bool DrawAssemblyMarks() override;

  // The seam number beside one edge of tile (column, row) of a layout, 0 when the edge has no
  // neighbour. Edges: 0 top, 1 right, 2 bottom, 3 left.
  static DWORD SeamNumber(DWORD columns, DWORD rows, DWORD column, DWORD row, int edge);
  // The tile lists of the last BeginPage, for the tests and the players.
  const std::vector<TILE_POSITION>& AllTiles() const { return allTiles_; }
  const std::vector<TILE_POSITION>& SelectedTiles() const { return selectedIsAll_ ? allTiles_ : selectedTiles_; }

 protected:
  // The glyph box of one character of the label font selected into hdc (GDI's GGO_BITMAP box);
  // false when it cannot be had. Tests put a fixed box here.
  virtual bool MeasureGlyph(HDC hdc, WCHAR ch, GLYPHMETRICS* pMetrics);

 private:
  // The settings of the job's current DEVMODE, re-read on every call; null when the section is
  // missing. Geometry() gives columns and rows, both 0 when the layout is out of range.
  POSTER_SETTINGS* Settings();
  struct Layout {
    DWORD columns = 0;
    DWORD rows = 0;
  };
  Layout Geometry();
  void BindJob(CApiPrintJob* pJob);
  void BuildTileLists();
  // Overlap in sheet pixels, across (horizontal resolution) and down (vertical resolution).
  LONG OverlapPixels(bool across, bool bProof, Layout layout);
  bool IsRasterOutput();
  void SendLine(DRAW_LINETO* pLine);
  void SendText(DRAW_TEXTOUT* pText);
  CPosterFont* LabelFont();

  HDC memoryDc_ = nullptr;
  int savedDc_ = 0;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  POSTER_SETTINGS* settings_ = nullptr;
  CApiPrintJob* job_ = nullptr;
  CApiPDL* pdl_ = nullptr;
  int index_ = 0;
  DEVMODEW* devMode_ = nullptr;
  RECT area_{};
  CApiPrinterData* printerData_ = nullptr;
  SIZE printable_{};
  LONG centreX_ = 0;
  LONG centreY_ = 0;
  std::vector<TILE_POSITION> selectedTiles_;
  std::vector<TILE_POSITION> allTiles_;
  bool selectedIsAll_ = true;
  bool listsBuilt_ = false;
  int selectedIndex_ = 0;
  bool proof_ = false;
  int selectedCount_ = 0;
  LONG glyphSize_ = 0;
  std::unique_ptr<CPosterFont> labelFont_;  // made once per job
};
