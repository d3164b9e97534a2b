#pragma once
// Runs grinpack in-process and keeps what it printed.

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/text_out.h"

namespace gp::testing {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun Grinpack(const std::vector<std::string>& args, std::string input = {}) {
  StringTextOut out, err;
  StringTextIn in(std::move(input));
  const int code = RunCli(args, out, err, &in);
  return {code, out.Text(), err.Text()};
}

}  // namespace gp::testing
