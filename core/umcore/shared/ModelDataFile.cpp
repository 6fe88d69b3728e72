#include "ModelDataFile.h"

#include <cstdio>
#include <cstring>

#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "platform/errors.h"

void CModelDataFile::SetEntryCode(DWORD combination) {
  m_entryCodeSet = true;
  m_entryCode = combination;
}

bool CModelDataFile::Open(const char* fileName) {
  Close();
  std::vector<BYTE> file;
  if (!qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(fileName), file, kMaxFileSize)) {
    m_error = std::string("cannot open the model data file ") + (fileName ? fileName : "");
    return false;
  }
  return Load(file);
}

bool CModelDataFile::Open(const WCHAR* fileName) {
  Close();
  std::vector<BYTE> file;
  const qv::umcore::ModelPath path = qv::umcore::ModelPathOf(fileName);
  if (!qv::umcore::ReadModelFile(path, file, kMaxFileSize)) {
    m_error = "cannot open the model data file " + path.Display();
    return false;
  }
  return Load(file);
}

void CModelDataFile::Close() {
  m_image.clear();
  m_image.shrink_to_fit();
  m_base = nullptr;
  // The lists point into the image: they go with it.
  m_mediaSizes.clear();
  m_mediaTypes.clear();
  m_outputBins.clear();
  m_finishers.clear();
  m_mediaSources.clear();
  m_setups.clear();
}

bool CModelDataFile::Refuse(const char* message, std::string detail) {
  std::fputs(message, stdout);
  std::fputs("\n", stdout);
  m_error = std::string(message) + ": " + detail;
  SetLastError(ERROR_INVALID_DATA);
  return false;
}

bool CModelDataFile::Load(std::span<const BYTE> file) {
  Close();
  m_error.clear();
  m_binMask = 0xFFFFFFFFu;
  m_maxWidth = m_maxLength = 0xFFFF;
  if (file.size() < 5) return Refuse("Invalid PPD Header", "the file is shorter than its header");
  const size_t recordStart = ModelRecordStart(file);
  if (file.size() < recordStart) return Refuse("Invalid PPD Header", "the file is shorter than its header");
  if (file.size() > kMaxFileSize) return Refuse("Invalid PPD Header", "the file is too large");
  m_image.assign(file.begin() + static_cast<std::ptrdiff_t>(recordStart), file.end());

  const BYTE* image = m_image.data();
  const size_t size = m_image.size();
  size_t off = 0;
  while (off < size) {
    // Built only for a refusal: the walk runs at every load.
    auto where = [&] { return "record at offset " + std::to_string(recordStart + off); };
    if (size - off < sizeof(MODEL_RECORD_HEADER)) return Refuse("Invalid MD_SIGNATURE", where() + " is cut off");
    const auto* hdr = reinterpret_cast<const MODEL_RECORD_HEADER*>(image + off);
    if (hdr->dwSize == 0 || hdr->dwTag != MODEL_RECORD_TAG) {
      return Refuse("Invalid MD_SIGNATURE", where() + " has no record tag or size");
    }
    if (hdr->dwSize < sizeof(MODEL_RECORD_HEADER) || hdr->dwSize > size - off) {
      return Refuse("Invalid MD record size", where() + " runs past the end of the file");
    }
    if (hdr->dwSize < ModelRecordMinSize(hdr->wType)) {
      return Refuse("Invalid MD record size", where() + " is shorter than its type's layout");
    }
    const BYTE* rec = image + off;
    switch (hdr->wType) {
      case MDT_BASE_FEATURES: {
        const auto* base = reinterpret_cast<const MD_BASE*>(rec);
        if (MD_BASE_FIXED_SIZE + 2u * base->wPdlCount > hdr->dwSize) {
          return Refuse("Invalid MD record size", where() + " lists more output languages than it holds");
        }
        m_base = base;
        break;
      }
      case MDT_MEDIA_SIZE:
        m_mediaSizes.push_back(reinterpret_cast<const MD_MEDIA_SIZE*>(rec));
        break;
      case MDT_MEDIA_TYPE:
        m_mediaTypes.push_back(reinterpret_cast<const MD_MEDIA_TYPE*>(rec));
        break;
      case MDT_OUTPUT_BIN:
        m_outputBins.push_back(reinterpret_cast<const MD_OUTPUT_BIN*>(rec));
        break;
      case MDT_FINISHER:
        m_finishers.push_back(reinterpret_cast<const MD_FINISHER*>(rec));
        break;
      case MDT_PRINTER_SET_UP:
        m_setups.push_back(reinterpret_cast<const MD_PRINTER_SET_UP*>(rec));
        break;
      case MDT_MEDIA_SOURCE: {
        const auto* src = reinterpret_cast<const MD_MEDIA_SOURCE*>(rec);
        m_mediaSources.push_back(src);
        if (hdr->wIndex == 0) {
          m_maxWidth = src->MaxPageWidth;
          m_maxLength = src->MaxPageLength;
        }
        break;
      }
      case MDT_ENTRY_CODE: {
        const auto* code = reinterpret_cast<const MD_ENTRY_CODE*>(rec);
        if (m_entryCodeSet && code->Choice == m_entryCode) m_binMask = code->OutputBin;
        break;
      }
      default:
        break;
    }
    off += hdr->dwSize;
  }
  const std::string seal = CheckModelFileSeal(file);
  if (!seal.empty()) return Refuse("Invalid MD checksum", seal);
  return true;
}

