// A letter's bold and italic runs, one a line on an A4 page in 600-dpi device pixels, for the
// output modules' road tests: each run's face is installed as a file of its own (the faces a
// word processor's letter uses, through the names the host maps), so each must print as that
// face's own text.
#pragma once

#include <cstdint>
#include <string>

namespace qv::pdl::test {

struct StyledRun {
  const char* face;
  int height;  // character height in device pixels
  int weight;
  bool italic;
  const char* text;
  int y;           // top of the line; every line starts at x = 600
  const char* ps;  // the PostScript name of the installed face that prints it
};

// The regular run is there to show that a face's other styles do not take its place.
inline constexpr StyledRun kStyledRuns[] = {
    {"Times New Roman", 300, 700, false, "Northwind Traders", 400, "LiberationSerif-Bold"},
    {"Times New Roman", 100, 400, false, "Dear Mr Smith,", 900, "LiberationSerif"},
    {"Times New Roman", 100, 700, false, "Re: Order 4471, delivery of 1 200 units", 1150, "LiberationSerif-Bold"},
    {"Times New Roman", 100, 400, true, "Prices are given in pounds sterling.", 1400, "LiberationSerif-Italic"},
    {"Times New Roman", 150, 700, true, "Margaret Jones", 1650, "LiberationSerif-BoldItalic"},
    {"Arial", 117, 700, false, "14 pt bold heading", 1950, "LiberationSans-Bold"},
    {"Arial", 150, 400, true, "18 pt italic", 2250, "LiberationSans-Italic"},
    {"Courier New", 100, 700, false, "Total 6405.00", 2550, "LiberationMono-Bold"},
    {"DejaVu Sans", 100, 700, false, "DejaVu Sans bold", 2800, "DejaVuSans-Bold"},
    {"DejaVu Serif", 100, 400, true, "DejaVu Serif italic", 3050, "DejaVuSerif-Italic"},
    // Letters made of other glyphs (accented Latin, Cyrillic) stand where their own glyphs do.
    {"Arial", 150, 400, false, "Sofía Echeverría, Curaçao", 3300, "LiberationSans"},
    {"DejaVu Sans", 150, 400, false, "Съешь же ещё этих булок", 3600, "DejaVuSans"},
};

inline constexpr int kStyledRunLeft = 600;

// The runs as a document description.
inline std::string StyledRunsDocument() {
  std::string d = "document \"bold and italic runs\"\npage A4 portrait\n";
  for (const StyledRun& r : kStyledRuns) {
    d += "font \"" + std::string(r.face) + "\" " + std::to_string(r.height) + " " + std::to_string(r.weight) +
         (r.italic ? " italic" : "") + " #000000\n";
    d += "text " + std::to_string(kStyledRunLeft) + " " + std::to_string(r.y) + " \"" + r.text + "\"\n";
  }
  return d;
}

// The band a run's line lies in, at `dpi`: from a little above its top to below its descenders.
struct RunBand {
  uint32_t top, bottom;
};
inline RunBand BandOf(const StyledRun& r, int dpi) {
  return RunBand{static_cast<uint32_t>((r.y - r.height / 4) * dpi / 600),
                 static_cast<uint32_t>((r.y + r.height * 3 / 2) * dpi / 600)};
}

}  // namespace qv::pdl::test
