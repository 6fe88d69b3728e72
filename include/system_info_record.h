// The system information record that CApiPrinterData::GetSystemInfoText answers: what a support
// engineer needs about the machine and the job; the output modules report each field as a PJL
// variable of the field's name. Texts are UTF-16, at most 259 characters.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr int SYSINFO_TEXT = 260;

struct SYSTEM_INFO_RECORD {
  WCHAR osVersion[SYSINFO_TEXT];          // OSVERSION
  WCHAR servicePacks[SYSINFO_TEXT];       // SERVICEPACKS
  WCHAR regionalSetting[SYSINFO_TEXT];    // REGIONALSETTING
  WCHAR driverVersion[SYSINFO_TEXT];      // DRIVERVERSION
  WCHAR printerModel[SYSINFO_TEXT];       // PRINTERMODEL
  LONG server;                            // SERVER
  LONG workstation;                       // WORKSTATION
  WCHAR totalPhysicalMemory[SYSINFO_TEXT];  // TOTALPHYSICALMEMORY
  WCHAR availPhysicalMemory[SYSINFO_TEXT];  // AVAILPHYSICALMEMORY
  WCHAR ieVersion[SYSINFO_TEXT];          // IEVERSION
  LONG userModeDriver;                    // USERMODEDRIVER
  LONG kernelModeDriver;                  // KERNELMODEDRIVER
  WCHAR printingPort[SYSINFO_TEXT];       // PRINTINGPORT
  WCHAR pdlSelection[SYSINFO_TEXT];       // PDLSELECTION
  LONG gdiMode;                           // GDIMODE
  LONG sideFeederInstalled;
  LONG multiFinisherInstalled;
  LONG hardDiskInstalled;
  LONG ramDiskInstalled;
  LONG jobAccountingOn;
  WCHAR jobAccountingMode[SYSINFO_TEXT];
  WCHAR pageSize[SYSINFO_TEXT];           // PAGESIZE
  WCHAR printSize[SYSINFO_TEXT];          // PRINTSIZE
  WCHAR pageOrientation[SYSINFO_TEXT];    // PAGEORIENTATION
  LONG pageRotated;                       // PAGEROTATED
  WCHAR mediaSource[SYSINFO_TEXT];
  WCHAR mediaType[SYSINFO_TEXT];
  WORD pagesPerSheet;                     // PAGESPERSHEET
  WORD scaling;                           // SCALING
  LONG duplex;                            // DUPLEX
  LONG bookletMode;                       // BOOKLETMODE
  FLOAT gutterWidthLE;                    // GUTTERWIDTH_LE
  FLOAT gutterWidthSE;                    // GUTTERWIDTH_SE
  LONG reduceImageToFit;                  // REDUCEIMAGETOFIT
  LONG verticalResolution;
  LONG downloadTtfOutline;                // DOWNLOADTTFOUTLINE
  LONG downloadTtfBitmap;                 // DOWNLOADTTFBITMAP
  LONG trueTypeOption;
  LONG disableDeviceFont;                 // DISABLEDEVICEFONT
  LONG printTextAsBlack;                  // PRINTTEXTASBLACK
  LONG imageOption4;
  LONG mirrorPrinting;                    // MIRRORPRINTING
  WORD outputCopies;                      // OUTPUTCOPIES
  BYTE reserved[2];
  LONG collate;                           // COLLATE
  LONG reverseOrder;                      // REVERSEORDER
  LONG watermark;                         // WATERMARK
  LONG prologEpilog;                      // PROLOGEPILOG
};
static_assert(sizeof(SYSTEM_INFO_RECORD) == 8440);
static_assert(offsetof(SYSTEM_INFO_RECORD, server) == 5 * 520);
static_assert(offsetof(SYSTEM_INFO_RECORD, pagesPerSheet) == 8364);
static_assert(offsetof(SYSTEM_INFO_RECORD, outputCopies) == 8420);
static_assert(offsetof(SYSTEM_INFO_RECORD, prologEpilog) == 8436);
