// Permission bits stop nothing for root, and the tests run as root: a case about what a user may
// not write runs in a child process that has given up root first, in a folder under the system's
// temporary folder (the build folder may sit where no other user can reach it, as a clone in
// root's 0700 home does). Shared by every test area that needs such a child.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace gp::test {

// The exit code of a child that could not give up root; the case then skips.
inline constexpr int kStillRoot = 99;

struct ChildResult {
  int code = -1;     // the child's exit code, -1 when it did not exit by itself
  std::string said;  // what the body put into its text
};

// Runs body in a child process as the unprivileged user "nobody" (when this process is root); the
// body's result is the exit code, and the text it fills comes back too.
inline ChildResult RunUnprivileged(const std::function<int(std::string& say)>& body) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(kStillRoot);
    std::string said;
    const int code = body(said);
    if (::write(pipe[1], said.data(), said.size()) < 0) std::_Exit(kStillRoot + 1);
    std::_Exit(code);
  }
  ::close(pipe[1]);
  ChildResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) result.said.append(buffer, n);
  ::close(pipe[0]);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.code = WEXITSTATUS(status);
  return result;
}

// A fresh folder under the system's temporary folder that every user can reach (but not write);
// removed with what it holds at the end of the test.
class ReachableScratch {
 public:
  ReachableScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    ::chmod(path_.c_str(), 0755);
  }
  ~ReachableScratch() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ReachableScratch(const ReachableScratch&) = delete;
  ReachableScratch& operator=(const ReachableScratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gp::test
