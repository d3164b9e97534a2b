// Launch to window shown: the real editor (bin/grinpack-tool PACKAGE) against a bare Qt window
// that opens the same package (bench_bare_window), both under the offscreen platform. Each run
// starts the program, waits for its "shown" line and stops it. The editor's budget is 1.3 times
// the bare window's time; compare the two lines for each package (cpu_ms on a busy machine).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts program with one argument, reads its standard output up to the "shown" line, stops it.
// Returns the processor time (user and system) the program used, in seconds.
double LaunchUntilShown(const char* program, const std::string& package) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Qt's notes about the offscreen platform would drown the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "GRINPACK_TOOL_REPORT_SHOWN=1"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program, arg1 = package;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + program);
  std::string seen;
  char buffer[256];
  ssize_t n;
  while (seen.find("shown") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, std::size_t(n));
  close(out[0]);
  kill(pid, SIGKILL);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  if (seen.find("shown") == std::string::npos)
    throw std::runtime_error(std::string(program) + " ended without showing its window");
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string EmptyPackage() {
  const std::string path = "/tmp/grinpack-bench-startup-empty.xgp";
  std::ofstream(path, std::ios::binary) << "<dataroot />\r\n<lists />\r\n<settings />\r\n";
  return path;
}

// Wall time is the benchmark's time; "cpu_ms" is the program's own processor time per start,
// which a loaded machine disturbs far less.
void Run(benchmark::State& state, const char* program, const std::string& package) {
  double cpu = 0;
  for (auto _ : state) cpu += LaunchUntilShown(program, package);
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_Editor_Empty(benchmark::State& s) { Run(s, GP_EDITOR, EmptyPackage()); }
void BM_BareWindow_Empty(benchmark::State& s) { Run(s, GP_BARE_WINDOW, EmptyPackage()); }
void BM_Editor_Example(benchmark::State& s) { Run(s, GP_EDITOR, GP_EXAMPLE_PACKAGE); }
void BM_BareWindow_Example(benchmark::State& s) { Run(s, GP_BARE_WINDOW, GP_EXAMPLE_PACKAGE); }

}  // namespace

BENCHMARK(BM_BareWindow_Empty)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Editor_Empty)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareWindow_Example)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Editor_Example)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
