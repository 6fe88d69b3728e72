// A reader of PCL XL binary streams (little-endian binding, protocol class 1.1 to 3.0), written
// from the published PCL XL feature reference and independent of the driver's encoder: it
// yields one operator at a time with the attributes before it and the embedded data after it,
// so that a dump or a page renderer can sit on top. Malformed input ends the walk with a
// message and the offset; nothing is read past the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcl {

struct XlValue {
  uint8_t type = 0;            // data-type tag as written (0xC0 ubyte ... 0xE5 real32_box)
  bool array = false;
  bool real = false;
  std::vector<int64_t> ints;   // integer elements (xy: 2, box: 4, array: count)
  std::vector<float> reals;    // real elements
  size_t Count() const { return real ? reals.size() : ints.size(); }
  double At(size_t i) const { return real ? reals.at(i) : static_cast<double>(ints.at(i)); }
};

struct XlAttribute {
  uint8_t id = 0;
  XlValue value;
};

struct XlOperator {
  size_t offset = 0;  // of the operator byte
  uint8_t op = 0;
  std::vector<XlAttribute> attributes;
  bool hasData = false;
  std::vector<uint8_t> data;

  const XlAttribute* Find(uint8_t id) const;
  // The attribute's first element, or fallback when absent.
  int64_t Int(uint8_t id, int64_t fallback = -1) const;
};

// Names from the reference; null for ids and bytes it does not define.
const char* XlOperatorName(uint8_t op);
const char* XlAttributeName(uint8_t id);
const char* XlDataTypeName(uint8_t tag);

class XlReader {
 public:
  // The stream may start with its header line (") HP-PCL XL;...", ended by LF), which is kept.
  XlReader(const uint8_t* data, size_t size);
  // False at the end or on an error (then Error() is not empty).
  bool Next(XlOperator& out);
  const std::string& Error() const { return m_error; }
  const std::string& Header() const { return m_header; }
  // The bytes from the universal exit on (the job trailer), 0 when the stream has none.
  size_t TrailerSize() const { return m_trailer; }

 private:
  bool Fail(const std::string& what);
  bool ReadValue(XlValue& v);
  bool Read(size_t n, const uint8_t** p);

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  std::string m_error;
  std::string m_header;
  size_t m_trailer = 0;
};

// Every operator of the stream, or an error message.
std::vector<XlOperator> ReadAllXl(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

// One line per operator: "Name Attr:type=value ... [data n: hex]".
std::string DumpXlOperator(const XlOperator& op);
std::string DumpXl(const std::vector<uint8_t>& bytes);

}  // namespace pcl
