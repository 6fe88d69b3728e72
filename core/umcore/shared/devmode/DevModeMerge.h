// Merging a caller's DEVMODE into the current one and the DrvConvertDevMode service, over byte
// buffers. A caller's DEVMODE is outside input: its dmSize and dmDriverExtra are checked against
// the bytes actually given before anything behind the public header is read.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/devmode.h"
#include "platform/types.h"

namespace qv::devmode {

// A DEVMODE the caller handed in: its bytes as far as the caller can vouch for them.
struct DevModeView {
  const BYTE* data = nullptr;
  std::size_t extent = 0;  // bytes readable at `data`

  // The public header (up to dmDriverExtra) is readable and dmSize + dmDriverExtra fit.
  bool IsWellFormed() const;
  const DEVMODEW* dm() const { return reinterpret_cast<const DEVMODEW*>(data); }
  std::size_t TotalSize() const;  // dmSize + dmDriverExtra; 0 when not well formed
};

// What the merge needs of the printer-data object.
struct DevModeHooks {
  // The default DEVMODE (CreateDefaultDevMode); empty when none can be made.
  std::function<std::vector<BYTE>()> createDefault;
  // The collections carry their sections from the source into the target (ConvertPrivateData);
  // false when they cannot be loaded.
  std::function<bool(const DevModeView& source, std::vector<BYTE>& target)> convertPrivateData;
  // The caller's sections are taken over (FixDevMode(pDevIn)).
  std::function<bool(const DevModeView& source, std::vector<BYTE>& current)> fixDevMode;
  // Runs after a caller's DEVMODE was merged, before the copy-out (the resolution check and
  // the collections' re-binding).
  std::function<void()> afterMerge;
  bool vistaOrLater = true;
};

inline constexpr DWORD DM_IN_BUFFER_FLAG = 8;
inline constexpr DWORD DM_OUT_BUFFER_FLAG = 2;

// Copies the public fields that the input's dmFields names (dmPaperLength and dmPaperWidth
// always) into `current`; fields beyond the input's dmSize are not read.
void MergePublicFields(const DevModeView& in, DEVMODEW& current);

// The wide ProcessDevMode over the current DEVMODE `current` (a well-formed DEVMODEW in its
// buffer). Answers 1 on success, 0 on failure. An input that cannot be read safely is treated
// as an input that cannot be merged: the output receives the default DEVMODE.
int ProcessDevModeW(std::vector<BYTE>& current, const DevModeView* in, BYTE* out,
                    std::size_t cbOut, DWORD fMode, bool copyPrivate, const DevModeHooks& hooks);

// DrvConvertDevMode: 0, or a Win32 error code (87 bad argument or version/size mismatch, 122
// buffer size with *pcbNeeded set, 8 no memory). `out` is the caller's output buffer, of
// *pcbNeeded bytes.
DWORD JwCDMConvertDevMode(std::vector<BYTE>& current, const DevModeView* in, BYTE* out,
                          DWORD* pcbNeeded, const DevModeHooks& hooks);

}  // namespace qv::devmode
