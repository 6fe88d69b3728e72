/*
 * Gets a resource section out of a file and tests what is in it. LoadSection delivers the raw
 * bytes; CheckSection parses the directory into entries and passes each to CheckEntry, which picks
 * the test by resource type and answers with an empty string when it finds nothing. A damaged
 * directory ends the check at once, while a fault in one resource is noted and the next is still
 * examined.
 */
#include "SectionCheck.h"

#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include "DialogText.h"
#include "ImageFiles.h"
#include "TextTables.h"
#include "platform/com.h"
#include "platform/dialog_template.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace rctool {

using qv::platform::ResourceEntry;
using qv::platform::ResourceId;

namespace {

bool Succeeded(HRESULT hr) { return hr >= 0; }

const ResourceId kStrings = ResourceId::Name(u"STRINGS");
const ResourceId kPngs = ResourceId::Name(u"PNGS");
const ResourceId kXml = ResourceId::Name(u"XML");

// A type with no branch here passes untested. An icon's picture is tested when its own RT_ICON
// entry comes up; the group branch only compares the group with the icons it names.
std::string CheckEntry(std::span<const BYTE> section, const std::vector<ResourceEntry>& entries,
                       const ResourceEntry& e) {
  const std::span<const BYTE> bytes = EntryBytes(section, e);
  std::string why;
  if (e.type == ResourceId::Number(kRtDialog)) {
    qv::platform::DialogTemplate d;
    if (!qv::platform::ParseDialogTemplate(bytes.data(), bytes.size(), d, &why)) return why;
    if (auto dup = DuplicateControlId(d)) return *dup;
  } else if (e.type == kStrings) {
    TableContents t;
    if (!ReadTable(std::vector<BYTE>(bytes.begin(), bytes.end()), e.language, t, &why)) return why;
  } else if (e.type == kPngs) {
    DWORD w = 0, h = 0;
    if (!CheckPng(bytes, w, h, &why)) return why;
  } else if (e.type == kXml || e.type == ResourceId::Number(kRtManifest)) {
    if (!CheckXml(bytes, &why)) return why;
  } else if (e.type == ResourceId::Number(kRtBitmap)) {
    qv::platform::PackedDibLayout layout;
    if (!qv::platform::CheckPackedDib(bytes, layout, &why)) return why;
  } else if (e.type == ResourceId::Number(kRtIcon)) {
    qv::platform::PackedDibLayout layout;
    if (!qv::platform::CheckIconImage(bytes, layout, &why)) return why;
  } else if (e.type == ResourceId::Number(kRtGroupIcon)) {
    std::vector<GRPICONDIRENTRY> images;
    if (!qv::platform::CheckIconGroup(bytes, images, &why)) return why;
    for (const GRPICONDIRENTRY& g : images) {
      // The lookup prefers the group's language but accepts an icon of another one, so missing
      // means that no language has this number.
      const ResourceEntry* icon = FindEntry(entries, kRtIcon, g.nId, e.language);
      if (!icon) return "icon " + std::to_string(g.nId) + " of the group is missing";
      if (icon->size != g.dwBytesInRes)
        return "icon " + std::to_string(g.nId) + " has " + std::to_string(icon->size) + " bytes, the group says " +
               std::to_string(g.dwBytesInRes);
    }
  }
  return {};
}

}  // namespace

bool LoadSection(const std::string& path, std::vector<BYTE>& section, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  if (!in || !in.read(magic, 4)) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  // The literal is in two parts because a hex escape takes every hex digit that follows: in one
  // piece, the E of ELF would join the 7F. A file without this magic is taken as a bare section.
  if (std::memcmp(magic, "\x7F" "ELF", 4) != 0) {
    // The four bytes already read belong to the section too, so reading starts over.
    in.seekg(0);
    section.assign(std::istreambuf_iterator<char>(in), {});
    if (section.size() > qv::platform::kMaxResourceSection) {
      if (why) *why = path + " is larger than a resource section may be";
      return false;
    }
    return true;
  }
  switch (qv::platform::ReadResourceSection(path, section)) {
    case 0:
      return true;
    case ERROR_RESOURCE_DATA_NOT_FOUND:
      if (why) *why = path + " has no resource section";
      return false;
    default:
      if (why) *why = path + " is not a readable library file";
      return false;
  }
}

