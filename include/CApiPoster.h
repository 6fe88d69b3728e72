// CApiPoster: the poster feature set as the job controller, the players and the main feature
// set use it. The print job finds it by kind (CApiCommonFeatureSet::IsKind(FEATURESET_KIND_POSTER));
// every set that answers that kind implements this interface. Slot order is binding.
// Rectangles are left, top, right, bottom in sheet pixels; the proof flag is true on the proof
// sheet (all tiles reduced onto one N-up sheet).
#pragma once

#include "CApiFeatureSet.h"
#include "platform/types.h"

class CApiPrintJob;

class CApiPoster : public CApiCommonFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_POSTER; }
  virtual bool BeginDoc(CApiPrintJob* pJob) = 0;
  // Binds the job, re-reads the poster settings and rebuilds the tile lists; called before
  // each page's tiles.
  virtual bool BeginPage(CApiPrintJob* pJob) = 0;
  virtual bool IsPosterOn() = 0;  // at least 2 columns and 2 rows
  virtual bool HasProofSheet() = 0;
  virtual bool HasPosterPages() = 0;
  virtual DWORD GetTileLayout() = 0;  // columns in the low 16 bits, rows in the high 16 bits
  virtual int GetTileCount() = 0;
  virtual int GetSelectedTileCount() = 0;
  // The current tile's printable area, as the last ComputePrintableArea left it.
  virtual bool GetPrintableArea(RECT* pArea) = 0;
  virtual DWORD GetCropMarks() = 0;
  virtual DWORD GetAssemblyMarks() = 0;
  virtual bool SelectTile(int index) = 0;
  virtual bool SetProofSheetMode(bool bProof) = 0;
  // Sets the page transform's scale (bit 0) for the poster or the proof sheet.
  virtual bool ComputeScale(bool bProof, LONG left, LONG top, LONG right, LONG bottom) = 0;
  // Sets the page transform's offset (bit 1) to the origin of the selected tile.
  virtual bool SetTileOrigin(bool bProof, LONG left, LONG top, LONG right, LONG bottom) = 0;
  // The tile's printable area inside the page rectangle, leaving a band for the marks; on a
  // poster sheet the rectangle is replaced by the whole paper.
  virtual bool ComputePrintableArea(bool bProof, RECT* pPage) = 0;
  // out = the part of a inside b when they overlap as a drawing's clip and the tile area do,
  // else b.
  virtual bool IntersectClip(RECT* pOut, const RECT* pA, const RECT* pB) = 0;
  virtual bool DrawCropMarks(LONG left, LONG top, LONG right, LONG bottom) = 0;
  virtual bool DrawAssemblyMarks() = 0;
};
