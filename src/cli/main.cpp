#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/system/system.h"

int main(int argc, char** argv) {
  const int code = gp::RunCli(gp::sys::ProgramArguments(argc, argv), std::cout, std::cerr);
  std::cout.flush();
  return std::cout.fail() && code == 0 ? 1 : code;
}
