#pragma once
// The packages opened or saved last, newest first, as the Menu offers them again. Paths are the
// file system's bytes, compared as they stand (two spellings of one file are two entries).

#include <string>
#include <vector>

namespace gp {

class RecentFiles {
 public:
  static constexpr int kMaxFiles = 8;

  const std::vector<std::string>& Files() const { return files_; }

  // Puts the file first; an entry already there moves up, and the oldest beyond kMaxFiles goes.
  void Note(const std::string& file);
  // Takes the file off the list; false when it was not on it.
  bool Remove(const std::string& file);
  // The list as stored: empty names and repeats are skipped, at most kMaxFiles kept, in order.
  void Assign(const std::vector<std::string>& files);

 private:
  std::vector<std::string> files_;
};

}  // namespace gp
