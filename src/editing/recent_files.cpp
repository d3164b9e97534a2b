/*
 * Keeps a short list without repeats, newest first: noting a file takes out its old entry before
 * inserting it at the front.
 */
#include "editing/recent_files.h"

#include <algorithm>

namespace gp {

void RecentFiles::Note(const std::string& file) {
  if (file.empty()) return;
  Remove(file);
  files_.insert(files_.begin(), file);
  if (files_.size() > static_cast<std::size_t>(kMaxFiles)) files_.resize(kMaxFiles);
}

bool RecentFiles::Remove(const std::string& file) {
  const auto it = std::find(files_.begin(), files_.end(), file);
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

void RecentFiles::Assign(const std::vector<std::string>& files) {
  files_.clear();
  for (const std::string& file : files) {
    if (file.empty() || std::find(files_.begin(), files_.end(), file) != files_.end()) continue;
    // Counts the entries kept so far, so empty names and repeats in the stored list use up no
    // places.
    if (files_.size() == static_cast<std::size_t>(kMaxFiles)) break;
    files_.push_back(file);
  }
}

}  // namespace gp