std::span<const BYTE> CModelDataFile::GetBasePdlIds() const {
  if (!m_base) return {};
  return {reinterpret_cast<const BYTE*>(m_base) + MD_BASE_FIXED_SIZE, 2u * m_base->wPdlCount};
}

bool CModelDataFile::CopyBaseFeatures(void* dest) const {
  if (!dest || !m_base) return false;
  std::memcpy(dest, m_base, MD_BASE_FIXED_SIZE);
  return true;
}

const MD_MEDIA_SIZE* CModelDataFile::FindMediaSizeByValue(WORD valueId) const {
  for (const MD_MEDIA_SIZE* r : m_mediaSizes) {
    if (r->ValueID == valueId) return r;
  }
  return nullptr;
}

const MD_MEDIA_SIZE* CModelDataFile::FindMediaSizeByIndex(SHORT index) const {
  for (const MD_MEDIA_SIZE* r : m_mediaSizes) {
    if (r->hdr.wIndex == index) return r;
  }
  return nullptr;
}

const MD_OUTPUT_BIN* CModelDataFile::FindOutputBinByIndex(SHORT index) const {
  for (const MD_OUTPUT_BIN* r : m_outputBins) {
    if (r->hdr.wIndex == index) return r;
  }
  return nullptr;
}

const MD_MEDIA_TYPE* CModelDataFile::FindMediaTypeByValue(SHORT valueId) const {
  for (const MD_MEDIA_TYPE* r : m_mediaTypes) {
    if (static_cast<SHORT>(r->ValueID) == valueId) return r;
  }
  return nullptr;
}

const MD_FINISHER* CModelDataFile::GetFinisher(LONG position) const {
  if (position < 0 || position >= GetFinisherCount()) return nullptr;
  return m_finishers[static_cast<size_t>(position)];
}

const MD_MEDIA_SOURCE* CModelDataFile::GetMediaSource(LONG position) const {
  if (position < 0 || position >= GetMediaSourceCount()) return nullptr;
  return m_mediaSources[static_cast<size_t>(position)];
}

bool CModelDataFile::GetPrinterSetUp(LONG position, MD_SETUP_ENTRY* dest) const {
  if (!dest || position < 0 || position >= GetPrinterSetUpCount()) return false;
  const MD_PRINTER_SET_UP* r = m_setups[static_cast<size_t>(position)];
  *dest = MD_SETUP_ENTRY{r->Description, r->StringID, r->Path, r->Confliction, r->Requirement};
  return true;
}

LONG CModelDataFile::GetMediaSizeTable(MD_MEDIA_SIZE_ENTRY* dest) const {
  LONG i = 0;
  for (const MD_MEDIA_SIZE* r : m_mediaSizes) {
    dest[i++] = MD_MEDIA_SIZE_ENTRY{r->ValueID, r->PageSize[0] / 10.0f, r->PageSize[1] / 10.0f};
  }
  return i;
}

