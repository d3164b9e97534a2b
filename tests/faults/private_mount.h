// Real file-system faults for tests that run as root, where permission bits stop nothing: a
// small tmpfs of the test's own (in a mount namespace of this process, so nothing outside sees
// it) can fill up, be remounted read-only, or hold immutable files and folders. Where the machine
// does not allow this (no privileges, no namespaces), the tests that need it skip, except under
// CI, which runs as root on purpose: there a fault the machine cannot make fails the run, so that
// a changed machine cannot quietly turn these tests off.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace gp::test {

// True when the environment variable CI is "true": every fault must then be made, not skipped.
inline bool FaultsRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

#ifdef __linux__

// Gives this process a mount namespace of its own, once; true when it has one. The kernel allows
// this only while the process has a single thread, so a test whose framework starts threads
// (Qt) calls it before main, from a static initializer.
inline bool EnterOwnMountNamespace() {
  static const bool ownNamespace = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts made from here on stay inside this process.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return ownNamespace;
}

// Mounts a tmpfs of `bytes` on `dir` (created when missing); false when that is not possible.
inline bool MountSmallTmpfs(const std::filesystem::path& dir, std::size_t bytes) {
  if (!EnterOwnMountNamespace()) return false;
  std::filesystem::create_directories(dir);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

inline bool RemountReadOnly(const std::filesystem::path& dir) {
  return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

inline bool RemountWritable(const std::filesystem::path& dir) {
  return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
}

inline void Unmount(const std::filesystem::path& dir) { ::umount2(dir.c_str(), MNT_DETACH); }

// Sets or clears the immutable flag of a file or folder; false when the file system refuses.
inline bool SetImmutable(const std::filesystem::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

#else

inline bool EnterOwnMountNamespace() { return false; }
inline bool MountSmallTmpfs(const std::filesystem::path&, std::size_t) { return false; }
inline bool RemountReadOnly(const std::filesystem::path&) { return false; }
inline bool RemountWritable(const std::filesystem::path&) { return false; }
inline void Unmount(const std::filesystem::path&) {}
inline bool SetImmutable(const std::filesystem::path&, bool) { return false; }
inline bool RunningAsRoot() { return false; }

#endif

}  // namespace gp::test
