// Saves killed at every moment of a save in a folder the user may not write, where the package
// can only be written over in place: the package as it was before is found again every time,
// under its own name or as the copy the save made first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "storage/file_system.h"
#include "test_files.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::test::WriteBytes;

// A save as the unprivileged user, in a child that is killed after delay (it may be done by
// then). False when the child could not give up root.
bool KilledSave(const fs::path& target, const fs::path& copies, const std::string& bytes,
                std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      std::_Exit(gp::test::kStillRoot);
    gp::fs::SaveOptions options;
    options.inPlace = true;
    options.copyFolder = copies.string();
    try {
      gp::fs::SaveFile(target.string(), bytes, options);
    } catch (const std::exception&) {
      std::_Exit(1);
    }
    std::_Exit(0);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return !(WIFEXITED(status) && WEXITSTATUS(status) == gp::test::kStillRoot);
}

TEST(KilledSave, InAFolderTheUserMayNotWriteTheOldPackageIsAlwaysRecoverable) {
  const gp::test::ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "locked";
  const fs::path copies = scratch.Path() / "copies";
  fs::create_directory(folder);
  fs::create_directory(copies);
  ::chmod(copies.c_str(), 0777);
  const fs::path target = folder / "package.xgp";
  const fs::path copy = copies / "package.xgp";
  // Large enough that a kill lands inside the copy or the write often.
  const std::string before = "old " + std::string(6 << 20, 'o');
  const std::string after = "new " + std::string(7 << 20, 'n');
  int found[3] = {};  // the package old, new, damaged
  for (int round = 0; round < 30; ++round) {
    ::chmod(folder.c_str(), 0755);
    WriteBytes(target, before);
    ::chmod(target.c_str(), 0666);
    fs::remove(copy);
    // Without root the owner's own write bit stops the folder.
    if (::geteuid() != 0) ::chmod(folder.c_str(), 0555);
    if (!KilledSave(target, copies, after, std::chrono::microseconds(round * 1500)))
      GTEST_SKIP() << "cannot give up root";
    ::chmod(folder.c_str(), 0755);
    const std::string now = ReadBytes(target);
    const int kind = now == before ? 0 : now == after ? 1 : 2;
    ++found[kind];
    EXPECT_TRUE(now == before || ReadBytes(copy) == before)
        << "round " << round << ": the package is " << (kind == 1 ? "new" : "damaged")
        << " and its copy is not the old package";
  }
  // What the kills found, for whoever looks at the log: the assertion above holds for each.
  std::cout << "package old " << found[0] << ", new " << found[1] << ", damaged " << found[2]
            << " of 30 kills\n";
}

}  // namespace
