// pcldump FILE: prints a PCL XL stream (from its header line, or bare) one operator a line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PclXlReader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pcldump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pcldump: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out = pcl::DumpXl(bytes);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return out.find("\nerror: ") != std::string::npos || out.rfind("error: ", 0) == 0 ? 1 : 0;
}
