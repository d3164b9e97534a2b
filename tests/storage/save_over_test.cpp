// What a save finds in the package's place and beside it: a device or a pipe, a file nobody may
// write, a program reading the package while it is saved, a second save at the same moment,
// another program's save since the package was read, the left-overs of a save that did not
// finish, a text larger than any reader takes back, and links planted where pictures go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "empty_scratch_dir.h"
#include "storage/chunked_sink.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string SaveError(const fs::path& target, const gp::fs::SaveOptions& options = {}) {
  try {
    gp::fs::SaveFile(target.string(), "new", options);
  } catch (const gp::FileCreateError& e) {
    return e.what();
  }
  return "saved";
}

// Reading refuses anything but a regular file; so does writing, before any step, in the same
// words: renaming a device away would take it from the whole machine.
TEST(SaveOver, ADeviceOrAPipeIsRefusedAsReadingRefusesIt) {
  const fs::path dir = EmptyScratchDir();
  ASSERT_EQ(::mkfifo((dir / "pipe.xgp").c_str(), 0666), 0);
  std::vector<fs::path> specials = {dir / "pipe.xgp"};
  if (::mknod((dir / "null.xgp").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    specials.push_back(dir / "null.xgp");
  fs::create_symlink("pipe.xgp", dir / "to-pipe.xgp");
  specials.push_back(dir / "to-pipe.xgp");
  const auto before = Listing(dir);
  for (const fs::path& special : specials) {
    const std::string named = (fs::is_symlink(special) ? dir / "pipe.xgp" : special).string();
    EXPECT_EQ(SaveError(special), "Cannot create file \"" + named + "\". Not a regular file");
    try {
      gp::fs::ReadWholeFile(named);
    } catch (const gp::FileOpenError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + named + "\". Not a regular file");
    }
  }
  EXPECT_EQ(Listing(dir), before);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.xgp"));
}

// The permission bits stop root as they stop the file's owner: a package whose mode has no write
// bit is not replaced by anyone.
TEST(SaveOver, AFileNobodyMayWriteIsNotReplacedByAnyUser) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  WriteBytes(target, "read-only");
  ::chmod(target.c_str(), 0444);
  for (const bool backup : {false, true}) {
    gp::fs::SaveOptions options;
    options.backup = backup;
    EXPECT_EQ(SaveError(target, options),
              "Cannot create file \"" + target.string() + "\". Permission denied");
  }
  EXPECT_EQ(ReadBytes(target), "read-only");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.xgp"}));
}

// The backup is the program's own: an older one that is marked read-only still gives way.
TEST(SaveOver, AReadOnlyOlderBackupIsReplaced) {
  const fs::path dir = EmptyScratchDir();
  WriteBytes(dir / "pack.xgp", "first");
  WriteBytes(dir / "pack.bak", "old backup");
  ::chmod((dir / "pack.bak").c_str(), 0444);
  gp::fs::SaveFile((dir / "pack.xgp").string(), "second", true);
  EXPECT_EQ(ReadBytes(dir / "pack.xgp"), "second");
  EXPECT_EQ(ReadBytes(dir / "pack.bak"), "first");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.bak", "pack.xgp"}));
}