LONG CModelDataFile::GetMediaSizeTableEx(MD_MEDIA_SIZE_ENTRY_EX* dest) const {
  LONG i = 0;
  for (const MD_MEDIA_SIZE* r : m_mediaSizes) {
    dest[i++] = MD_MEDIA_SIZE_ENTRY_EX{r->ValueID, r->StringID, r->PageSize[0] / 10.0f, r->PageSize[1] / 10.0f};
  }
  return i;
}

// A bin whose Finisher names no FINISHER record is taken as having none.
DWORD CModelDataFile::BinFlags(const MD_OUTPUT_BIN* bin) const {
  DWORD flags = bin->Mailbox != 0 ? MD_BIN_MAILBOX : 0;
  WORD direction = bin->Direction;
  if (bin->Finisher != 0) {
    if (const MD_FINISHER* f = GetFinisher(bin->Finisher)) {
      if (f->Staple) flags += MD_BIN_STAPLE;
      if (f->Offset) flags += MD_BIN_OFFSET;
      if (f->Punch) flags += MD_BIN_PUNCH;
      if (f->BookletStitch) flags += MD_BIN_BOOKLET;
      direction = f->Direction;
    }
  }
  if (direction == 2) flags += MD_BIN_DIRECTION2;
  return flags;
}

LONG CModelDataFile::GetOutputBinTable(MD_OUTPUT_BIN_ENTRY* dest) const {
  DWORD mask = m_binMask;
  LONG i = 0;
  for (const MD_OUTPUT_BIN* r : m_outputBins) {
    dest[i++] = MD_OUTPUT_BIN_ENTRY{static_cast<DWORD>(static_cast<WORD>(r->hdr.wIndex)), r->ValueID, BinFlags(r),
                                    static_cast<WORD>(mask & 1u), 0};
    mask >>= 1;
  }
  return i;
}

LONG CModelDataFile::GetOutputBinTableEx(MD_OUTPUT_BIN_ENTRY_EX* dest) const {
  DWORD mask = m_binMask;
  LONG i = 0;
  for (const MD_OUTPUT_BIN* r : m_outputBins) {
    dest[i++] = MD_OUTPUT_BIN_ENTRY_EX{static_cast<DWORD>(static_cast<WORD>(r->hdr.wIndex)), r->StringID, r->ValueID,
                                       BinFlags(r), static_cast<WORD>(mask & 1u), 0};
    mask >>= 1;
  }
  return i;
}

LONG CModelDataFile::GetMediaSourceTable(MD_MEDIA_SOURCE_ENTRY* dest) const {
  LONG i = 0;
  for (const MD_MEDIA_SOURCE* r : m_mediaSources) {
    MD_MEDIA_SOURCE_ENTRY e{};
    e.Position = static_cast<DWORD>(i);
    e.ValueID = r->ValueID;
    e.StringID = r->StringID;
    e.MediaSize = r->MediaSize;
    e.MediaType = r->MediaType;
    e.MediaFeed = r->MediaFeed;
    e.MaxLength = static_cast<SHORT>(r->MaxPageLength);
    e.MinLength = static_cast<SHORT>(r->MinPageLength);
    e.MaxWidth = static_cast<SHORT>(r->MaxPageWidth);
    e.MinWidth = static_cast<SHORT>(r->MinPageWidth);
    e.CustomPaper = r->CustomPaper;
    e.CustomEnvelope = r->CustomEnvelope;
    e.EnvSizeSupport = r->EnvSizeSupport;
    e.StdSizeSupport = r->StdSizeSupport;
    e.Duplex = r->Duplex;
    e.Staple = r->Staple;
    dest[i++] = e;
  }
  return i;
}

LONG CModelDataFile::GetPrinterSetUpTable(MD_SETUP_ENTRY* dest) const {
  LONG i = 0;
  for (; i < GetPrinterSetUpCount(); ++i) GetPrinterSetUp(i, &dest[i]);
  return i;
}

std::unique_ptr<BYTE[]> CModelDataFile::NewDeviceCaps() const {
  auto caps = std::make_unique<BYTE[]>(MD_DEVICE_CAPS_SIZE);
  DWORD first = 1;
  if (m_base) {
    if (m_base->dwFlags[0] & (1u << 0)) first += 2;   // ColorPrinter
    if (m_base->dwFlags[0] & (1u << 13)) first += 4;  // BookletSupport
  }
  std::memcpy(caps.get(), &first, sizeof first);
  return caps;
}
