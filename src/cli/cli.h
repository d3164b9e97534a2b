#pragma once
// The grinpack command-line tool, runnable in-process: every command writes to the outputs it is
// given, so tests and the executable share one code path.

#include <string>
#include <vector>

namespace gp {

class TextIn;
class TextOut;

// args are the words after the program name, e.g. {"info", "pack.xgp"}. Returns the exit code:
// 0 on success, 1 when the command failed, 2 for a usage error, 3 when the command was done but a
// package it read looked damaged or not like a package (the warning is on err).
// in: what the commands read as standard input ("try PACKAGE -"); null for none.
int RunCli(const std::vector<std::string>& args, TextOut& out, TextOut& err, TextIn* in = nullptr);

}  // namespace gp
