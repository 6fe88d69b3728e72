#include "RecentPrinterList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/DialogUtil.h"
#include "platform/registry.h"
#include "printerdata/PortClassify.h"

std::u16string FieldText(std::u16string_view text) {
  const size_t end = text.find(u'\0');
  if (end != std::u16string_view::npos) text = text.substr(0, end);
  return std::u16string(text.substr(0, kDeviceFieldChars));
}

DeviceDetails ReadRecentRecord(const RECENT_PRINTER_RECORD& record) {
  DeviceDetails d;
  auto fields = d.Stored();
  for (size_t i = 0; i < fields.size(); ++i) {
    *fields[i] = FieldText(std::u16string_view(record.slot[i], 260));
  }
  return d;
}

void WriteRecentRecord(const DeviceDetails& details, RECENT_PRINTER_RECORD& record) {
  std::memset(&record, 0, sizeof record);
  const auto fields = details.Stored();
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::u16string text = FieldText(*fields[i]);
    std::memcpy(record.slot[i], text.data(), text.size() * sizeof(WCHAR));
  }
}

bool CRecentPrinterList::Load(CApiPrinterData* pd) {
  if (pd == nullptr) return false;
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!pd->GetPrinterRegData(kRecentCountValue, &count, &cb) || cb != sizeof count || count == 0) return false;
  DWORD size = 0;
  pd->GetPrinterRegData(kRecentDataValue, nullptr, &size);
  if (size < sizeof(RECENT_PRINTER_RECORD)) return false;
  std::vector<BYTE> data(size, 0);
  DWORD got = size;
  if (!pd->GetPrinterRegData(kRecentDataValue, data.data(), &got)) return false;
  // Only whole records that the value holds: a count beyond them is not believed.
  const size_t present = std::min<size_t>(got, data.size()) / sizeof(RECENT_PRINTER_RECORD);
  const size_t records = std::min<size_t>(count, present);
  for (size_t i = 0; i < records; ++i) {
    RECENT_PRINTER_RECORD r;
    std::memcpy(&r, data.data() + i * sizeof r, sizeof r);
    Append(ReadRecentRecord(r));
  }
  return records > 0;
}

namespace {

// A value of the queue through its printer data; when the spooler denies the write, straight
// into the queue's machine key, as the printer data's own writes do.
bool WriteQueueValue(CApiPrinterData* pd, const char* value, DWORD type, const void* data, DWORD cb) {
  if (pd->SetPrinterRegData(value, type, data, cb)) return true;
  HANDLE h = pd->GetPrinterHandle();
  const WCHAR* queue = pd->GetFullPrinterName();
  if (h == nullptr || queue == nullptr) return false;
  DialogUtil util(pd, 0);
  char name[DialogUtil::kMaxWideText] = {};
  util.ToAnsi(name, sizeof name, queue, false);
  return util.SetPrinterRegData(h, name, value, type, data, cb);
}

}  // namespace

bool CRecentPrinterList::Save(CApiPrinterData* pd) const {
  if (pd == nullptr) return false;
  std::vector<BYTE> data(m_entries.size() * sizeof(RECENT_PRINTER_RECORD), 0);
  size_t i = 0;
  for (const DeviceDetails& d : m_entries) {
    RECENT_PRINTER_RECORD r;
    WriteRecentRecord(d, r);
    std::memcpy(data.data() + i++ * sizeof r, &r, sizeof r);
  }
  if (!WriteQueueValue(pd, kRecentDataValue, REG_BINARY, data.data(), static_cast<DWORD>(data.size()))) return false;
  const DWORD count = static_cast<DWORD>(m_entries.size());
  return WriteQueueValue(pd, kRecentCountValue, REG_DWORD, &count, sizeof count);
}

DeviceDetails& CRecentPrinterList::AddMostRecent(const DeviceDetails& details) {
  DeviceDetails entry = details;
  entry.status.clear();
  for (auto* f : entry.Stored()) *f = FieldText(*f);
  const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const DeviceDetails& e) {
    return e.hostName == entry.hostName && e.serial == entry.serial;
  });
  if (same != m_entries.end()) m_entries.erase(same);
  // A longer list written by something else shrinks to the limit here.
  while (Count() >= kMaxEntries) m_entries.pop_back();
  m_entries.push_front(std::move(entry));
  return m_entries.front();
}

DeviceDetails& CRecentPrinterList::Append(const DeviceDetails& details) {
  DeviceDetails entry = details;
  entry.status.clear();
  for (auto* f : entry.Stored()) *f = FieldText(*f);
  m_entries.push_back(std::move(entry));
  return m_entries.back();
}

namespace {

std::u16string Clean(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == 0) break;
    if (c == u'<' || c == u'>' || c < 0x20 || c == 0x7F) continue;
    out.push_back(c);
  }
  return out.substr(0, kDeviceFieldChars);
}

struct RecordTag {
  const char16_t* name;
};
constexpr RecordTag kTags[] = {{u"NickName"}, {u"Model"},    {u"IP"},     {u"Host"},
                               {u"Contact"},  {u"Location"}, {u"Serial"}, {u"Type"}};

}  // namespace

std::u16string FormatPrinterRecord(std::u16string_view nickName, const DeviceDetails& d) {
  std::u16string fields[8] = {Clean(nickName),  Clean(d.model),    Clean(d.ipAddress), Clean(d.hostName),
                              Clean(d.contact), Clean(d.location), Clean(d.serial),    Clean(d.type)};
  size_t tagChars = 0;
  for (const RecordTag& t : kTags) tagChars += 2 * std::char_traits<char16_t>::length(t.name) + 5;
  const size_t room = kPrinterRecordChars - tagChars;
  auto total = [&] {
    size_t n = 0;
    for (const auto& f : fields) n += f.size();
    return n;
  };
  // Shorten the longest fields first, so a short field (the address) survives a long one.
  while (total() > room) {
    auto longest = std::max_element(std::begin(fields), std::end(fields),
                                    [](const std::u16string& a, const std::u16string& b) { return a.size() < b.size(); });
    longest->pop_back();
  }
  std::u16string out;
  for (size_t i = 0; i < 8; ++i) {
    out += u"<";
    out += kTags[i].name;
    out += u">";
    out += fields[i];
    out += u"</";
    out += kTags[i].name;
    out += u">";
  }
  return out;
}

std::u16string ReadPrinterRecordField(std::u16string_view record, std::u16string_view tag) {
  std::u16string field;
  if (!qv::printerdata::SettingElement(std::u16string(record), std::u16string(tag).c_str(), kDeviceFieldChars, field)) {
    return {};
  }
  return field;
}
