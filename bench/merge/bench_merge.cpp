// grinpack merge against pugixml_merge on the same two packages of 80,000 records each (or the
// count given as the first argument), every run on fresh copies: each tool's whole-process
// processor time (user + system) and peak resident memory, the best of three runs, and the ratio.
//   bench_merge [RECORDS]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"
#include "storage/xml_tree.h"

namespace fs = std::filesystem;

namespace {

std::string RandomBytes(std::size_t n, std::mt19937& random) {
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A package the way the editor writes one: records with an expression, a paste text, a protocol
// for some, an image index and a small animated image, and a strip of 100 images.
void WritePackage(const fs::path& file, int records, unsigned seed) {
  TXMLDataBase db(file.string());
  std::mt19937 random(seed);
  for (int i = 0; i < records; ++i) {
    TvelXMLNode* record =
        db.DataRoot()->AddChild(std::string(gp::kRecordElement), "Smiley " + std::to_string(i));
    WriteAttribute(*record, gp::kImageIndexAttribute, i % 100);
    GetOrAddChild(*record, gp::kExpressionElement)->SetValue(":-?\\)|<" + std::to_string(i) + ">");
    GetOrAddChild(*record, gp::kPasteTextElement)->SetValue(":-) \"" + std::to_string(i) + "\"");
    if (i % 3 == 0) GetOrAddChild(*record, gp::kProtoElement)->SetValue("icq");
    gp::WriteBinaryValue(*GetOrAddChild(*record, gp::kImageElement),
                         RandomBytes(150 + random() % 100, random));
  }
  TImageList strip(25, 25, TImageList::ilcColor32);
  for (int i = 0; i < 100; ++i)
    strip.AddWithAlpha(gp::TPixelImage(25, 25, gp::MakeArgb(255, i * 2, seed & 255, 100)));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), gp::kImagesElement));
  db.WriteSetting(gp::kImageWidthKey, 25);
  db.WriteSetting(gp::kImageHeightKey, 25);
  db.Save();
}

struct Usage {
  double cpuSeconds = 0;
  long peakKiB = 0;
};

// Runs the program on fresh copies of both packages; exits when it fails.
Usage RunOnce(const char* program, const fs::path& dir, const fs::path& target,
              const fs::path& source) {
  const fs::path work = dir / "work";
  fs::remove_all(work);
  fs::create_directory(work);
  fs::copy_file(target, work / "target.xgp");
  fs::copy_file(source, work / "source.xgp");
  const std::string t = (work / "target.xgp").string(), s = (work / "source.xgp").string();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(126);
    if (std::string(program) == GP_GRINPACK)
      ::execl(program, program, "merge", t.c_str(), s.c_str(), nullptr);
    else
      ::execl(program, program, t.c_str(), s.c_str(), nullptr);
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", program);
    std::exit(1);
  }
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

Usage Best(const char* program, const fs::path& dir, const fs::path& a, const fs::path& b) {
  Usage best{1e9, 0};
  for (int run = 0; run < 3; ++run) {
    const Usage u = RunOnce(program, dir, a, b);
    best.cpuSeconds = std::min(best.cpuSeconds, u.cpuSeconds);
    best.peakKiB = best.peakKiB ? std::min(best.peakKiB, u.peakKiB) : u.peakKiB;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : 80000;
  std::string name = (fs::temp_directory_path() / "bench-merge-XXXXXX").string();
  if (!::mkdtemp(name.data())) return 1;
  const fs::path dir = name;
  const fs::path a = dir / "a.xgp", b = dir / "b.xgp";
  WritePackage(a, records, 1);
  WritePackage(b, records, 2);
  std::printf("merge of %d + %d records (%.1f MB + %.1f MB), best of 3\n", records, records,
              double(fs::file_size(a)) / 1e6, double(fs::file_size(b)) / 1e6);
  const Usage ours = Best(GP_GRINPACK, dir, a, b);
  const Usage anchor = Best(GP_PUGIXML_MERGE, dir, a, b);
  std::printf("%-16s %10s %12s\n", "", "CPU s", "peak MiB");
  std::printf("%-16s %10.3f %12.1f\n", "grinpack merge", ours.cpuSeconds, ours.peakKiB / 1024.0);
  std::printf("%-16s %10.3f %12.1f\n", "pugixml merge", anchor.cpuSeconds, anchor.peakKiB / 1024.0);
  std::printf("%-16s %10.2fx %11.2fx\n", "ratio", ours.cpuSeconds / anchor.cpuSeconds,
              double(ours.peakKiB) / double(anchor.peakKiB));
  fs::remove_all(dir);
  return 0;
}
