// rctool: builds, dumps and checks the resource sections of the driver's libraries.
#include <iostream>

#include "RcTool.h"

int main(int argc, char** argv) {
  return rctool::RunRcTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
