// grinpack resave, extract and merge as whole processes beside the same work done with pugixml
// (and OpenSSL's Base64): processor time (user + system) and peak resident memory, the median of
// paired runs taken in turn on fresh copies, so that both sides meet the same machine load. With
// --baseline another grinpack (an older build, or one without a trick) runs in the same turns;
// the option may be given more than once. Ratios are to the last line of each job, the plain
// anchor. check runs grinpack check at growing sizes beside grinpack resave of the same package,
// which it must stay within a few times of.
//   bench_commands [--rounds N] [--baseline GRINPACK]... [resave|extract|merge|check]...
//   bench_commands --make PACKAGE RECORDS    writes the package the resave runs use, for profiling
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

namespace fs = std::filesystem;

namespace {

std::string RandomBytes(std::size_t n, std::mt19937& random) {
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A package the way the editor writes one: records with an expression, a paste text, a protocol
// for some, an image index and an animated image of about gifBytes, and a strip of stripImages.
// With ownPaste each paste text is one its own expression matches whole, which check then
// searches with every record of its protocol.
void WritePackage(const fs::path& file, int records, std::size_t gifBytes, int stripImages,
                  unsigned seed, bool ownPaste = false) {
  XmlDataFile db(file.string());
  std::mt19937 random(seed);
  for (int i = 0; i < records; ++i) {
    XmlNode* record =
        db.DataRoot()->AddChild(std::string(gp::kRecordElement), "Smiley " + std::to_string(i));
    WriteAttribute(*record, gp::kImageIndexAttribute, i % stripImages);
    GetOrAddChild(*record, gp::kExpressionElement)->SetValue(":-?\\)|<" + std::to_string(i) + ">");
    GetOrAddChild(*record, gp::kPasteTextElement)
        ->SetValue(ownPaste ? "<" + std::to_string(i) + ">" : ":-) \"" + std::to_string(i) + "\"");
    if (i % 3 == 0) GetOrAddChild(*record, gp::kProtoElement)->SetValue("icq");
    const std::size_t size = gifBytes * 2 / 3 + random() % (gifBytes * 2 / 3 + 1);
    gp::WriteBinaryValue(*GetOrAddChild(*record, gp::kImageElement),
                         "GIF89a" + RandomBytes(size, random));
  }
  ImageList strip(25, 25, ImageList::ilcColor32);
  for (int i = 0; i < stripImages; ++i)
    strip.AddWithAlpha(gp::PixelImage(25, 25, gp::MakeArgb(255, i * 2, seed & 255, 100)));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), gp::kImagesElement));
  db.WriteSetting(gp::kImageWidthKey, 25);
  db.WriteSetting(gp::kImageHeightKey, 25);
  db.Save();
}

// Written by a child process: the packages' trees would otherwise stay in this process, and a
// forked child's peak memory counts the memory of the process it was forked from.
void MakePackage(const fs::path& file, int records, std::size_t gifBytes, int stripImages,
                 unsigned seed, bool ownPaste = false) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    WritePackage(file, records, gifBytes, stripImages, seed, ownPaste);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
}

struct Usage {
  double cpuSeconds = 0;
  long peakKiB = 0;
};

// check's exit code 1 says it found problems, which is an answer, not a failure.
Usage Run(const std::vector<std::string>& argv) {
  const bool oneIsAnAnswer = argv.size() > 1 && argv[1] == "check";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && code != 3 && !(code == 1 && oneIsAnAnswer)) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

