// CPanelDlg: the side panel's summary of the settings, one row per setting. Until the panel
// itself is built this object keeps what each row was last given and how often the panel was
// repainted, so the tabs can be checked against what they push.
#pragma once

#include <map>
#include <string>
#include <vector>

class CPanelDlg {
 public:
  virtual ~CPanelDlg() = default;

  virtual void UpdateOrientation(int orientation, int) { Set("orientation", orientation); }
  virtual void UpdateDuplex(int mode, int) { Set("duplex", mode); }
  virtual void UpdateCopies(int copies, int) { Set("copies", copies); }
  virtual void UpdateN_Up(int pagesPerSheet) { Set("n_up", pagesPerSheet); }
  virtual void UpdateScaling(const char* text) { Set("scaling", text); }
  virtual void UpdatePaperSource(const char* name) { Set("source", name); }
  virtual void UpdatePaperSize(unsigned long posterLayout) { Set("poster", std::to_string(posterLayout)); }
  virtual void UpdateDestination(int outputBin) { Set("destination", outputBin); }
  virtual void UpdateColor(int colorMode) { Set("color", colorMode); }
  virtual void UpdateStaple(int staple) { Set("staple", staple); }
  virtual void UpdatePunch(int punch) { Set("punch", punch); }
  virtual void UpdateFeedEdge(int edge) { Set("feed_edge", edge); }
  virtual void Refresh() { ++m_refreshes; m_order.emplace_back("refresh"); }

  // What the rows hold, and the order in which they were set.
  const std::map<std::string, std::string>& Rows() const { return m_rows; }
  const std::vector<std::string>& Order() const { return m_order; }
  int Refreshes() const { return m_refreshes; }

 private:
  void Set(const char* row, int value) { Set(row, std::to_string(value)); }
  void Set(const char* row, const char* text) { Set(row, std::string(text != nullptr ? text : "")); }
  void Set(const char* row, std::string value) {
    m_rows[row] = std::move(value);
    m_order.emplace_back(row);
  }

  std::map<std::string, std::string> m_rows;
  std::vector<std::string> m_order;
  int m_refreshes = 0;
};
