// A side panel that keeps what each row was last given and the order of the calls, so that the
// tabs can be checked against what they push.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "PanelRows.h"

namespace tabstest {

// Turns each row update into text kept under the row's name and appends that name to a list of
// calls. A later value replaces an earlier one in the map while the list keeps repeats, so a test
// can check the final state and the sequence separately. A document view refresh is counted and
// joins the same list, which shows whether it came before or after the rows.
class RecordingPanel : public CPanelRows {
 public:
  void UpdateOrientation(int orientation, bool) override { Set("orientation", orientation); }
  void UpdateDuplex(int mode, bool) override { Set("duplex", mode); }
  void UpdateCopies(int copies, bool) override { Set("copies", copies); }
  void UpdateN_Up(int pagesPerSheet) override { Set("n_up", pagesPerSheet); }
  void UpdateScaling(const char* text) override { Set("scaling", text); }
  void UpdatePaperSource(const char* name) override { Set("source", name); }
  void UpdatePoster(DWORD layout) override { Set("poster", std::to_string(layout)); }
  void UpdateDestination(int outputBin) override { Set("destination", outputBin); }
  void UpdateColor(int colorMode) override { Set("color", colorMode); }
  void UpdateStaple(int staple) override { Set("staple", staple); }
  void UpdatePunch(int punch) override { Set("punch", punch); }
  void UpdateFeedEdge(int edge) override { Set("feed_edge", edge); }
  int UpdateDocumentView() override {
    ++m_refreshes;
    m_order.emplace_back("refresh");
    return 0;
  }

  const std::map<std::string, std::string>& Rows() const { return m_rows; }
  const std::vector<std::string>& Order() const { return m_order; }
  int Refreshes() const { return m_refreshes; }

 private:
  void Set(const char* row, int value) { Set(row, std::to_string(value)); }
  // A null text is recorded as an empty one, because building a std::string from a null pointer is
  // undefined.
  void Set(const char* row, const char* text) { Set(row, std::string(text != nullptr ? text : "")); }
  void Set(const char* row, std::string value) {
    m_rows[row] = std::move(value);
    m_order.emplace_back(row);
  }

  std::map<std::string, std::string> m_rows;
  std::vector<std::string> m_order;
  int m_refreshes = 0;
};

}  // namespace tabstest