// A program that opens the package while it is saved (the client) always finds it, and finds a
// whole version of it: the old file is never renamed away, the backup is a second name of it.
TEST(SaveOver, ThePackagesNameNeverGoesMissingWhileItIsSaved) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  const std::string versionA(64 * 1024, 'a');
  const std::string versionB(48 * 1024, 'b');
  WriteBytes(target, versionA);
  std::atomic<bool> done{false};
  std::atomic<int> missing{0}, torn{0}, opened{0};
  std::thread reader([&] {
    std::string bytes(versionA.size() + 1, '\0');
    while (!done.load()) {
      const int fd = ::open(target.c_str(), O_RDONLY);
      if (fd < 0) {
        ++missing;
        continue;
      }
      ++opened;
      std::size_t got = 0;
      for (ssize_t n; (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
      ::close(fd);
      const std::string_view seen(bytes.data(), got);
      if (seen != versionA && seen != versionB) ++torn;
    }
  });
  for (int i = 0; i < 120; ++i)
    gp::fs::SaveFile(target.string(), i % 2 ? versionA : versionB, true);
  done = true;
  reader.join();
  EXPECT_EQ(missing.load(), 0) << "of " << opened.load() + missing.load() << " opens";
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(opened.load(), 0);
  EXPECT_EQ(ReadBytes(target), versionA);
  EXPECT_EQ(ReadBytes(dir / "pack.bak"), versionB);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.bak", "pack.xgp"}));
}

// Two programs saving one package at the same moment both succeed, one after the other.
TEST(SaveOver, TwoProcessesSavingOnePackageAtOnceBothSucceed) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  WriteBytes(target, "first");
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    if (children[c] == 0) {
      int failed = 0;
      for (int i = 0; i < 150; ++i) {
        try {
          gp::fs::SaveFile(target.string(), "saved by " + std::to_string(c), true);
        } catch (const std::exception&) {
          ++failed;
        }
      }
      std::_Exit(failed > 0 ? 1 : 0);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  EXPECT_EQ(ReadBytes(target).rfind("saved by ", 0), 0u);
  EXPECT_EQ(ReadBytes(dir / "pack.bak").rfind("saved by ", 0), 0u);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.bak", "pack.xgp"}));
}

// Another program's save since the file was read is not written over, also when it kept the old
// size and time as a copy with cp -p does, or put another file in the name's place.
TEST(SaveOver, AFileChangedSinceItWasReadIsNotWrittenOver) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  struct Change {
    const char* what;
    void (*make)(const fs::path& target);
  };
  const Change changes[] = {
      {"longer", [](const fs::path& t) { WriteBytes(t, "another program's longer save"); }},
      {"same size and time",
       [](const fs::path& t) {
         struct stat before;
         ::stat(t.c_str(), &before);
         WriteBytes(t, "READ");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, t.c_str(), times, 0);
       }},
      {"another file",
       [](const fs::path& t) {
         WriteBytes(t.string() + ".new", "read");
         fs::rename(t.string() + ".new", t);
       }},
  };
  for (const Change& change : changes) {
    WriteBytes(target, "read");
    fs::remove(dir / "pack.bak");
    gp::fs::SaveOptions options;
    options.unchangedSince = gp::fs::StampOf(target.string());
    ASSERT_TRUE(options.unchangedSince);
    change.make(target);
    const std::string now = ReadBytes(target);
    EXPECT_EQ(SaveError(target, options),
              "Cannot create file \"" + target.string() +
                  "\". It was changed by another program since it was read; nothing was written")
        << change.what;
    EXPECT_EQ(ReadBytes(target), now) << change.what;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.xgp"})) << change.what;
  }
  // Unchanged, it is saved.
  gp::fs::SaveOptions options;
  options.unchangedSince = gp::fs::StampOf(target.string());
  EXPECT_EQ(SaveError(target, options), "saved");
}

// The same check just before the file is replaced: a save that lands while this one writes its
// temporary file is found too.
TEST(SaveOver, ASaveThatLandsWhileTheTextIsWrittenIsFound) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  WriteBytes(target, "read");
  gp::fs::SaveOptions options;
  options.unchangedSince = gp::fs::StampOf(target.string());
  bool saved = false;
  gp::fs::SetTempFileObserver([&](const std::string&) {
    if (std::exchange(saved, true)) return;
    gp::fs::SaveFile(target.string(), "the other save", false);
  });
  EXPECT_NE(SaveError(target, options).find("It was changed by another program"),
            std::string::npos);
  gp::fs::SetTempFileObserver(nullptr);
  EXPECT_EQ(ReadBytes(target), "the other save");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.xgp"}));
}

// The id of a process that has ended.
unsigned long GonePid() {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<unsigned long>(child);
}

