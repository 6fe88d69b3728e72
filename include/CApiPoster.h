// CApiPoster: the poster feature set as the job controller and the players use it. The print
// job finds it by kind (CApiCommonFeatureSet::IsKind(FEATURESET_KIND_POSTER)); every set that
// answers that kind implements this interface.
#pragma once

#include "CApiFeatureSet.h"
#include "platform/types.h"

class CApiPrintJob;

class CApiPoster : public CApiFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_POSTER; }
  virtual void BeginDoc(CApiPrintJob* pJob) = 0;
  // Binds the job and re-reads the poster settings; called before each page's tiles.
  virtual void BeginPage(CApiPrintJob* pJob) = 0;
  virtual bool IsPosterOn() = 0;  // at least 2 columns and 2 rows
  virtual bool HasProofSheet() = 0;
  virtual bool HasPosterPages() = 0;
  virtual DWORD GetTileLayout() = 0;  // columns in the low 16 bits, rows in the high 16 bits
  virtual int GetSelectedTileCount() = 0;
  virtual void SelectTile(int index) = 0;
  virtual void SetProofSheetMode(bool bProof) = 0;
  // Sets the page transform's scale (bit 0) for the poster or the proof sheet.
  virtual void ComputeScale(bool bProof, const RECT* pPage) = 0;
  // Sets the page transform's offset (bit 1) to the origin of the selected tile.
  virtual void SetTileOrigin(bool bProof) = 0;
};
