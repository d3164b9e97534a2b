// Launch to window shown: the real editor (bin/grinpack-tool PACKAGE) against a bare Qt window
// that opens the same package (bench_bare_window), both under the offscreen platform. Each run
// starts the program, waits for its "shown" line and stops it. The editor's budget is 1.3 times
// the bare window's time; compare the two lines for each package (cpu_ms on a busy machine).
//   bench_startup [--baseline EDITOR]... [benchmark options]
// --baseline adds another build of the editor (say, one without a start-up trick) as
// BM_BaseEditorN, N counting the options from 1; with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true the runs of all of them
// take turns, so that each meets the same machine load.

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
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// What one start cost: processor time (user and system) in seconds, and the font files and Qt
// image plug-ins the program had mapped when it said "shown": the editor's first painting needs
// the default font only and reads no picture through a plug-in, so both depend on the machine's
// fonts and Qt rather than on tests.
struct Launch {
  double cpuSeconds = 0;
  int fontFiles = 0;
  int imagePlugins = 0;
};

// The distinct files in /proc/PID/maps whose path ends in one of the suffixes, or holds one of
// the parts.
int MappedFiles(pid_t pid, std::initializer_list<const char*> suffixes,
                std::initializer_list<const char*> parts) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    const std::string file = line.substr(line.find_last_of(' ') + 1);
    for (const char* suffix : suffixes)
      if (file.ends_with(suffix)) files.insert(file);
    for (const char* part : parts)
      if (file.find(part) != std::string::npos) files.insert(file);
  }
  return static_cast<int>(files.size());
}

// Starts program with one argument, reads its standard output up to the "shown" line, stops it.
Launch LaunchUntilShown(const char* program, const std::string& package) {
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
  Launch launch;
  launch.fontFiles = MappedFiles(pid, {".ttf", ".otf", ".ttc", ".pfb", ".pcf", ".pcf.gz"}, {});
  launch.imagePlugins = MappedFiles(pid, {}, {"/imageformats/"});
  kill(pid, SIGKILL);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  if (seen.find("shown") == std::string::npos)
    throw std::runtime_error(std::string(program) + " ended without showing its window");
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  launch.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return launch;
}

std::string EmptyPackage() {
  const std::string path = "/tmp/grinpack-bench-startup-empty.xgp";
  std::ofstream(path, std::ios::binary) << "<dataroot />\r\n<lists />\r\n<settings />\r\n";
  return path;
}

// Wall time is the benchmark's time; "cpu_ms" is the program's own processor time per start,
// which a loaded machine disturbs far less; "fonts" and "image_plugins" the files of each kind
// mapped at the last start.
void Run(benchmark::State& state, const char* program, const std::string& package) {
  double cpu = 0;
  Launch last;
  for (auto _ : state) {
    last = LaunchUntilShown(program, package);
    cpu += last.cpuSeconds;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
  state.counters["fonts"] = last.fontFiles;
  state.counters["image_plugins"] = last.imagePlugins;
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

int main(int argc, char** argv) {
  std::vector<char*> args;
  static std::vector<std::string> baselines;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--baseline" && i + 1 < argc)
      baselines.emplace_back(argv[++i]);
    else
      args.push_back(argv[i]);
  }
  static const std::string empty = EmptyPackage();
  for (std::size_t k = 0; k < baselines.size(); ++k) {
    const std::string name = "BM_BaseEditor" + std::to_string(k + 1);
    const char* program = baselines[k].c_str();
    benchmark::RegisterBenchmark((name + "_Empty").c_str(),
                                 [program](benchmark::State& s) { Run(s, program, empty); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(
        (name + "_Example").c_str(),
        [program](benchmark::State& s) { Run(s, program, GP_EXAMPLE_PACKAGE); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