void SetWriteTime(const fs::path& file, std::time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// A temporary file left by a save that did not finish, written after the package was (or while
// there is no package), may hold the only copy of a newer version: it stays, and the save names
// it. One older than the package is a save the package has overtaken, and goes.
TEST(SaveOver, ALeftOverThatMayHoldANewerVersionIsKeptAndNamed) {
  const fs::path dir = EmptyScratchDir();
  const std::string gone = std::to_string(GonePid());
  const fs::path newer = dir / (".pack.xgp." + gone + "-0.tmp");
  const fs::path older = dir / (".pack.xgp." + gone + "-1.tmp");
  WriteBytes(dir / "pack.xgp", "package");
  WriteBytes(newer, "newer version");
  WriteBytes(older, "older version");
  SetWriteTime(older, 1000000000);
  SetWriteTime(dir / "pack.xgp", 1100000000);
  SetWriteTime(newer, 1200000000);
  gp::fs::SaveOptions options;
  const gp::fs::SaveResult result = gp::fs::SaveFile((dir / "pack.xgp").string(), "saved", options);
  EXPECT_EQ(result.keptLeftOvers, (std::vector<std::string>{newer.string()}));
  ASSERT_EQ(result.Notes().size(), 1u);
  EXPECT_EQ(result.Notes()[0], "A save that did not finish left \"" + newer.string() +
                                   "\", which may hold a newer version of the file: it was kept.");
  EXPECT_EQ(ReadBytes(newer), "newer version");
  EXPECT_FALSE(fs::exists(older));

  // With no package at all, whatever is left is kept.
  const fs::path lost = dir / (".lost.xgp." + gone + "-0.tmp");
  WriteBytes(lost, "the only copy");
  SetWriteTime(lost, 1000000000);
  EXPECT_EQ(gp::fs::SaveFile((dir / "lost.xgp").string(), "new", options).keptLeftOvers,
            (std::vector<std::string>{lost.string()}));
  EXPECT_EQ(ReadBytes(lost), "the only copy");
}

// A package no reader would take back is refused before anything is written, naming both sizes,
// whether the text is at hand or made while it is written.
TEST(SaveOver, ATextOverTheLimitIsRefusedNamingBothSizes) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "pack.xgp";
  WriteBytes(target, "previous");
  gp::fs::SaveOptions options;
  options.maxBytes = 1000;
  const std::string expected = "Cannot create file \"" + target.string() +
                               "\". It would be 3000 bytes, more than the 1000 bytes that are "
                               "read back; nothing was written";
  try {
    gp::fs::SaveFile(target.string(), std::string(3000, 'x'), options);
    ADD_FAILURE() << "saved";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  const gp::fs::TextWriter write = [](gp::ChunkedSink& sink) {
    for (int i = 0; i < 3; ++i) sink.append(std::string(1000, 'y'));
  };
  try {
    gp::fs::SaveFile(target.string(), write, options);
    ADD_FAILURE() << "saved";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_EQ(ReadBytes(target), "previous");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.xgp"}));
}

// A link planted where a picture goes is replaced as a link: what it points to, existing or not,
// is never written.
TEST(SaveOver, APictureReplacesALinkInItsPlaceAndNeverFollowsIt) {
  const fs::path dir = EmptyScratchDir();
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  WriteBytes(dir / "elsewhere" / "victim", "not yours");
  fs::create_symlink("../elsewhere/victim", dir / "out" / "000.bmp");
  fs::create_symlink(dir / "elsewhere" / "created", dir / "out" / "001.bmp");
  gp::fs::WritePictureFile((dir / "out" / "000.bmp").string(), "picture 0");
  gp::fs::WritePictureFile((dir / "out" / "001.bmp").string(), "picture 1");
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "000.bmp"));
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "001.bmp"));
  EXPECT_EQ(ReadBytes(dir / "out" / "000.bmp"), "picture 0");
  EXPECT_EQ(ReadBytes(dir / "out" / "001.bmp"), "picture 1");
  EXPECT_EQ(ReadBytes(dir / "elsewhere" / "victim"), "not yours");
  EXPECT_EQ(Listing(dir / "elsewhere"), (std::set<std::string>{"victim"}));
  EXPECT_EQ(Listing(dir / "out"), (std::set<std::string>{"000.bmp", "001.bmp"}));
}

// A new picture takes its name only once it is whole: a killed extract leaves no cut picture
// under a final name.
TEST(SaveOver, ANewPictureAppearsOnlyWhenWhole) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / "000.bmp";
  int temps = 0;
  bool nameTakenEarly = false;
  gp::fs::SetTempFileObserver([&](const std::string& temp) {
    ++temps;
    nameTakenEarly = nameTakenEarly || fs::exists(target) || fs::path(temp).parent_path() != dir;
  });
  gp::fs::WritePictureFile(target.string(), "whole picture");
  gp::fs::SetTempFileObserver(nullptr);
  EXPECT_EQ(temps, 1);
  EXPECT_FALSE(nameTakenEarly);
  EXPECT_EQ(ReadBytes(target), "whole picture");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"000.bmp"}));
}

}  // namespace
