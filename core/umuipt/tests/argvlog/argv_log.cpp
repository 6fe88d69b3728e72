// A stand-in for the outside programs the document start runs: appends the arguments it was
// started with to the file named by QV_ARGV_LOG, one argument a line, "--" after the last.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* log = std::getenv("QV_ARGV_LOG");
  if (log == nullptr) return 2;
  std::FILE* f = std::fopen(log, "a");
  if (f == nullptr) return 2;
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fprintf(f, "--\n");
  std::fclose(f);
  return 0;
}