// One program doing one job: how to run it on fresh copies in work.
struct Side {
  std::string label;
  std::string program;
  bool grinpack;
  std::vector<Usage> runs;
  // Words the program takes before its files.
  std::vector<std::string> options = {};
  // The job this side does instead of the measured one (the anchor of check: resave).
  std::string job = {};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Job {
  std::string what;     // resave, extract, merge
  std::string caption;  // what was measured
  fs::path a, b;        // packages
};

std::vector<std::string> CommandLine(const Side& side, const Job& job, const fs::path& work) {
  const std::string out = (work / "out").string();
  const std::string what = side.job.empty() ? job.what : side.job;
  if (what == "check") return {side.program, "check", job.a.string()};
  if (what == "resave") {
    const std::string target = (work / "out.xgp").string();
    if (side.grinpack) return {side.program, "resave", job.a.string(), target};
    std::vector<std::string> words{side.program};
    words.insert(words.end(), side.options.begin(), side.options.end());
    words.push_back(job.a.string());
    words.push_back(target);
    return words;
  }
  if (what == "extract") {
    fs::create_directory(out);
    if (side.grinpack) return {side.program, "extract", job.a.string(), out};
    return {side.program, job.a.string(), out};
  }
  fs::copy_file(job.a, work / "target.xgp");
  fs::copy_file(job.b, work / "source.xgp");
  const std::string t = (work / "target.xgp").string(), s = (work / "source.xgp").string();
  if (side.grinpack) return {side.program, "merge", t, s};
  return {side.program, t, s};
}

void Measure(const Job& job, std::vector<Side> sides, int rounds, const fs::path& dir) {
  const fs::path work = dir / "work";
  for (int round = 0; round < rounds; ++round) {
    // Each round starts with another side, so that no side always runs first.
    for (std::size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(k + static_cast<std::size_t>(round)) % sides.size()];
      fs::remove_all(work);
      fs::create_directory(work);
      side.runs.push_back(Run(CommandLine(side, job, work)));
    }
  }
  fs::remove_all(work);
  std::vector<double> cpu, peak;
  for (const Side& side : sides) {
    std::vector<double> c, p;
    for (const Usage& u : side.runs) {
      c.push_back(u.cpuSeconds);
      p.push_back(double(u.peakKiB) / 1024.0);
    }
    cpu.push_back(Median(c));
    peak.push_back(Median(p));
  }
  const double anchorCpu = cpu.back(), anchorPeak = peak.back();
  for (std::size_t k = 0; k < sides.size(); ++k)
    std::printf("%-8s %-28s %-18s %8.3f s %8.1f MiB %6.2fx %6.2fx\n", job.what.c_str(),
                job.caption.c_str(), sides[k].label.c_str(), cpu[k], peak[k], cpu[k] / anchorCpu,
                peak[k] / anchorPeak);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::vector<std::string> baselines;
  std::vector<std::string> what;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--make") && i + 2 < argc) {
      WritePackage(argv[i + 1], std::atoi(argv[i + 2]), 200, 100, 1);
      return 0;
    }
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--baseline") && i + 1 < argc)
      baselines.emplace_back(argv[++i]);
    else if (argv[i][0] != '-')
      what.emplace_back(argv[i]);
  }
  if (what.empty()) what = {"resave", "extract", "merge"};
  std::string name = (fs::temp_directory_path() / "bench-commands-XXXXXX").string();
  if (!::mkdtemp(name.data())) return 1;
  const fs::path dir = name;
  auto sidesFor = [&](const char* anchor, const char* anchorLabel) {
    std::vector<Side> sides;
    for (std::size_t k = 0; k < baselines.size(); ++k)
      sides.push_back({baselines.size() == 1 ? std::string("grinpack (base)")
                                             : "grinpack (base " + std::to_string(k + 1) + ")",
                       baselines[k],
                       true,
                       {}});
    sides.push_back({"grinpack", GP_GRINPACK, true, {}});
    sides.push_back({anchorLabel, anchor, false, {}});
    return sides;
  };
  double load[3] = {};
  if (::getloadavg(load, 3) > 0)
    std::printf("load average %.1f, median of %d paired runs\n", load[0], rounds);
  for (std::size_t k = 0; baselines.size() > 1 && k < baselines.size(); ++k)
    std::printf("base %zu: %s\n", k + 1, baselines[k].c_str());
  std::printf("%-8s %-28s %-18s %10s %12s %7s %7s\n", "", "", "", "CPU", "peak", "CPU", "peak");
  for (const std::string& w : what) {
    if (w == "resave") {
      for (const int records : {1000, 5000, 20000, 80000}) {
        const fs::path a = dir / "a.xgp";
        MakePackage(a, records, 200, 100, 1);
        const std::string caption = std::to_string(records) + " records, " +
                                    std::to_string(fs::file_size(a) / 100000 / 10.0).substr(0, 4) +
                                    " MB";
        // grinpack flushes the file to disk before it replaces OUT; the anchor's plain write
        // does not. The same save done the same way is shown beside it, its ratio to the plain
        // anchor as well.
        std::vector<Side> sides = sidesFor(GP_PUGIXML_RESAVE, "pugixml");
        sides.insert(sides.end() - 1,
                     Side{"pugixml+fsync", GP_PUGIXML_RESAVE, false, {}, {"--fsync"}});
        Measure({w, caption, a, {}}, sides, rounds, dir);
        fs::remove(a);
      }
    } else if (w == "extract") {
      for (const int gifs : {500, 2000, 8000}) {
        const fs::path a = dir / "a.xgp";
        MakePackage(a, gifs, 3000, 1, 3);
        Measure({w, std::to_string(gifs) + " GIFs of ~3 KB", a, {}},
                sidesFor(GP_PUGIXML_EXTRACT, "pugixml+OpenSSL"), rounds, dir);
        fs::remove(a);
      }
    } else if (w == "check") {
      for (const int records : {1000, 2000, 5000, 10000, 20000}) {
        const fs::path a = dir / "a.xgp";
        MakePackage(a, records, 200, 100, 1, true);
        std::vector<Side> sides = sidesFor(GP_GRINPACK, "resave");
        for (std::size_t k = 0; k + 1 < sides.size(); ++k) sides[k].label.replace(0, 8, "check");
        sides.back().grinpack = true;
        sides.back().job = "resave";
        Measure({w, std::to_string(records) + " records", a, {}}, sides, rounds, dir);
        fs::remove(a);
      }
    } else if (w == "merge") {
      const fs::path a = dir / "a.xgp", b = dir / "b.xgp";
      MakePackage(a, 80000, 200, 100, 1);
      MakePackage(b, 80000, 200, 100, 2);
      Measure({w, "80000 + 80000 records", a, b}, sidesFor(GP_PUGIXML_MERGE, "pugixml+OpenSSL"),
              rounds, dir);
    }
  }
  fs::remove_all(dir);
  return 0;
}