// A view, not a copy: it lasts only as long as the section's buffer, and an entry parsed from
// another section could reach past the end.
std::span<const BYTE> EntryBytes(std::span<const BYTE> section, const ResourceEntry& entry) {
  return section.subspan(entry.offset, entry.size);
}

const ResourceEntry* FindEntry(const std::vector<ResourceEntry>& entries, WORD type, WORD number, WORD language) {
  const ResourceEntry* any = nullptr;
  for (const ResourceEntry& e : entries) {
    if (e.type != ResourceId::Number(type) || e.name != ResourceId::Number(number)) continue;
    if (e.language == language) return &e;
    // Remembers the first entry of another language, but the search goes on since an exact match
    // may follow.
    if (!any) any = &e;
  }
  return any;
}

std::vector<std::string> CheckSection(std::span<const BYTE> section) {
  std::vector<ResourceEntry> entries;
  std::string why;
  if (!qv::platform::ParseResourceSection(section, entries, &why)) return {"resource section: " + why};
  std::vector<std::string> problems;
  std::map<std::tuple<ResourceId, ResourceId, WORD>, bool> seen;
  for (const ResourceEntry& e : entries) {
    // emplace leaves a known key alone and reports false, so three entries with the same type,
    // name and language give two such lines. A repeated entry still has its contents checked.
    if (!seen.emplace(std::make_tuple(e.type, e.name, e.language), true).second)
      problems.push_back(qv::platform::DescribeResource(e) + ": stored twice");
    const std::string problem = CheckEntry(section, entries, e);
    if (!problem.empty()) problems.push_back(qv::platform::DescribeResource(e) + ": " + problem);
  }
  return problems;
}

bool CheckXml(std::span<const BYTE> bytes, std::string* why) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IXMLDOMDocument* doc = nullptr;
  IStream* stream = nullptr;
  bool ok = false;
  std::string reason = "the XML parser is not available";
  if (Succeeded(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                 reinterpret_cast<void**>(&doc)))) {
    doc->put_async(VARIANT_FALSE);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory && !bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    if (memory) GlobalUnlock(memory);
    // TRUE hands the memory to the stream, which frees it on its last Release. Only when no stream
    // was made must the block be freed by hand, as the else branch does.
    if (memory && Succeeded(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
      VARIANT source;
      VariantInit(&source);
      source.vt = VT_UNKNOWN;
      source.punkVal = stream;
      VARIANT_BOOL loaded = VARIANT_FALSE;
      // load answers S_FALSE for XML that does not parse, which Succeeded lets through, so the
      // loaded flag has to be tested too.
      ok = Succeeded(doc->load(source, &loaded)) && loaded == VARIANT_TRUE;
      if (!ok) {
        reason = "the XML does not parse";
        IXMLDOMParseError* error = nullptr;
        BSTR text = nullptr;
        if (Succeeded(doc->get_parseError(&error)) && error && Succeeded(error->get_reason(&text)) && text)
          reason += ": " + qv::Utf8FromU16(text);
        SysFreeString(text);
        if (error) error->Release();
      }
    } else if (memory) {
      GlobalFree(memory);
    }
  }
  if (stream) stream->Release();
  if (doc) doc->Release();
  // A successful CoInitializeEx, S_FALSE included, needs one matching CoUninitialize; a failed one
  // needs none. The interfaces are released first because they must not be used after it.
  if (Succeeded(init)) CoUninitialize();
  if (!ok && why) *why = reason;
  return ok;
}

}  // namespace rctool
