#pragma once
// Runs grinpack in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace gp::testing {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun Grinpack(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace gp::testing
