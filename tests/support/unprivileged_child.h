// For tests that must see what a user without root sees (as root, permission bits stop nothing):
// the work runs in a child process that has given up root first, in a scratch folder that child
// can reach. The build tree may lie inside a folder only its owner may enter (a clone in root's
// 0700 home), so the scratch folder sits in the system's temporary folder instead, open to every
// user, and goes away with everything in it when the object does. POSIX only.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace gp::test {

class ScratchForEveryone {
 public:
  ScratchForEveryone() {
    std::string name = (std::filesystem::temp_directory_path() / "grinpack-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch folder in " + name);
    path_ = name;
    std::filesystem::permissions(path_, std::filesystem::perms::all);
  }
  ~ScratchForEveryone() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchForEveryone(const ScratchForEveryone&) = delete;
  ScratchForEveryone& operator=(const ScratchForEveryone&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The exit code RunUnprivileged reports when the child could not give up root.
constexpr int kCannotGiveUpRoot = 120;

// Runs body in a child process, as user and group "nobody" (65534) when this process is root, and
// returns body's result (0 to 119), kCannotGiveUpRoot, or -1 when the child did not exit.
inline int RunUnprivileged(const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      std::_Exit(kCannotGiveUpRoot);
    int result = kCannotGiveUpRoot + 1;
    try {
      result = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    std::_Exit(result);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gp::test
